// Text pieces of the HTML5 lesson page: number and colour formatting that ignores the locale,
// escaping of lesson names for the page's contexts, and the page files' line format.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QString>
#include <QStringList>

// Six upper-case hex digits: red (low byte), green, blue.
QString ColorToHex(int32_t Color);
// "1" for a normal pen (alpha 255), "0.5" for anything else (the highlighter).
QString GetTransparent(const TEventDetail& ED);
// Degrees with two decimals and a decimal point whatever the locale; not a number gives "0.00".
QString Html5AngleText(float Angle);

// Milliseconds of a recording time for the replay statements: cut toward zero, 0 for times at
// or before the start.
int Html5EventMs(float MediaPos);
// Milliseconds of a note change for chunk names and the note-change table: nearest, halves even.
int Html5ChunkMs(float MediaPos);

// A file name made safe as a relative URL path ("%", "#", "?", "\" and control characters
// percent-encoded, so the browser asks for exactly that file).
QString Html5UrlName(const QString& Name);
// The body of a double-quoted JavaScript string holding Text; "<" and ">" are written as
// escapes so the text can never close a script element.
QString Html5JsString(const QString& Text);
// Text for HTML element content and attribute values.
QString Html5HtmlText(const QString& Text);
// "./" and the file name, as the body of a JavaScript string.
QString Html5JsFileRef(const QString& Name);

// Joins texts and integers into one string with a single allocation (statements are written by
// the hundred thousand for a long lesson).
namespace html5_detail {
inline qsizetype Length(QLatin1StringView s) {
    return s.size();
}
inline qsizetype Length(const QString& s) {
    return s.size();
}
inline qsizetype Length(int) {
    return 11;
}
inline void Append(QString& out, QLatin1StringView s) {
    out.append(s);
}
inline void Append(QString& out, const QString& s) {
    out.append(s);
}
inline void Append(QString& out, int v) {
    char buf[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) buf[n++] = '-';
    while (n)
        out.append(QLatin1Char(buf[--n]));
}
} // namespace html5_detail
template <class... A> QString Html5Cat(const A&... Parts) {
    QString out;
    out.reserve((html5_detail::Length(Parts) + ...));
    (html5_detail::Append(out, Parts), ...);
    return out;
}

// The bytes of a page file: UTF-8 without a byte-order mark, CR LF after every line.
QByteArray Html5FileBytes(const QStringList& Lines);
// Writes a page file, replacing an older one only when complete. Throws std::runtime_error
// naming the file when it cannot be written.
void WriteHtml5File(const QString& Path, const QStringList& Lines);
