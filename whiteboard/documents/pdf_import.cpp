#include "whiteboard/documents/pdf_import.h"

#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/model/conversion_runner.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <vector>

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
    const int count = Last - First + 1;
    const auto pageFile = [this](int k) {
        return FFolder.Path() + QStringLiteral("%1.bmp").arg(k, 3, 10, QLatin1Char('0'));
    };
    // Whether page k was written, noted when the converter moves on to the next page, before the
    // caller hears of it (and may take the file away), and at the end for the rest.
    std::vector<char> written(size_t(std::max(0, count)), 0);
    const auto note = [&](int k) {
        if (k >= 1 && k <= count && !written[size_t(k - 1)])
            written[size_t(k - 1)] = QFileInfo(pageFile(k)).isFile();
    };
    const vx::msg::TWindowMessageHandler watch = [&](uint32_t Msg, uintptr_t W, intptr_t L) -> intptr_t {
        if (Msg == vx::msg::WM_STEP_PROGRESS) note(int(L) - First); // document page L follows page k
        return Progress ? Progress(Msg, W, L) : 0;
    };
    int pages = 0;
    const int rc =
        RunConversionProcess(watch, GhostscriptProgram(),
                             PdfToBitmapArgs(FLinked, First, Last, FFolder.Path()), pages, 1, kConvertWaitMs);
    if (ExitCode) *ExitCode = rc;
    QStringList files;
    if (rc != 0) return files;
    for (int k = 1; k <= count; ++k) {
        note(k);
        if (!written[size_t(k - 1)]) return {};
        files << pageFile(k);
    }
    return files;
}
