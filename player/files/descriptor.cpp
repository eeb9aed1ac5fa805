/*
 * Reads and writes lesson descriptors in two fixed layouts and judges whether their contents can
 * be downloaded. ReadDescriptor picks the layout from the first two bytes, then takes four fields
 * at fixed offsets through WideField or ByteField. PutWide and PutScrambled are their counterparts
 * for writing and rely on a zero-filled buffer of full size. Text of the byte layout goes from
 * Unicode to ANSI, is scrambled and written as hexadecimal digits; reading undoes these steps in
 * reverse order, with the same key.
 */
#include "player/files/descriptor.h"

#include "platform/codepage.h"
#include "platform/zipfile.h"
#include "whiteboard/documents/update_check.h"

#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace {

constexpr int kByteField = 256;    // length byte + 255 characters
constexpr int kWideField = 255;    // UTF-16 characters
constexpr int kMaxScrambled = 127; // hexadecimal digits of at most 127 bytes fit 255 characters
constexpr uint8_t kChainStart = 0xA5;

// The shift must be 1 to 7, which (i mod 7) + 1 ensures. Bits pushed out at the top come back at
// the bottom: 0x81 rotated by 1 gives 0x03.
uint8_t RotateLeft(uint8_t v, int n) {
    return static_cast<uint8_t>((v << n) | (v >> (8 - n)));
}
uint8_t RotateRight(uint8_t v, int n) {
    return static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

// The result must not be empty, because both scrambling loops take an index modulo the key's
// length.
QByteArray EffectiveKey(const QByteArray& Key) {
    return Key.isEmpty() ? QByteArray(kDefaultDescriptorKey) : Key;
}

// Characters are stored low byte first. Reading ends at the first zero character, at the end of
// the bytes or after 255 characters, so an unterminated field does not run into the next one.
QString WideField(const QByteArray& Bytes, int Offset) {
    QString text;
    for (int i = 0; i < kWideField; ++i) {
        const int at = Offset + 2 * i;
        const uint16_t ch = at + 1 < Bytes.size()
                                ? static_cast<uint16_t>(static_cast<uint8_t>(Bytes[at]) |
                                                        (static_cast<uint8_t>(Bytes[at + 1]) << 8))
                                : 0;
        if (ch == 0) break;
        text += QChar(ch);
    }
    return text;
}

QString ByteField(const QByteArray& Bytes, int Offset, const QByteArray& Key) {
    const int length = Offset < Bytes.size() ? static_cast<uint8_t>(Bytes[Offset]) : 0;
    // Bytes beyond the end of a short descriptor count as 0, so they end the digits there.
    QByteArray digits = Bytes.mid(Offset + 1, length);
    const qsizetype nul = digits.indexOf('\0');
    // Zeros must be cut off before HexToBytes, which throws on them as on any other character that
    // is no digit.
    if (nul >= 0) digits.truncate(nul);
    return vx::AnsiToUnicode(UnscrambleText(HexToBytes(QString::fromLatin1(digits)), Key));
}

void PutWide(QByteArray& Out, int Offset, const QString& Text) {
    // One character less than the field holds, so that the last one stays 0 from the buffer's fill
    // and ends the text.
    const QString t = Text.left(kWideField - 1);
    for (int i = 0; i < t.size(); ++i) {
        Out[Offset + 2 * i] = static_cast<char>(t[i].unicode() & 0xFF);
        Out[Offset + 2 * i + 1] = static_cast<char>(t[i].unicode() >> 8);
    }
}

void PutScrambled(QByteArray& Out, int Offset, const QString& Text, const QByteArray& Key) {
    // The cut counts ANSI bytes and comes before scrambling: 127 bytes become 254 digits, which
    // fit both the field and its length byte. Each output byte depends only on earlier input, so
    // the shortened text still unscrambles.
    const QByteArray hex = ScrambleText(vx::UnicodeToAnsi(Text).left(kMaxScrambled), Key).toHex().toUpper();
    Out[Offset] = static_cast<char>(hex.size());
    for (int i = 0; i < hex.size(); ++i)
        Out[Offset + 1 + i] = hex[i];
}

} // namespace

QByteArray HexToBytes(const QString& Text) {
    QByteArray out;
    out.reserve(Text.size() / 2);
    auto digit = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        throw std::runtime_error("The download descriptor holds a field that is not hexadecimal.");
    };
    // Stopping one short of the end drops an odd last digit without checking it: "A1B" gives the
    // single byte 0xA1.
    for (qsizetype i = 0; i + 1 < Text.size(); i += 2)
        out += static_cast<char>(digit(Text[i]) * 16 + digit(Text[i + 1]));
    return out;
}

QByteArray ScrambleText(const QByteArray& Plain, const QByteArray& Key) {
    const QByteArray key = EffectiveKey(Key);
    QByteArray out(Plain.size(), '\0');
    uint8_t previous = kChainStart;
    for (qsizetype i = 0; i < Plain.size(); ++i) {
        const uint8_t mixed =
            static_cast<uint8_t>(Plain[i]) ^ static_cast<uint8_t>(key[i % key.size()]) ^ previous;
        // The rotated byte is both the output and the link to the next step. With key "k", 'A'
        // gives 0x41 ^ 0x6B ^ 0xA5 = 0x8F, rotated by 1 to 0x1F; a following 'B' gives 0x42 ^ 0x6B
        // ^ 0x1F = 0x36, rotated by 2 to 0xD8.
        previous = RotateLeft(mixed, static_cast<int>(i % 7) + 1);
        out[i] = static_cast<char>(previous);
    }
    return out;
}

QByteArray UnscrambleText(const QByteArray& Scrambled, const QByteArray& Key) {
    const QByteArray key = EffectiveKey(Key);
    QByteArray out(Scrambled.size(), '\0');
    uint8_t previous = kChainStart;
    for (qsizetype i = 0; i < Scrambled.size(); ++i) {
        const uint8_t stored = static_cast<uint8_t>(Scrambled[i]);
        const uint8_t mixed = RotateRight(stored, static_cast<int>(i % 7) + 1);
        out[i] = static_cast<char>(mixed ^ static_cast<uint8_t>(key[i % key.size()]) ^ previous);
        // The chain continues with the scrambled byte, as in ScrambleText; using the recovered
        // plain byte would spoil everything after the first byte.
        previous = stored;
    }
    return out;
}

TLessonDescriptor ReadDescriptor(const QByteArray& Bytes, const QByteArray& Key) {
    TLessonDescriptor d;
    // A first byte of 0 is the wide layout. A wide title of a character below U+0100 starts with
    // that character and a 0, which a byte-layout field (a length and hexadecimal digits) never
    // has, so that is the wide layout as well.
    const bool wide = Bytes.isEmpty() || Bytes[0] == '\0' || (Bytes.size() > 1 && Bytes[1] == '\0');
    if (wide) {
        // Wide fields lie 510 bytes apart, 255 characters of two bytes, so the fourth ends at
        // 2040. Key plays no part here, and empty input yields four empty texts.
        d.Title = WideField(Bytes, 0);
        d.MediaUrl = WideField(Bytes, 510);
        d.LessonUrl = WideField(Bytes, 1020);
        d.LessonFileName = WideField(Bytes, 1530);
    } else {
        d.Title = ByteField(Bytes, 0, Key);
        d.MediaUrl = ByteField(Bytes, kByteField, Key);
        d.LessonUrl = ByteField(Bytes, 2 * kByteField, Key);
        d.LessonFileName = ByteField(Bytes, 3 * kByteField, Key);
    }
    return d;
}

TLessonDescriptor ReadDescriptorFile(const QString& Path, const QByteArray& Key) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(Path).toStdString());
    // The wide size is the larger of the two, so this one read covers either layout before it is
    // known which applies; anything behind it is ignored.
    return ReadDescriptor(file.read(kDescriptorWideLayoutSize), Key);
}

QByteArray DescriptorWideBytes(const TLessonDescriptor& D) {
    QByteArray out(kDescriptorWideLayoutSize, '\0');
    PutWide(out, 0, D.Title);
    PutWide(out, 510, D.MediaUrl);
    PutWide(out, 1020, D.LessonUrl);
    PutWide(out, 1530, D.LessonFileName);
    return out;
}

QByteArray DescriptorScrambledBytes(const TLessonDescriptor& D, const QByteArray& Key) {
    QByteArray out(kDescriptorByteLayoutSize, '\0');
    PutScrambled(out, 0, D.Title, Key);
    PutScrambled(out, kByteField, D.MediaUrl, Key);
    PutScrambled(out, 2 * kByteField, D.LessonUrl, Key);
    PutScrambled(out, 3 * kByteField, D.LessonFileName, Key);
    return out;
}

bool IsDescriptorAddress(const QString& Url) {
    // Blanks and other characters an address may carry unencoded are percent-encoded first; what
    // is left must be a plain http(s) address with a host.
    return IsUpdateServerAddress(QString::fromLatin1(QUrl(Url.trimmed()).toEncoded()));
}

// The title is not needed. The file name must be plain because DownloadLesson joins it to the
// target folder, where a folder part could lead elsewhere.
bool IsDownloadable(const TLessonDescriptor& D) {
    return IsDescriptorAddress(D.MediaUrl) && IsDescriptorAddress(D.LessonUrl) &&
           vx::IsPlainEntryName(D.LessonFileName);
}
