/*
 * Converts strings to and from zero-terminated UTF-16LE payloads. The string pair cuts at 255
 * units through CutLength; the path pair hands short data to it and otherwise carries the path
 * whole, with the buffer's size alone telling the reader which form arrived.
 */
#include "copydata.h"

#include "platform/byteorder.h"

namespace vx::msg {

namespace {

// A cut at 255 units must not leave half of a surrogate pair behind.
qsizetype CutLength(const QString& text) {
    qsizetype n = std::min<qsizetype>(text.size(), kCopyDataStringChars);
    // Only a real cut is adjusted: 256 units with a high surrogate at index 254 give 254, while a
    // 255-unit text ending in one keeps 255.
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return n;
}

} // namespace

QByteArray PackCopyDataString(const QString& text) {
    // At most 255 units fill bytes 0 to 509, so the terminator at 510 and 511 stays zero.
    QByteArray out(kCopyDataStringBytes, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    const qsizetype n = CutLength(text);
    for (qsizetype i = 0; i < n; ++i)
        le::PutU16(p + 2 * i, text.at(i).unicode());
    return out;
}

QString UnpackCopyDataString(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const qsizetype available = data.size() / 2;
    QString text;
    // One unit more than kept, so that a cut can see whether it splits a pair.
    for (qsizetype i = 0; i < available && i <= kCopyDataStringChars; ++i) {
        const uint16_t unit = le::GetU16(p + 2 * i);
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    text.truncate(CutLength(text));
    return text;
}

QByteArray PackCopyDataPath(const QString& path) {
    if (path.size() <= kCopyDataStringChars) return PackCopyDataString(path);
    // The shortest path here, 256 units, needs 514 bytes, one more than the fixed buffer; the
    // longest that fits is 2047 units.
    const qsizetype bytes = 2 * (path.size() + 1);
    if (bytes > kMaxCopyDataBytes) return {};
    QByteArray out(bytes, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (qsizetype i = 0; i < path.size(); ++i)
        le::PutU16(p + 2 * i, path.at(i).unicode());
    return out;
}

QString UnpackCopyDataPath(const QByteArray& data) {
    if (data.size() <= kCopyDataStringBytes) return UnpackCopyDataString(data);
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    QString text;
    for (qsizetype i = 0; i < data.size() / 2; ++i) {
        const uint16_t unit = le::GetU16(p + 2 * i);
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace vx::msg
