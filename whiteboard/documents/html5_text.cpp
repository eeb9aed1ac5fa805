/*
 * Formats colours, times and names for insertion into generated page text, and writes finished
 * lines to disk. Html5JsFileRef chains two of the escapes, first for the URL and then for the
 * script string. WriteHtml5File converts all lines to bytes before it opens the file.
 */
#include "whiteboard/documents/html5_text.h"

#include "platform/numeric.h"

#include <QSaveFile>

#include <cmath>
#include <stdexcept>

QString ColorToHex(int32_t Color) {
    const uint32_t c = uint32_t(Color);
    static const char kDigits[] = "0123456789ABCDEF";
    QString out(6, QLatin1Char('0'));
    for (int i = 0; i < 3; ++i) {
        // The lowest byte comes first: 0x00FF8000 gives 00, 80, FF, so "0080FF".
        const uint32_t byte = (c >> (8 * i)) & 0xFFu;
        out[2 * i] = QLatin1Char(kDigits[byte >> 4]);
        out[2 * i + 1] = QLatin1Char(kDigits[byte & 0xF]);
    }
    return out;
}

QString GetTransparent(const TEventDetail& ED) {
    return ED.Transparent == kAlphaNormal ? QStringLiteral("1") : QStringLiteral("0.5");
}

QString Html5AngleText(float Angle) {
    // QString::number always writes a decimal point, whatever the program's locale.
    return QString::number(std::isfinite(Angle) ? double(Angle) : 0.0, 'f', 2);
}

int Html5EventMs(float MediaPos) {
    // NaN fails the comparison and gives 0 as well. 1.2349 s becomes 1234.
    return MediaPos > 0.0f ? vx::TruncToInt(double(MediaPos) * 1000.0) : 0;
}

int Html5ChunkMs(float MediaPos) {
    // 0.0625 s is 62.5 and gives 62; 0.1875 s is 187.5 and gives 188.
    return vx::RoundHalfEven(double(MediaPos) * 1000.0);
}

QString Html5UrlName(const QString& Name) {
    QString out;
    out.reserve(Name.size());
    for (const QChar ch : Name) {
        const char16_t u = ch.unicode();
        // The percent sign is encoded too, or a name containing "%20" would be decoded to a space.
        // "50%.jpg" becomes "50%25.jpg".
        if (u == u'%' || u == u'#' || u == u'?' || u == u'\\' || u < 0x20 || u == 0x7F)
            out += QLatin1Char('%') + QStringLiteral("%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

QString Html5JsString(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'<':
            out += QStringLiteral("\\x3C");
            break;
        case u'>':
            out += QStringLiteral("\\x3E");
            break;
        default:
            // U+2028 and U+2029 count as line ends in older JavaScript and would break the string.
            if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out;
}

QString Html5HtmlText(const QString& Text) {
    return Text.toHtmlEscaped();
}

QString Html5JsFileRef(const QString& Name) {
    // The order matters: escaping for the script first would add backslashes that the URL step
    // then encodes.
    return Html5JsString(QStringLiteral("./") + Html5UrlName(Name));
}

QByteArray Html5FileBytes(const QStringList& Lines) {
    qsizetype size = 0;
    for (const QString& l : Lines)
        size += l.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& l : Lines) {
        text += l;
        text += QLatin1StringView("\r\n");
    }
    return text.toUtf8();
}

void WriteHtml5File(const QString& Path, const QStringList& Lines) {
    const QByteArray bytes = Html5FileBytes(Lines);
    QSaveFile f(Path);
    // The tests stop at the first failure, so commit runs only after a full write.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\"").arg(Path).toStdString());
}
