#include "whiteboard/widgets/imported_page_maker.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

TImportedPageMaker::TImportedPageMaker(QSize Board, const QImage& Logo, int LogoPos, int LogoTrans)
    : FBoard(Board), FLogo(Logo), FLogoPos(LogoPos), FLogoTrans(LogoTrans),
      FTag(QString::number(QRandomGenerator::global()->generate(), 16)) {
    // Ghostscript keeps one core busy; the pages share the others.
    FPool.setMaxThreadCount(std::clamp(int(std::thread::hardware_concurrency()) / 3, 1, 5));
}

TImportedPageMaker::~TImportedPageMaker() {
    FPool.waitForDone();
    // Notes the board did not take (an import that failed half-way) leave nothing behind.
    for (const auto& [k, name] : FDone) {
        if (name.isEmpty()) continue;
        QFile::remove(WorkFolder + name);
        QFile::remove(CacheFolder + name);
    }
}

void TImportedPageMaker::MakeNoteFiles(const QString& PageFile, QSize Board, const QImage& Logo, int LogoPos,
                                       int LogoTrans, const QString& Name) {
    const QImage picture = ReadPictureFile(PageFile);
    if (picture.isNull())
        throw std::runtime_error(QStringLiteral("Cannot read the page \"%1\"").arg(PageFile).toStdString());
    QImage note = ImportedPageNote(picture, Board);
    SaveNoteBitmap(note, WorkFolder + Name);
    if (!Logo.isNull()) PaintLogo(note, Logo, LogoPos, LogoTrans);
    SaveNoteBitmap(note, CacheFolder + Name);
}

void TImportedPageMaker::Submit(int k, const QString& PageFile) {
    const QString name = QStringLiteral(".import_%1_%2.bmp").arg(FTag).arg(k);
    FPool.start([this, k, PageFile, name] {
        QString made;
        try {
            MakeNoteFiles(PageFile, FBoard, FLogo, FLogoPos, FLogoTrans, name);
            made = name;
        } catch (const std::exception&) {
            QFile::remove(WorkFolder + name);
            QFile::remove(CacheFolder + name);
        }
        QMutexLocker lock(&FLock);
        FDone[k] = made;
    });
}

QStringList TImportedPageMaker::Finish(int Count) {
    FPool.waitForDone();
    QStringList names;
    QMutexLocker lock(&FLock);
    for (int k = 1; k <= Count; ++k) {
        const auto it = FDone.find(k);
        names << (it == FDone.end() ? QString() : it->second);
    }
    return names;
}
