#include "whiteboard/widgets/imported_page_maker.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/page_bitmap_reader.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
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
    {
        QMutexLocker lock(&FLock);
        FFinishing = true; // a page still waited for is not finished now
    }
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
    WriteNoteFiles(ReadPictureFile(PageFile), PageFile, Board, Logo, LogoPos, LogoTrans, Name);
}

void TImportedPageMaker::WriteNoteFiles(const QImage& Picture, const QString& PageFile, QSize Board,
                                        const QImage& Logo, int LogoPos, int LogoTrans, const QString& Name) {
    if (Picture.isNull())
        throw std::runtime_error(QStringLiteral("Cannot read the page \"%1\"").arg(PageFile).toStdString());
    QImage note = ImportedPageNote(Picture, Board);
    SaveNoteBitmap(note, WorkFolder + Name);
    if (Logo.isNull()) {
        // Without a logo both files are the same picture: copied, not encoded twice.
        if (!CopyFileReplacing(WorkFolder + Name, CacheFolder + Name))
            throw std::runtime_error(
                QStringLiteral("Cannot write the note picture \"%1\"").arg(CacheFolder + Name).toStdString());
        return;
    }
    PaintLogo(note, Logo, LogoPos, LogoTrans);
    SaveNoteBitmap(note, CacheFolder + Name);
}

void TImportedPageMaker::Submit(int k, const QString& PageFile, bool Whole) {
    const QString name = QStringLiteral(".import_%1_%2.bmp").arg(FTag).arg(k);
    FPool.start([this, k, PageFile, name, Whole] {
        const bool whole = Whole || WaitUntilWhole(PageFile);
        std::unique_ptr<TPageBitmapReader> reader = TakeReader();
        QString made;
        try {
            if (!whole) throw std::runtime_error("The page was not finished");
            QImage picture;
            if (!reader->Read(PageFile, picture)) picture = ReadPictureFile(PageFile);
            WriteNoteFiles(picture, PageFile, FBoard, FLogo, FLogoPos, FLogoTrans, name);
            made = name;
        } catch (const std::exception&) {
            QFile::remove(WorkFolder + name);
            QFile::remove(CacheFolder + name);
        }
        // The page picture is large and no longer needed: deleting it here, beside the
        // conversion, spares the import the deletion of every page at its end. The page taken
        // before the converter ended stays for the converter's own check.
        if (!made.isEmpty() && Whole) QFile::remove(PageFile);
        QMutexLocker lock(&FLock);
        FDone[k] = made;
        if (FFinishing) {
            lock.unlock();
            reader.reset(); // no page comes any more: its buffers go now, beside the other workers
        } else {
            FReaders.push_back(std::move(reader));
        }
    });
}

bool TImportedPageMaker::WaitUntilWhole(const QString& PageFile) {
    for (;;) {
        bool ended;
        {
            QMutexLocker lock(&FLock);
            ended = FFinishing;
        }
        if (TPageBitmapReader::IsWhole(PageFile)) return true;
        if (ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::unique_ptr<TPageBitmapReader> TImportedPageMaker::TakeReader() {
    QMutexLocker lock(&FLock);
    if (FReaders.empty()) return std::make_unique<TPageBitmapReader>();
    std::unique_ptr<TPageBitmapReader> reader = std::move(FReaders.back());
    FReaders.pop_back();
    return reader;
}

QStringList TImportedPageMaker::Finish(int Count) {
    {
        // The page buffers are let go on the workers while the last pages are made rather than
        // one after the other once they are; the pool runs these after the pages queued before.
        QMutexLocker lock(&FLock);
        FFinishing = true;
    }
    for (int i = 0; i < FPool.maxThreadCount(); ++i)
        FPool.start([this] {
            QMutexLocker lock(&FLock);
            if (FReaders.empty()) return;
            std::unique_ptr<TPageBitmapReader> idle = std::move(FReaders.back());
            FReaders.pop_back();
            lock.unlock();
            idle.reset();
        });
    FPool.waitForDone();
    QStringList names;
    QMutexLocker lock(&FLock);
    for (int k = 1; k <= Count; ++k) {
        const auto it = FDone.find(k);
        names << (it == FDone.end() ? QString() : it->second);
    }
    return names;
}
