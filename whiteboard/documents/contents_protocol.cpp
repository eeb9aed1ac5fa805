#include "whiteboard/documents/contents_protocol.h"

#include <QFileInfo>
#include <QtEndian>

namespace contents {

QByteArray EncodePacket(uint8_t Command, int32_t Value, const QString& Text) {
    QByteArray p(kPacketSize, '\0');
    p[0] = char(Command);
    qToLittleEndian<int32_t>(Value, p.data() + 1);
    // At most 254 code units, so the NUL after the text always fits; a surrogate pair that
    // the cut would split is left out whole.
    qsizetype n = std::min<qsizetype>(Text.size(), kMaxTextChars);
    if (n > 0 && n < Text.size() && Text[n - 1].isHighSurrogate()) --n;
    for (qsizetype i = 0; i < n; ++i)
        qToLittleEndian<uint16_t>(Text[i].unicode(), p.data() + 5 + 2 * i);
    return p;
}

TContentsPacket DecodePacket(const char* Bytes) {
    TContentsPacket r;
    r.Command = uint8_t(Bytes[0]);
    r.Value = qFromLittleEndian<int32_t>(Bytes + 1);
    QString text;
    for (int i = 0; i < kTextUnits; ++i) {
        const uint16_t u = qFromLittleEndian<uint16_t>(Bytes + 5 + 2 * i);
        if (u == 0) break;
        text += QChar(u);
    }
    r.Text = text;
    return r;
}

std::optional<TContentsPacket> TPacketBuffer::Next() {
    if (Pending() < kPacketSize) return std::nullopt;
    TContentsPacket p = DecodePacket(FBytes.constData() + FRead);
    FRead += kPacketSize;
    // Drop what was read once it is a good part of the buffer, so it never grows without end.
    if (FRead >= 64 * kPacketSize || FRead == FBytes.size()) {
        FBytes.remove(0, FRead);
        FRead = 0;
    }
    return p;
}

QString LoginText(const QString& ID, const QString& Password) {
    return ID + u';' + Password;
}

QString TransferRequestText(const QString& FilePath, const QString& SubjectID, const QString& Title,
                            const QString& Description) {
    const QString name = QFileInfo(FilePath).fileName();
    return name + u';' + SubjectID + u';' + Title + u';' + (Description.isEmpty() ? Title : Description);
}

bool SplitSubject(const QString& Text, QString& ID, QString& Name) {
    const qsizetype at = Text.indexOf(u';');
    if (at <= 0) return false;
    ID = Text.left(at);
    Name = Text.mid(at + 1);
    return true;
}

QByteArray StreamCount(uint32_t Count) {
    QByteArray b(4, '\0');
    qToBigEndian<uint32_t>(Count, b.data());
    return b;
}

} // namespace contents
