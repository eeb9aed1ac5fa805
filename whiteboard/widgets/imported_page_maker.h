// The notes of converted document pages, made on worker threads while the conversion goes on:
// each page picture becomes its note picture in the work folder and, with the logo, in the cache
// folder, under a temporary name that the board replaces by the note's name in page order.
#pragma once

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <map>
#include <memory>
#include <vector>

class TPageBitmapReader;

class TImportedPageMaker {
  public:
    TImportedPageMaker(QSize Board, const QImage& Logo, int LogoPos, int LogoTrans);
    ~TImportedPageMaker();
    TImportedPageMaker(const TImportedPageMaker&) = delete;
    TImportedPageMaker& operator=(const TImportedPageMaker&) = delete;

    // Page k (1-based) of the conversion is complete in PageFile, or (Whole false) is being
    // written there: its note is made once the file is whole, or fails when the file is not whole
    // by the time Finish is called. PageFile is deleted once its note is made (one taken before
    // it was whole once Finish is called, as the converter checks its pages at its end); a page
    // that failed keeps its file.
    void Submit(int k, const QString& PageFile, bool Whole = true);
    // Waits for every submitted page; the temporary names of pages 1..Count in order, an empty
    // name for a page that failed or was never submitted. Files under these names that are still
    // there when the maker goes are deleted.
    QStringList Finish(int Count);

    // Writes the note of PageFile for a board of Board size as WorkFolder + Name and, with the
    // logo, as CacheFolder + Name. Throws std::runtime_error on failure.
    static void MakeNoteFiles(const QString& PageFile, QSize Board, const QImage& Logo, int LogoPos,
                              int LogoTrans, const QString& Name);

  private:
    static void WriteNoteFiles(const QImage& Picture, const QString& PageFile, QSize Board,
                               const QImage& Logo, int LogoPos, int LogoTrans, const QString& Name);
    // Waits until the converter has written PageFile in full (true) or has ended without (false).
    bool WaitUntilWhole(const QString& PageFile);
    // A reader of its own for each running worker: the page buffers are reused, not remade.
    std::unique_ptr<TPageBitmapReader> TakeReader();

    QSize FBoard;
    QImage FLogo;
    int FLogoPos, FLogoTrans;
    QString FTag;
    QThreadPool FPool;
    QMutex FLock;
    std::map<int, QString> FDone;
    std::vector<std::unique_ptr<TPageBitmapReader>> FReaders; // idle ones
    bool FFinishing = false; // the conversion has ended (Finish or the end): no more pages
    int FSubmitted = 0;
    QWaitCondition FDoneChanged; // a page's note is made or failed
    QStringList FKept;           // page files kept for the converter's check
};
