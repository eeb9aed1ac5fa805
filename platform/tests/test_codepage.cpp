/*
 * Checks that a locale name picks the right Windows code page and that text survives the trip to
 * that page's bytes and back.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CodePage, LocaleTable) {
    struct Case {
        const char* locale;
        const char* cp;
    } cases[] = {{"ko_KR.UTF-8", "CP949"}, {"ja_JP", "CP932"},  {"zh_CN", "CP936"},
                 {"zh_TW", "CP950"},       {"zh_HK", "CP950"},  {"ru_RU", "CP1251"},
                 {"uk_UA", "CP1251"},      {"de_DE", "CP1252"}, {"C", "CP1252"}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::CodePageForLocale(c.locale), QString(c.cp)) << c.locale;
}

TEST(CodePage, RoundTripsAndReplacement) {
    // The variable changes between conversions in this test, and the next call must already follow
    // the new value.
    setenv("VANTORIX_CODEPAGE", "CP1252", 1);
    EXPECT_EQ(vx::UnicodeToAnsi(QStringLiteral("Caf\u00e9")), QByteArray("Caf\xe9"));
    EXPECT_EQ(vx::AnsiToUnicode(QByteArray("Caf\xe9")), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(vx::UnicodeToAnsi(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    setenv("VANTORIX_CODEPAGE", "CP949", 1);
    const QString hangul = QStringLiteral("\ud55c\uae00");
    const QByteArray enc = vx::UnicodeToAnsi(hangul);
    EXPECT_EQ(enc.size(), 4);
    EXPECT_EQ(vx::AnsiToUnicode(enc), hangul);
    // A cut double-byte sequence decodes to what it can, never crashes.
    EXPECT_FALSE(vx::AnsiToUnicode(enc.left(3)).isEmpty());
    unsetenv("VANTORIX_CODEPAGE");
}
