/*
 * Turns a picture into the bytes of a one-frame GIF and saves them. WriteGifFile gets the bytes
 * from EncodeGif, which brings a picture that is not yet 8-bit through ToIndexed8Exact and then
 * writes header, colour table and LZW data in file order. CodeWriter appends to the same byte
 * array as EncodeGif, so its Finish has to run before anything else is appended.
 */
#include "gif_writer.h"

#include <QHash>
#include <QSaveFile>

#include <vector>

namespace {

// Packs variable-width LZW codes, low bits first, into 255-byte data sub-blocks.
class CodeWriter {
  public:
    explicit CodeWriter(QByteArray& out) : out_(out) {}
    void Put(uint32_t code, int width) {
        // Fewer than 8 bits are left over between calls and codes are at most 12 bits wide, so 19
        // bits are the most held here. A 9-bit 256 put into an empty writer gives the byte 0x00
        // and leaves a single 1 bit for the next code to follow.
        bits_ |= code << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(static_cast<uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        if (count_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xFF));
        bits_ = 0, count_ = 0;
        Flush();
        out_.append('\0'); // block terminator
    }

  private:
    void Byte(uint8_t b) {
        block_[len_++] = b;
        if (len_ == 255) Flush();
    }
    void Flush() {
        // A zero length byte would end the image data early, so an empty block is not written.
        if (len_ == 0) return;
        out_.append(static_cast<char>(len_));
        out_.append(reinterpret_cast<const char*>(block_), len_);
        len_ = 0;
    }
    QByteArray& out_;
    uint32_t bits_ = 0;
    int count_ = 0;
    uint8_t block_[255] = {};
    int len_ = 0;
};

// Low byte first, as GIF wants: 1280 (0x0500) goes out as 00 05.
void PutU16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

QImage ToIndexed8Exact(const QImage& src) {
    const QImage rgb = src.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> index;
    QList<QRgb> table;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (!index.contains(line[x])) {
                // Reached with the 257th distinct colour; exactly 256 still fit the one-byte
                // indices 0 to 255.
                if (table.size() == 256) return rgb.convertToFormat(QImage::Format_Indexed8);
                index.insert(line[x], static_cast<int>(table.size()));
                table << line[x];
            }
    }
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            o[x] = static_cast<uchar>(index.value(line[x]));
    }
    return out;
}

QByteArray EncodeGif(const QImage& picture) {
    if (picture.isNull() || picture.width() > 0xFFFF || picture.height() > 0xFFFF) return {};
    const QImage img = picture.format() == QImage::Format_Indexed8 ? picture : ToIndexed8Exact(picture);
    const int w = img.width(), h = img.height();

    QByteArray out("GIF89a");
    PutU16(out, w);
    PutU16(out, h);
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries, 8 bits per channel
    out.append('\0');                    // background colour index
    out.append('\0');                    // square pixels
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, w);
    PutU16(out, h);
    out.append('\0'); // no local colour table, not interlaced

    // LZW with 8-bit symbols. next[code * 256 + symbol] is the code of (string of code) + symbol,
    // 0 when not yet in the dictionary.
    constexpr int minCodeSize = 8, clearCode = 256, endCode = 257, maxCodes = 4096;
    out.append(static_cast<char>(minCodeSize));
    CodeWriter codes(out);
    // Stored codes start at 258, so 0 is free to mean an empty slot. Pixels 5, 5, 5 give the codes
    // 256, 5, 258, 257: the second pixel finds no slot, so 5 is sent and 258 comes to mean "5 5",
    // which the third pixel then matches.
    std::vector<uint16_t> next(static_cast<size_t>(maxCodes) * 256, 0);
    int width = minCodeSize + 1;
    int lastCode = endCode;
    codes.Put(clearCode, width);
    int current = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int symbol = line[x];
            if (current < 0) {
                current = symbol;
                continue;
            }
            const size_t slot = static_cast<size_t>(current) * 256 + symbol;
            if (next[slot] != 0) {
                current = next[slot];
                continue;
            }
            codes.Put(static_cast<uint32_t>(current), width);
            next[slot] = static_cast<uint16_t>(++lastCode);
            // Widened as soon as code 512 exists, since the very next code sent may be 512 and
            // needs 10 bits; the same happens at 1024 and 2048.
            if (lastCode >= (1 << width)) ++width;
            if (lastCode == maxCodes - 1) {
                // Dictionary full: start afresh.
                codes.Put(clearCode, width);
                // The clear code itself still goes out at the old width; the reader goes back to 9
                // bits only after it.
                std::fill(next.begin(), next.end(), 0);
                width = minCodeSize + 1;
                lastCode = endCode;
            }
            current = symbol;
        }
    }
    if (current >= 0) codes.Put(static_cast<uint32_t>(current), width);
    codes.Put(endCode, width);
    codes.Finish();
    out.append(';');
    return out;
}

bool WriteGifFile(const QImage& picture, const QString& path) {
    const QByteArray data = EncodeGif(picture);
    if (data.isEmpty()) return false;
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
