#include "whiteboard/documents/pdf_import.h"

#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/model/conversion_runner.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {
constexpr int kConvertWaitMs = 600000;
}

TPdfConversion::TPdfConversion(const QString& Document) : FFolder(QStringLiteral("import_")) {
    FLinked = FFolder.Path() + QStringLiteral("document.pdf");
    const QString target = QFileInfo(Document).absoluteFilePath();
    if (!QFile::link(target, FLinked)) throw std::runtime_error("Cannot prepare the document for conversion");
}

int TPdfConversion::PageCount() const {
    return GhostscriptPageCount(FLinked);
}

QStringList TPdfConversion::Convert(int First, int Last, const vx::msg::TWindowMessageHandler& Progress,
                                    int* ExitCode) {
    int pages = 0;
    const int rc =
        RunConversionProcess(Progress, GhostscriptProgram(),
                             PdfToBitmapArgs(FLinked, First, Last, FFolder.Path()), pages, 1, kConvertWaitMs);
    if (ExitCode) *ExitCode = rc;
    QStringList files;
    if (rc != 0) return files;
    for (int k = 1; k <= Last - First + 1; ++k) {
        const QString f = FFolder.Path() + QStringLiteral("%1.bmp").arg(k, 3, 10, QLatin1Char('0'));
        if (!QFileInfo(f).isFile()) return {};
        files << f;
    }
    return files;
}
