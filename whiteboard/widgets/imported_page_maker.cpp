#include "whiteboard/widgets/imported_page_maker.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/page_bitmap_reader.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kLastPageParts = 4;

void WriteNoteFile(const QString& FileName, const QByteArray& Bytes) {
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write the note picture \"%1\"").arg(FileName).toStdString());
}

} // namespace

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
    // An opaque note (every converted page) is encoded in one pass, and only once for both files
    // without a logo; a picture with translucent pixels goes through Qt's writer.
    const auto save = [](const QImage& Note, const QString& File) {
        QByteArray bytes = Bitmap24File(Note);
        if (bytes.isEmpty())
            SaveNoteBitmap(Note, File);
        else
            WriteNoteFile(File, bytes);
        return bytes;
    };
    const QByteArray bitmap = save(note, WorkFolder + Name);
    if (Logo.isNull() && !bitmap.isEmpty()) {
        WriteNoteFile(CacheFolder + Name, bitmap);
        return;
    }
    if (!Logo.isNull()) PaintLogo(note, Logo, LogoPos, LogoTrans);
    save(note, CacheFolder + Name);
}

void TImportedPageMaker::Submit(int k, const QString& PageFile, bool Whole) {
    {
        QMutexLocker lock(&FLock);
        ++FSubmitted;
    }
    const QString name = QStringLiteral(".import_%1_%2.bmp").arg(FTag).arg(k);
    FPool.start([this, k, PageFile, name, Whole] {
        // The reader first: Finish lets go of the idle ones while the last page is awaited.
        std::unique_ptr<TPageBitmapReader> reader = TakeReader();
        const bool whole = Whole || WaitUntilWhole(PageFile);
        QString made;
        try {
            if (!whole) throw std::runtime_error("The page was not finished");
            QImage picture;
            // The last page is the one the import waits for, with the other workers done:
            // its rows are read by several threads.
            if (!reader->Read(PageFile, picture, Whole ? 1 : kLastPageParts))
                picture = ReadPictureFile(PageFile);
            WriteNoteFiles(picture, PageFile, FBoard, FLogo, FLogoPos, FLogoTrans, name);
            made = name;
        } catch (const std::exception&) {
            QFile::remove(WorkFolder + name);
            QFile::remove(CacheFolder + name);
        }
        bool finishing;
        {
            QMutexLocker lock(&FLock);
            FDone[k] = made;
            FDoneChanged.wakeAll();
            finishing = FFinishing;
            // The page taken before the converter ended stays for the converter's own check
            // until Finish.
            if (!made.isEmpty() && !Whole && !finishing) FKept << PageFile;
        }
        // The page picture is large and no longer needed: deleting it here, beside the
        // conversion (or beside the board taking the notes), spares the import the deletion of
        // every page at its end.
        if (!made.isEmpty() && (Whole || finishing)) QFile::remove(PageFile);
        if (finishing) {
            reader.reset(); // no page comes any more: its buffers go now, beside the board's work
        } else {
            QMutexLocker lock(&FLock);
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
    QMutexLocker lock(&FLock);
    FFinishing = true;
    // What is left to tidy up (page files, page buffers) goes on the workers while the board
    // takes the notes; the pool runs it after the pages queued before.
    for (const QString& page : std::as_const(FKept))
        FPool.start([page] { QFile::remove(page); });
    FKept.clear();
    for (int i = 0; i < FPool.maxThreadCount(); ++i)
        FPool.start([this] {
            QMutexLocker lock(&FLock);
            if (FReaders.empty()) return;
            std::unique_ptr<TPageBitmapReader> idle = std::move(FReaders.back());
            FReaders.pop_back();
            lock.unlock();
            idle.reset();
        });
    while (int(FDone.size()) < FSubmitted)
        FDoneChanged.wait(&FLock);
    QStringList names;
    for (int k = 1; k <= Count; ++k) {
        const auto it = FDone.find(k);
        names << (it == FDone.end() ? QString() : it->second);
    }
    return names;
}
