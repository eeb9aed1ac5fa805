#include "copydata.h"

#include "platform/byteorder.h"

namespace vx::msg {

namespace {

// A cut at 255 units must not leave half of a surrogate pair behind.
qsizetype CutLength(const QString& text) {
    qsizetype n = std::min<qsizetype>(text.size(), kCopyDataStringChars);
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return n;
}

} // namespace

QByteArray PackCopyDataString(const QString& text) {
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

} // namespace vx::msg
