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

#include <map>

class TImportedPageMaker {
  public:
    TImportedPageMaker(QSize Board, const QImage& Logo, int LogoPos, int LogoTrans);
    ~TImportedPageMaker();
    TImportedPageMaker(const TImportedPageMaker&) = delete;
    TImportedPageMaker& operator=(const TImportedPageMaker&) = delete;

    // Page k (1-based) of the conversion is complete in PageFile.
    void Submit(int k, const QString& PageFile);
    // Waits for every submitted page; the temporary names of pages 1..Count in order, an empty
    // name for a page that failed or was never submitted. Files under these names that are still
    // there when the maker goes are deleted.
    QStringList Finish(int Count);

    // Writes the note of PageFile for a board of Board size as WorkFolder + Name and, with the
    // logo, as CacheFolder + Name. Throws std::runtime_error on failure.
    static void MakeNoteFiles(const QString& PageFile, QSize Board, const QImage& Logo, int LogoPos,
                              int LogoTrans, const QString& Name);

  private:
    QSize FBoard;
    QImage FLogo;
    int FLogoPos, FLogoTrans;
    QString FTag;
    QThreadPool FPool;
    QMutex FLock;
    std::map<int, QString> FDone;
};
