#include "whiteboard/documents/page_bitmap_reader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr qint64 kRunBytes = 1 << 20; // file rows read at once

uint32_t U32(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uchar* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool ReadFully(QFile& f, char* To, qint64 Size) {
    while (Size > 0) {
        const qint64 n = f.read(To, Size);
        if (n <= 0) return false;
        To += n;
        Size -= n;
    }
    return true;
}

} // namespace

bool TPageBitmapReader::Read(const QString& FileName, QImage& Picture) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    uchar head[kFileHeaderSize + kInfoHeaderSize];
    if (!ReadFully(f, reinterpret_cast<char*>(head), sizeof head)) return false;
    const uchar* info = head + kFileHeaderSize;
    const uint32_t offset = U32(head + 10), infoSize = U32(info);
    const auto width = int32_t(U32(info + 4)), height = int32_t(U32(info + 8));
    if (head[0] != 'B' || head[1] != 'M' || infoSize != kInfoHeaderSize || U16(info + 12) != 1 ||
        U16(info + 14) != 24 || U32(info + 16) != 0 || width <= 0 || height == 0 ||
        height == std::numeric_limits<int32_t>::min() || offset < sizeof head)
        return false;
    const int h = std::abs(height);
    const bool bottomUp = height > 0;
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (f.size() < qint64(offset) + stride * h) return false;
    if (offset != sizeof head && !f.seek(offset)) return false;

    // A buffer still held by the last page's picture is left to it.
    if (FBuffer.width() != width || FBuffer.height() != h || !FBuffer.isDetached()) {
        FBuffer = QImage(width, h, QImage::Format_ARGB32_Premultiplied);
        if (FBuffer.isNull()) return false;
    }
    const int runRows = int(std::max<qint64>(1, std::min<qint64>(h, kRunBytes / stride)));
    if (FRows.size() < stride * runRows) FRows.resize(stride * runRows);
    for (int row = 0; row < h; row += runRows) {
        const int rows = std::min(runRows, h - row);
        if (!ReadFully(f, FRows.data(), stride * rows)) return false;
        for (int i = 0; i < rows; ++i) {
            const int y = bottomUp ? h - 1 - (row + i) : row + i;
            const auto* in = reinterpret_cast<const uchar*>(FRows.constData()) + stride * i;
            auto* out = reinterpret_cast<QRgb*>(FBuffer.scanLine(y));
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xff000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
        }
    }
    // The resolution travels with the picture as with Qt's decoder.
    FBuffer.setDotsPerMeterX(int32_t(U32(info + 24)));
    FBuffer.setDotsPerMeterY(int32_t(U32(info + 28)));
    Picture = FBuffer;
    return true;
}

bool TPageBitmapReader::IsWhole(const QString& FileName) {
    QFile f(FileName);
    uchar head[6];
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !ReadFully(f, reinterpret_cast<char*>(head), sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    return f.size() >= qint64(U32(head + 2));
}
