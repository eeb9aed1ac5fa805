/*
 * Reads, edits and writes INI files while keeping the text of untouched lines. LoadFromBytes
 * detects the encoding and splits the text into sections of raw lines, with key and value parsed
 * out where a line has them; a first section without header takes what precedes the first header.
 * Values are looked up through FindKey, which ignores case, and are trimmed or unquoted only on
 * reading. Edits change memory alone until UpdateFile turns the lines into bytes through ToBytes
 * and replaces the file.
 */
#include "platform/inifile.h"

#include "platform/codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdint>

namespace vx {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The result points into the text of `v` and is valid only as long as that text is.
QStringView TrimBlanks(QStringView v) {
    qsizetype b = 0, e = v.size();
    while (b < e && IsBlank(v[b]))
        ++b;
    while (e > b && IsBlank(v[e - 1]))
        --e;
    return v.mid(b, e - b);
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Puts the bytes together by hand, so neither the machine's byte order nor the alignment of `data`
// matters: 0x41 0x00 gives U+0041.
QString DecodeUtf16LE(const char* data, qsizetype size) {
    // An odd last byte is half a character of a cut file: dropped.
    const qsizetype count = size / 2;
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

// Starts with the byte order mark by which LoadFromBytes recognises the encoding again.
QByteArray EncodeUtf16LE(const QString& text) {
    QByteArray out;
    out.resize(2 + text.size() * 2);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    p[0] = 0xFF;
    p[1] = 0xFE;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        p[2 + 2 * i] = static_cast<unsigned char>(u & 0xFF);
        p[3 + 2 * i] = static_cast<unsigned char>(u >> 8);
    }
    return out;
}

// A line break inside a value would split it when the file is read again, and the rest could pass
// for a key or a header. The pair CR LF is replaced first, or it would leave two blanks.
QString WithoutLineBreaks(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n')) return value;
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

} // namespace

// A file that cannot be opened is not reported: nothing is loaded, and the name is kept for
// UpdateFile.
TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) LoadFromBytes(f.readAll());
}

// Replaces the whole content. Byte order marks decide first, then pure ASCII, then valid UTF-8;
// only bytes that fail as UTF-8 are read in the code page.
void TIniFile::LoadFromBytes(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding_ = TIniEncoding::Utf16LE;
        text = DecodeUtf16LE(bytes.constData() + 2, bytes.size() - 2);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = TIniEncoding::Utf8Bom;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (IsAscii(bytes)) {
        // ASCII bytes do not tell the encodings apart. Counting them as Ansi means that other
        // characters added later are saved in the code page if it can hold them.
        encoding_ = TIniEncoding::Ansi;
        text = QString::fromLatin1(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (!utf8.hasError()) {
            encoding_ = TIniEncoding::Utf8;
        } else {
            encoding_ = TIniEncoding::Ansi;
            text = AnsiToUnicode(bytes);
        }
    }

    sections_.clear();
    // Gives lines before the first header a place, so sections_.back() below is valid from the
    // start.
    sections_.push_back(Section{});
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = pos;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const QStringView raw = all.mid(pos, end - pos);
        // CR LF counts as one break; a lone CR or a lone LF ends a line too.
        if (end < all.size() && all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n') ++end;
        pos = end + 1;

        const QStringView t = TrimBlanks(raw);
        if (t.startsWith(u'[')) {
            QStringView name = t.mid(1);
            const qsizetype close = name.indexOf(u']');
            // Without a closing bracket the rest of the line is the name. Text after the bracket
            // survives only in `header`, which is written back as it was read.
            if (close >= 0) name = name.left(close);
            Section s;
            s.name = TrimBlanks(name).toString();
            s.header = raw.toString();
            s.hasHeader = true;
            sections_.push_back(std::move(s));
            continue;
        }
        Line line;
        line.text = raw.toString();
        // Blank lines and comments get no key, so lookups pass over them, yet their text is kept
        // for saving.
        if (!t.isEmpty() && t[0] != u';') {
            // The first equals sign divides: "a=b=c" has the key "a" and the value "b=c". A line
            // that has none, or starts with one, stays without a key.
            const qsizetype eq = raw.indexOf(u'=');
            if (eq > 0) {
                const QStringView key = TrimBlanks(raw.left(eq));
                if (!key.isEmpty()) {
                    line.key = key.toString();
                    line.value = raw.mid(eq + 1).toString();
                }
            }
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

// Joins the stored lines with CR LF, so a file that used other line breaks is converted, and the
// last line gets a break even if it had none.
QByteArray TIniFile::ToBytes() const {
    QString text;
    for (const Section& s : sections_) {
        if (s.hasHeader) text += s.header + QStringLiteral("\r\n");
        for (const Line& l : s.lines)
            text += l.text + QStringLiteral("\r\n");
    }
    switch (encoding_) {
    case TIniEncoding::Utf16LE:
        return EncodeUtf16LE(text);
    case TIniEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TIniEncoding::Utf8:
        return text.toUtf8();
    case TIniEncoding::Ansi:
        break;
    }
    if (IsAscii(text)) return text.toLatin1();
    const QByteArray ansi = UnicodeToAnsi(text);
    // A text the code page cannot hold is not cut to '?': the file becomes a Unicode profile
    // file, which the profile functions read alike.
    if (AnsiToUnicode(ansi) == text) return ansi;
    return EncodeUtf16LE(text);
}

// QSaveFile writes to a temporary file and puts it in place on commit, so the old file stays as it
// was when an earlier step fails.
bool TIniFile::UpdateFile() {
    if (fileName_.isEmpty()) return false;
    const QByteArray bytes = ToBytes();
    QSaveFile f(fileName_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) return false;
    // ToBytes had to fall back to UTF-16; remembering that keeps later saves in the encoding the
    // file now has.
    if (encoding_ == TIniEncoding::Ansi && bytes.startsWith("\xFF\xFE")) encoding_ = TIniEncoding::Utf16LE;
    return true;
}

// Returns the first match. Several sections of the same name act as one, searched in file order,
// and lines before the first header are never found. Later edits may invalidate the pointer.
const TIniFile::Line* TIniFile::FindKey(const QString& section, const QString& key) const {
    for (const Section& s : sections_) {
        if (!s.hasHeader || !SameName(s.name, section)) continue;
        for (const Line& l : s.lines)
            if (!l.key.isEmpty() && SameName(l.key, key)) return &l;
    }
    return nullptr;
}

TIniFile::Line* TIniFile::FindKey(const QString& section, const QString& key) {
    return const_cast<Line*>(std::as_const(*this).FindKey(section, key));
}

// Null when there is none. Of several sections with this name, the first is the one WriteString
// adds new keys to.
TIniFile::Section* TIniFile::FirstSection(const QString& section) {
    for (Section& s : sections_)
        if (s.hasHeader && SameName(s.name, section)) return &s;
    return nullptr;
}

TIniFile::Section& TIniFile::AddSection(const QString& section) {
    // A new section is set off from the one before it by a blank line.
    Section& last = sections_.back();
    // A lone section without lines means an empty file, which needs no blank line on top.
    const bool fileEmpty = sections_.size() == 1 && last.lines.empty();
    if (!fileEmpty) {
        const bool endsBlank = !last.lines.empty() && TrimBlanks(last.lines.back().text).isEmpty();
        if (!endsBlank) last.lines.push_back(Line{});
    }
    Section s;
    s.name = section;
    s.header = QLatin1Char('[') + section + QLatin1Char(']');
    s.hasHeader = true;
    sections_.push_back(std::move(s));
    return sections_.back();
}

// The order matters: quotes are seen only at the very ends, so blanks have to go first, and the
// length limit counts the text without quotes. One pair of quotes is removed at most, and a
// negative maxLength means no limit.
QString TIniFile::FormatValue(const Line& line, const TIniStringForm& form) {
    QStringView v(line.value);
    if (form.trimBlanks) v = TrimBlanks(v);
    if (form.stripQuotes && v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        v = v.mid(1, v.size() - 2);
    if (form.maxLength >= 0 && v.size() > form.maxLength) {
        qsizetype n = form.maxLength;
        if (n > 0 && v[n - 1].isHighSurrogate()) --n; // never keep half a character
        v = v.left(n);
    }
    return v.toString();
}

// A key with an empty value returns the empty text, not the default; the default is returned
// without the form being applied.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue,
                             const TIniStringForm& form) const {
    const Line* l = FindKey(section, key);
    return l ? FormatValue(*l, form) : defaultValue;
}

// Takes an optional sign, then decimal digits, or hexadecimal ones after "$" or "0x": "-$10" gives
// -16. Any other character, even a trailing blank, makes it fail, and `value` is then left
// untouched.
bool TIniFile::ParseInteger(QStringView t, int* value) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    int base = 10;
    if (i < n && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix without digits is not a number.
    if (i >= n) return false;
    // Hexadecimal takes the 32 bits as they are ($FFFFFFFF is -1); decimal must fit.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 2147483648ull : 2147483647ull;
    uint64_t acc = 0;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Checked after each digit, so `acc` stays within 32 bits before the next multiplication
        // and cannot overflow its 64 bits.
        if (acc > limit) return false;
    }
    uint32_t bits = static_cast<uint32_t>(acc);
    // Negating the unsigned value avoids signed overflow: 2147483648 stays 0x80000000, which is
    // -2147483648.
    if (negative) bits = 0u - bits;
    *value = static_cast<int32_t>(bits);
    return true;
}

// A missing key and a value that is not a number both give the default.
int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* l = FindKey(section, key);
    if (!l) return defaultValue;
    int v = 0;
    return ParseInteger(FormatValue(*l, TIniStringForm{}), &v) ? v : defaultValue;
}

// Any number other than 0 is true. A word such as "true" is not a number and gives the default.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Changes an existing key in place, with the spelling it has in the file but without blanks around
// it; otherwise adds a line, and the section too if needed.
void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString v = WithoutLineBreaks(value);
    if (Line* l = FindKey(section, key)) {
        l->value = v;
        l->text = l->key + QLatin1Char('=') + v;
        return;
    }
    Section* s = FirstSection(section);
    if (!s) s = &AddSection(section);
    // After the section's last key; in a section without keys, after the lines that directly
    // follow its header (its comments).
    size_t pos = 0;
    bool anyKey = false;
    for (size_t i = 0; i < s->lines.size(); ++i)
        if (!s->lines[i].key.isEmpty()) {
            pos = i + 1;
            anyKey = true;
        }
    // Stopping at the first blank line puts the new key before the gap that sets off the next
    // section.
    if (!anyKey)
        while (pos < s->lines.size() && !TrimBlanks(s->lines[pos].text).isEmpty())
            ++pos;
    Line line;
    line.key = key;
    line.value = v;
    line.text = key + QLatin1Char('=') + v;
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

// Written as digits because ReadBool reads the value through ReadInteger.
void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    for (const Section& s : sections_)
        if (s.hasHeader && SameName(s.name, section)) return true;
    return false;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return FindKey(section, key) != nullptr;
}

// Sections that share a name are listed once, in the spelling of the first.
QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const Section& s : sections_) {
        if (!s.hasHeader) continue;
        if (!names.contains(s.name, Qt::CaseInsensitive)) names << s.name;
    }
    return names;
}

// Collects the keys of all sections with this name, each key once and in file order.
QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const Section& s : sections_) {
        if (!s.hasHeader || !SameName(s.name, section)) continue;
        for (const Line& l : s.lines)
            if (!l.key.isEmpty() && !keys.contains(l.key, Qt::CaseInsensitive)) keys << l.key;
    }
    return keys;
}

// Goes through ReadString, so a repeated key appears once, with the first value found.
QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList values;
    for (const QString& key : ReadSection(section))
        values << key + QLatin1Char('=') + ReadString(section, key, QString());
    return values;
}

// Removes every section of this name together with its comments; lines before the first header
// stay.
void TIniFile::EraseSection(const QString& section) {
    std::erase_if(sections_, [&](const Section& s) { return s.hasHeader && SameName(s.name, section); });
}

// Removes repeated entries as well, since FindKey would otherwise return the next one in place of
// the deleted key.
void TIniFile::DeleteKey(const QString& section, const QString& key) {
    for (Section& s : sections_) {
        if (!s.hasHeader || !SameName(s.name, section)) continue;
        std::erase_if(s.lines, [&](const Line& l) { return !l.key.isEmpty() && SameName(l.key, key); });
    }
}

} // namespace vx
