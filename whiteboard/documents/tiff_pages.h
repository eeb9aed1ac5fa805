// Multi-page TIFF files through FreeImage: the printed documents that come back from the virtual
// printer are read page by page; the writer makes such files (the printer side and tests).
#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct FIMULTIBITMAP;

// An open multi-page file, read only; closed when the object goes.
class TMultiPageTiff {
  public:
    TMultiPageTiff() = default;
    ~TMultiPageTiff();
    TMultiPageTiff(const TMultiPageTiff&) = delete;
    TMultiPageTiff& operator=(const TMultiPageTiff&) = delete;

    // Opens FileName read-only; false when it is no readable multi-page file.
    bool Open(const QString& FileName);
    void Close();
    int PageCount() const;
    // Page n (0-based) as a 32-bit picture; a null picture when it cannot be read.
    QImage Page(int n) const;

  private:
    FIMULTIBITMAP* FMultiBitmap = nullptr;
};

// Writes Pages as one multi-page TIFF file (24-bit colour). False on failure.
bool SaveMultiPageTiff(const QString& FileName, const QList<QImage>& Pages);
