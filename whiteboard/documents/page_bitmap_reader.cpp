/*
 * Loads uncompressed 24-bit bitmaps into 32-bit pictures and builds such bitmap files from
 * pictures in memory. Read checks the header and the file's length before it touches the kept
 * buffer, then copies the rows in runs, on several threads when asked, and hands out the buffer as
 * a shared picture. The threads use one file descriptor and one pixel block but separate stretches
 * of rows, so they need no lock. Bitmap24File goes the other way, and both use the same row
 * length, padded to four bytes.
 */
#include "whiteboard/documents/page_bitmap_reader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <unistd.h>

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

// Loops because one read may bring fewer bytes than asked for; the end of the file before Size
// bytes counts as failure.
bool ReadFully(QFile& f, char* To, qint64 Size) {
    while (Size > 0) {
        const qint64 n = f.read(To, Size);
        if (n <= 0) return false;
        To += n;
        Size -= n;
    }
    return true;
}

// pread takes its own offset and leaves the shared file position alone, which lets several threads
// read through one descriptor.
bool ReadAt(int Fd, char* To, qint64 Size, qint64 Offset) {
    while (Size > 0) {
        const ssize_t n = pread(Fd, To, size_t(Size), off_t(Offset));
        // Must come before the test for n <= 0, or a signal during the read would pass for a
        // broken file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        To += n;
        Size -= n;
        Offset += n;
    }
    return true;
}

} // namespace

bool TPageBitmapReader::Read(const QString& FileName, QImage& Picture, int Parts) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    uchar head[kFileHeaderSize + kInfoHeaderSize];
    if (!ReadFully(f, reinterpret_cast<char*>(head), sizeof head)) return false;
    const uchar* info = head + kFileHeaderSize;
    const uint32_t offset = U32(head + 10), infoSize = U32(info);
    const auto width = int32_t(U32(info + 4)), height = int32_t(U32(info + 8));
    // The smallest 32-bit height is refused because std::abs below cannot represent its positive
    // value.
    if (head[0] != 'B' || head[1] != 'M' || infoSize != kInfoHeaderSize || U16(info + 12) != 1 ||
        U16(info + 14) != 24 || U32(info + 16) != 0 || width <= 0 || height == 0 ||
        height == std::numeric_limits<int32_t>::min() || offset < sizeof head)
        return false;
    const int h = std::abs(height);
    const bool bottomUp = height > 0;
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, 15 + 3 = 18, rounded
    // down to 16.
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (f.size() < qint64(offset) + stride * h) return false;

    // A buffer still held by the last page's picture is left to it.
    if (FBuffer.width() != width || FBuffer.height() != h || !FBuffer.isDetached()) {
        FBuffer = QImage(width, h, QImage::Format_ARGB32_Premultiplied);
        if (FBuffer.isNull()) return false;
    }
    // Taken once, before any thread starts: the buffer is unshared here, so bits() copies nothing
    // and the pointer holds for all parts.
    uchar* const pixels = FBuffer.bits();
    const qsizetype bpl = FBuffer.bytesPerLine();
    const int fd = f.handle();
    // At least one row, at most the whole picture. A width of 2480 has a stride of 7440, so
    // 1048576 / 7440 gives 140 rows a run.
    const int runRows = int(std::max<qint64>(1, std::min<qint64>(h, kRunBytes / stride)));
    // File rows From..To-1 into their picture rows, a run at a time through Rows.
    const auto band = [&](int From, int To, QByteArray& Rows) {
        if (Rows.size() < stride * runRows) Rows.resize(stride * runRows);
        for (int row = From; row < To; row += runRows) {
            const int rows = std::min(runRows, To - row);
            if (!ReadAt(fd, Rows.data(), stride * rows, offset + stride * row)) return false;
            for (int i = 0; i < rows; ++i) {
                // In a bottom-up file the first row is the picture's last: with h = 100, file row
                // 0 goes to y = 99.
                const int y = bottomUp ? h - 1 - (row + i) : row + i;
                const auto* in = reinterpret_cast<const uchar*>(Rows.constData()) + stride * i;
                auto* out = reinterpret_cast<QRgb*>(pixels + bpl * y);
                for (int x = 0; x < width; ++x, in += 3)
                    out[x] = 0xff000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
            }
        }
        return true;
    };
    // Limits the parts so that each has at least about one run to read; zero or a negative Parts
    // means one.
    const int parts = std::clamp(Parts, 1, std::max(1, h / runRows));
    bool ok = true;
    if (parts == 1) {
        ok = band(0, h, FRows);
    } else {
        std::vector<QByteArray> rows(size_t(parts - 1));
        // One char per helper, not vector<bool>, whose neighbouring flags share a byte and could
        // not be written by different threads at once.
        std::vector<char> done(size_t(parts - 1), 0);
        std::vector<std::thread> helpers;
        // Part p starts where part p - 1 ends, without gap or overlap: h = 10 in 3 parts gives the
        // limits 0, 3, 6, 10.
        const auto first = [h, parts](int p) { return int(qint64(h) * p / parts); };
        for (int p = 1; p < parts; ++p) {
            // p is copied because the loop changes it while the thread runs; the rest is
            // referenced and has to live until the joins.
            const auto job = [&, p] {
                done[size_t(p - 1)] = band(first(p), first(p + 1), rows[size_t(p - 1)]);
            };
            try {
                helpers.emplace_back(job);
            } catch (const std::system_error&) {
                job(); // no thread to be had: this one reads that part too
            }
        }
        // This thread reads part 0 with the kept row buffer. The flags in done may be looked at
        // only after the joins.
        ok = band(0, first(1), FRows);
        for (std::thread& t : helpers)
            t.join();
        ok = ok && std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
    }
    if (!ok) return false;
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
    // The length from the header stays unsigned when widened, so sizes of 2 GiB and more compare
    // correctly.
    return f.size() >= qint64(U32(head + 2));
}

QByteArray Bitmap24File(const QImage& Picture) {
    const bool opaqueFormat = Picture.format() == QImage::Format_RGB32;
    if (!opaqueFormat && Picture.format() != QImage::Format_ARGB32_Premultiplied) return {};
    const int w = Picture.width(), h = Picture.height();
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    // The zero fill supplies the row padding and the header fields that are not set below.
    QByteArray out(kFileHeaderSize + kInfoHeaderSize + stride * h, '\0');
    auto* b = reinterpret_cast<uchar*>(out.data());
    const auto put32 = [](uchar* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = uchar(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(b + 2, uint32_t(out.size()));
    put32(b + 10, kFileHeaderSize + kInfoHeaderSize);
    uchar* info = b + kFileHeaderSize;
    put32(info, kInfoHeaderSize);
    put32(info + 4, uint32_t(w));
    // A positive height announces bottom-up rows, which is why the loop below starts with the last
    // scan line.
    put32(info + 8, uint32_t(h));
    info[12] = 1;
    info[14] = 24;
    put32(info + 20, uint32_t(stride * h));
    // Qt's writer gives a picture without a resolution 72 dpi.
    put32(info + 24, uint32_t(Picture.dotsPerMeterX() ? Picture.dotsPerMeterX() : 2834));
    put32(info + 28, uint32_t(Picture.dotsPerMeterY() ? Picture.dotsPerMeterY() : 2834));
    uchar* rows = info + kInfoHeaderSize;
    QRgb alpha = 0xff000000u; // stays so while every pixel is opaque
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(Picture.constScanLine(h - 1 - y));
        uchar* o = rows + stride * y;
        for (int x = 0; x < w; ++x, o += 3) {
            // One pixel with any alpha bit clear leaves that bit clear for good, so a single test
            // after the loop is enough.
            alpha &= in[x];
            o[0] = uchar(qBlue(in[x]));
            o[1] = uchar(qGreen(in[x]));
            o[2] = uchar(qRed(in[x]));
        }
    }
    // Qt's writer drops the alpha of an unpremultiplied colour: left to it.
    if (!opaqueFormat && (alpha & 0xff000000u) != 0xff000000u) return {};
    return out;
}
