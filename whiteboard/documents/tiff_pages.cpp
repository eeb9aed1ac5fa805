/*
 * Reads and writes multi-page TIFF files, turning FreeImage bitmaps into QImages and back. Open()
 * keeps one FreeImage handle that PageCount() and Page() use until Close(), the next Open() or the
 * destructor releases it. Saving uses a handle of its own for the length of the call.
 */
#include "whiteboard/documents/tiff_pages.h"

#include <QFile>

#include <FreeImage.h>

#include <cstring>

TMultiPageTiff::~TMultiPageTiff() {
    Close();
}

bool TMultiPageTiff::Open(const QString& FileName) {
    Close();
    const QByteArray name = QFile::encodeName(FileName);
    // The type is told from the file's content; another format is turned away before a multi-page
    // open is tried.
    if (FreeImage_GetFileType(name.constData(), 0) != FIF_TIFF) return false;
    FMultiBitmap = FreeImage_OpenMultiBitmap(FIF_TIFF, name.constData(), FALSE, TRUE, FALSE, 0);
    return FMultiBitmap != nullptr;
}

void TMultiPageTiff::Close() {
    if (FMultiBitmap) FreeImage_CloseMultiBitmap(FMultiBitmap, 0);
    FMultiBitmap = nullptr;
}

int TMultiPageTiff::PageCount() const {
    return FMultiBitmap ? FreeImage_GetPageCount(FMultiBitmap) : 0;
}

QImage TMultiPageTiff::Page(int n) const {
    if (!FMultiBitmap || n < 0 || n >= PageCount()) return {};
    FIBITMAP* page = FreeImage_LockPage(FMultiBitmap, n);
    if (!page) return {};
    QImage out;
    // The converted bitmap is separate from the locked page, so it is unloaded on its own and the
    // page is then unlocked as unchanged (FALSE).
    if (FIBITMAP* bits = FreeImage_ConvertTo32Bits(page)) {
        const int w = int(FreeImage_GetWidth(bits)), h = int(FreeImage_GetHeight(bits));
        out = QImage(w, h, QImage::Format_RGB32);
        if (!out.isNull()) {
            // FreeImage keeps rows bottom-up, in the byte order of a 32-bit Qt picture.
            for (int y = 0; y < h; ++y)
                std::memcpy(out.scanLine(y), FreeImage_GetScanLine(bits, h - 1 - y), size_t(w) * 4);
        }
        FreeImage_Unload(bits);
    }
    FreeImage_UnlockPage(FMultiBitmap, page, FALSE);
    return out;
}

bool SaveMultiPageTiff(const QString& FileName, const QList<QImage>& Pages) {
    const QByteArray name = QFile::encodeName(FileName);
    QFile::remove(FileName);
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, name.constData(), TRUE, FALSE, FALSE, 0);
    if (!multi) return false;
    bool ok = true;
    for (const QImage& p : Pages) {
        const QImage rgb = p.convertToFormat(QImage::Format_RGB32);
        FIBITMAP* dib = FreeImage_ConvertFromRawBits(
            const_cast<BYTE*>(rgb.constBits()), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), 32,
            FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
        FIBITMAP* dib24 = dib ? FreeImage_ConvertTo24Bits(dib) : nullptr;
        // AppendPage stores its own copy of the page, so both bitmaps can be freed in the same
        // pass.
        if (dib24) FreeImage_AppendPage(multi, dib24);
        ok = ok && dib24;
        if (dib24) FreeImage_Unload(dib24);
        if (dib) FreeImage_Unload(dib);
    }
    // The close writes the file and comes first in the condition, so it also runs when a page
    // failed.
    return FreeImage_CloseMultiBitmap(multi, 0) && ok;
}
