/*
 * Converts between QString and ANSI code page bytes through iconv, with UTF-8 as the step between.
 * Both directions look the code page up again on each call and share one conversion loop, which
 * puts a replacement where a sequence cannot be converted and goes on. When iconv cannot open the
 * pair of encodings, both fall back to Latin-1.
 */
#include "codepage.h"

#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <string>

namespace vx {

QString CodePageForLocale(const QString& localeName) {
    QLocale loc(localeName);
    switch (loc.language()) {
    case QLocale::Korean:
        return QStringLiteral("CP949");
    case QLocale::Japanese:
        return QStringLiteral("CP932");
    case QLocale::Chinese: {
        const QString n = localeName.toLower();
        // The name is searched as well as the script: "zh_TW" contains "_tw" and gives CP950,
        // while "zh_CN" gives CP936.
        bool traditional = loc.script() == QLocale::TraditionalChineseScript || n.contains("_tw") ||
                           n.contains("_hk") || n.contains("_mo") || n.contains("hant");
        return traditional ? QStringLiteral("CP950") : QStringLiteral("CP936");
    }
    default:
        break;
    }
    if (loc.script() == QLocale::CyrillicScript) return QStringLiteral("CP1251");
    return QStringLiteral("CP1252");
}

QString AnsiCodePage() {
    const QByteArray env = qgetenv("VANTORIX_CODEPAGE");
    if (!env.isEmpty()) return QString::fromLatin1(env).toUpper();
    // An empty variable counts as unset, and the order is the POSIX one: LC_ALL overrides
    // LC_CTYPE, which overrides LANG.
    QByteArray lang = qgetenv("LC_ALL");
    if (lang.isEmpty()) lang = qgetenv("LC_CTYPE");
    if (lang.isEmpty()) lang = qgetenv("LANG");
    return CodePageForLocale(lang.isEmpty() ? QLocale::system().name() : QString::fromLatin1(lang));
}

namespace {

// Runs one iconv conversion; on an unconvertible input sequence writes `replacement`
// (already in the target encoding) and skips `skip` input bytes.
std::string Convert(const std::string& from, const std::string& to, const char* in, size_t inLen,
                    const std::string& replacement, size_t skip, bool* ok) {
    *ok = true;
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *ok = false;
        return {};
    }
    std::string out;
    out.reserve(inLen * 2 + 8);
    char buf[4096];
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        // Output written before an error is kept first, so the replacement lands in its right
        // place.
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // Only buf was full; src and left have already advanced, so the next round resumes
            // there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
            out += replacement;
            size_t s = skip;
            if (s == 0) { // UTF-8 input: skip the whole character
                unsigned char c = static_cast<unsigned char>(*src);
                // The lead byte gives the length: 0xED means 3 bytes, so one character yields one
                // replacement. A stray continuation byte counts as 1.
                s = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            }
            // Without this limit a sequence cut off at the end would wrap the unsigned left past
            // zero.
            s = std::min(s, left);
            src += s;
            left -= s;
        }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    // A null input makes iconv write whatever closing sequence a stateful target encoding needs.
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    iconv_close(cd);
    return out;
}

} // namespace

QString AnsiToUnicode(const char* data, int len) {
    // A negative length must stop here, as the cast to size_t would make it huge.
    if (len <= 0) return {};
    bool ok = false;
    std::string cp = AnsiCodePage().toStdString();
    // The replacement is U+FFFD in UTF-8; skipping one byte lets decoding resume at the very next
    // one.
    std::string u8 = Convert(cp, "UTF-8", data, static_cast<size_t>(len), "\xEF\xBF\xBD", 1, &ok);
    if (!ok) return QString::fromLatin1(data, len);
    return QString::fromUtf8(u8.data(), static_cast<qsizetype>(u8.size()));
}

QString AnsiToUnicode(const QByteArray& bytes) {
    return AnsiToUnicode(bytes.constData(), bytes.size());
}

QByteArray UnicodeToAnsi(const QString& text) {
    if (text.isEmpty()) return {};
    const QByteArray u8 = text.toUtf8();
    bool ok = false;
    std::string out = Convert("UTF-8", AnsiCodePage().toStdString(), u8.constData(),
                              static_cast<size_t>(u8.size()), "?", 0, &ok);
    if (!ok) return text.toLatin1();
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace vx
