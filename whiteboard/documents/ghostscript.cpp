/*
 * Builds argument lists for Ghostscript and runs it through RunConversionProcess. File names
 * appear in three forms, each with its own quoting: plain arguments, PostScript string literals
 * and output name patterns. The argument builders start nothing themselves; GhostscriptPageCount
 * runs its own list, while RunGhostscript takes any list and turns a failed start into -1 instead
 * of an exception.
 */
#include "whiteboard/documents/ghostscript.h"

#include "whiteboard/model/conversion_runner.h"

#include <QFile>

#include <exception>

namespace {

// Long documents take their time; the runner waits this long after the output has closed.
constexpr int kExitWaitMs = 600000;

// Under -dSAFER Ghostscript refuses to open files that were not permitted, so the lists here name
// each input once more in this form.
QString ReadPermission(const QString& File) {
    return QStringLiteral("--permit-file-read=") + File;
}

} // namespace

QString GhostscriptProgram() {
    return QStringLiteral("gs");
}

QString PostScriptString(const QString& Text) {
    const QByteArray bytes = QFile::encodeName(Text);
    QString out = QStringLiteral("(");
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '(' || c == ')') {
            out += QLatin1Char('\\');
            out += QLatin1Char(c);
        } else if (b < 0x20 || b >= 0x7F) {
            // Always three octal digits, so that a digit following in the name is not read as part
            // of the escape: byte 0xE9 becomes \351 and a tab becomes \011.
            out += QStringLiteral("\\%1").arg(b, 3, 8, QLatin1Char('0'));
        } else {
            out += QLatin1Char(c);
        }
    }
    out += QLatin1Char(')');
    return out;
}

QString GhostscriptOutputName(const QString& FileName) {
    QString out = FileName;
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return out;
}

QStringList PdfPageCountArgs(const QString& Pdf) {
    // The -c program opens the file itself, so the name goes in as a PostScript literal, while the
    // permission takes the plain path. The closing quit ends the interpreter, which would
    // otherwise wait for more input.
    return {QStringLiteral("-dNODISPLAY"),
            QStringLiteral("-q"),
            QStringLiteral("-dSAFER"),
            ReadPermission(Pdf),
            QStringLiteral("-c"),
            PostScriptString(Pdf) + QStringLiteral(" (r) file runpdfbegin pdfpagecount = quit")};
}

QStringList PdfToBitmapArgs(const QString& Pdf, int First, int Last, const QString& Folder) {
    QString folder = Folder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // Only the folder has its "%" doubled; the %03d added after it must stay a page format. A
    // folder "/a/50%" gives "/a/50%%/%03d.bmp". Numbering starts at 001 whatever First is, so
    // pages 5 to 7 become 001 to 003.
    return {QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dSAFER"),
            ReadPermission(Pdf),
            QStringLiteral("-sDEVICE=bmp16m"),
            QStringLiteral("-r300x300"),
            QStringLiteral("-dFirstPage=%1").arg(First),
            QStringLiteral("-dLastPage=%1").arg(Last),
            QStringLiteral("-sOutputFile=") + GhostscriptOutputName(folder) + QStringLiteral("%03d.bmp"),
            Pdf};
}

QStringList PdfMergeArgs(const QString& Output, const QStringList& Inputs) {
    QStringList args{QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"),
                     QStringLiteral("-q"),
                     QStringLiteral("-dSAFER"),
                     QStringLiteral("-sDEVICE=pdfwrite"),
                     QStringLiteral("-dPDFSETTINGS=/prepress"),
                     QStringLiteral("-sOutputFile=") + GhostscriptOutputName(Output)};
    // Arguments are handled in order, so the permissions stand before the first input file.
    for (const QString& in : Inputs)
        args << ReadPermission(in);
    args << Inputs;
    return args;
}

int GhostscriptPageCount(const QString& Pdf) {
    int count = 0;
    try {
        const int rc =
            RunConversionProcess({}, GhostscriptProgram(), PdfPageCountArgs(Pdf), count, 0, kExitWaitMs);
        // The count starts at 0, so a run that ends well but leaves it untouched also gives -1.
        return rc == 0 && count > 0 ? count : -1;
    } catch (const std::exception&) {
        return -1; // no Ghostscript at all
    }
}

int RunGhostscript(const QStringList& Args) {
    int unused = 0;
    try {
        // Other exit codes are passed on as they are; callers must check for more than -1 to
        // notice a failed run.
        return RunConversionProcess({}, GhostscriptProgram(), Args, unused, -1, kExitWaitMs);
    } catch (const std::exception&) {
        return -1;
    }
}
