#include "whiteboard/documents/rtf_text.h"

#include "platform/codepage.h"

#include <QSet>

#include <algorithm>
#include <cctype>

#include <iconv.h>

#include <vector>

namespace {

// Destinations whose content is not text of the document.
const QSet<QByteArray>& SkippedDestinations() {
    static const QSet<QByteArray> names{
        "fonttbl",   "colortbl",     "stylesheet",        "info",    "pict",      "object",
        "header",    "footer",       "headerl",           "headerr", "footerl",   "footerr",
        "themedata", "listtable",    "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "datastore", "latentstyles", "filetbl",           "revtbl"};
    return names;
}

// Bytes of a Windows code page as text (the system's code page when it names none).
QString DecodeCodePage(const QByteArray& Bytes, int CodePage) {
    if (Bytes.isEmpty()) return {};
    if (CodePage <= 0) return vx::AnsiToUnicode(Bytes);
    const QByteArray from = "CP" + QByteArray::number(CodePage);
    iconv_t cd = iconv_open("UTF-16LE", from.constData());
    // A page number that iconv does not know falls back to the system's code page instead of
    // losing the bytes.
    if (cd == iconv_t(-1)) return vx::AnsiToUnicode(Bytes);
    QByteArray in = Bytes;
    // Four output bytes for an input byte, plus four spare, give room for two UTF-16 units per
    // byte.
    QByteArray out(in.size() * 4 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = size_t(in.size()), ol = size_t(out.size());
    while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            // An unmappable byte becomes U+FFFD and reading goes on behind it.
            ++ip;
            --il;
            if (ol < 2) break;
            *op++ = char(0xFD);
            *op++ = char(0xFF);
            ol -= 2;
        }
    }
    iconv_close(cd);
    // ol counts the output bytes left over, so the used part halved is the number of UTF-16 units.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()),
                              (out.size() - qsizetype(ol)) / 2);
}

struct TGroupState {
    bool Skip = false;
    int UcSkip = 1; // characters that stand in for each \u character
};

} // namespace

QString RtfToPlainText(const QByteArray& Rtf) {
    QString text;
    QByteArray pendingBytes; // \'hh bytes, decoded together (double-byte code pages)
    int codePage = 0;
    // The bottom entry stands for text outside any group and is never popped, so back() stays
    // valid with surplus closing braces.
    std::vector<TGroupState> stack{TGroupState{}};
    int skipChars = 0; // stand-in characters still to drop after a \u
    bool groupStart = false;

    auto flush = [&] {
        // Under code page 932, \'82\'a0 is one character, so its two bytes must arrive here
        // together.
        text += DecodeCodePage(pendingBytes, codePage);
        pendingBytes.clear();
    };
    auto put = [&](const QString& s) {
        // Skipped text returns before flush, so bytes gathered ahead of a skipped group stay
        // pending and can still join bytes behind it.
        if (stack.back().Skip) return;
        flush();
        text += s;
    };

    const qsizetype n = Rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = Rtf[i];
        const bool wasGroupStart = groupStart;
        groupStart = false;
        if (c == '{') {
            stack.push_back(stack.back());
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (c != '\\') {
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (!stack.back().Skip) {
                if (static_cast<unsigned char>(c) >= 0x80)
                    pendingBytes += c;
                else
                    put(QString(QLatin1Char(c)));
            }
            continue;
        }
        // A control symbol or word.
        if (i + 1 >= n) break;
        const char s = Rtf[i + 1];
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            i += 1;
            if (s == '\'') {
                bool ok = false;
                const int b = Rtf.mid(i + 1, 2).toInt(&ok, 16);
                i += 2;
                if (skipChars > 0) {
                    --skipChars;
                } else if (ok && !stack.back().Skip) {
                    pendingBytes += char(b);
                }
            } else if (s == '*') {
                if (wasGroupStart) stack.back().Skip = true;
            } else if (s == '\\' || s == '{' || s == '}') {
                if (skipChars > 0)
                    --skipChars;
                else
                    put(QString(QLatin1Char(s)));
            } else if (s == '~') {
                put(QString(QChar(0x00A0)));
            } else if (s == '_') {
                put(QString(QChar(0x2011)));
            } else if (s == '\n' || s == '\r') {
                put(QStringLiteral("\n"));
            }
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(Rtf[j])))
            ++j;
        const QByteArray word = Rtf.mid(i + 1, j - i - 1);
        bool hasNum = false;
        int num = 0;
        const qsizetype numStart = j;
        if (j < n && (Rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(Rtf[j])))) {
            ++j;
            while (j < n && std::isdigit(static_cast<unsigned char>(Rtf[j])))
                ++j;
            // A lone minus or a number too large for int leaves hasNum false, and the words that
            // need a number are then ignored.
            num = Rtf.mid(numStart, j - numStart).toInt(&hasNum);
        }
        if (j < n && Rtf[j] == ' ') ++j; // the delimiting blank belongs to the word
        // The loop's own ++i then lands on the first character after the word.
        i = j - 1;

        if (wasGroupStart && SkippedDestinations().contains(word)) {
            stack.back().Skip = true;
            continue;
        }
        if (word == "ansicpg" && hasNum) {
            // Bytes already gathered belong to the old page, so they are decoded before the number
            // changes.
            flush();
            codePage = num;
        } else if (word == "uc" && hasNum) {
            stack.back().UcSkip = std::max(0, num);
        } else if (word == "u" && hasNum) {
            put(QString(QChar(char16_t(num < 0 ? num + 65536 : num))));
            skipChars = stack.back().UcSkip;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            put(QStringLiteral("\n"));
        } else if (word == "tab") {
            put(QStringLiteral("\t"));
        } else if (word == "bullet") {
            put(QString(QChar(0x2022)));
        } else if (word == "emdash") {
            put(QString(QChar(0x2014)));
        } else if (word == "endash") {
            put(QString(QChar(0x2013)));
        } else if (word == "lquote") {
            put(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            put(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            put(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            put(QString(QChar(0x201D)));
        }
    }
    flush();
    return text;
}
