// The "ANSI code page" of the old Windows formats: single- and double-byte texts in
// records, lists and settings files are converted with iconv.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// The code page name iconv knows ("CP1252", "CP949", ...). Taken from VANTORIX_CODEPAGE
// when set, otherwise from the locale's language (Korean CP949, Japanese CP932,
// simplified Chinese CP936, traditional Chinese CP950, Cyrillic scripts CP1251, else CP1252).
QString AnsiCodePage();

// Code page for a locale name such as "ko_KR.UTF-8" or "zh_TW"; exposed for tests.
QString CodePageForLocale(const QString& localeName);

// Converts bytes in the ANSI code page to text; bytes the code page cannot map become U+FFFD.
QString AnsiToUnicode(const QByteArray& bytes);
QString AnsiToUnicode(const char* data, int len);

// Converts text to the ANSI code page; characters it cannot hold become '?'.
QByteArray UnicodeToAnsi(const QString& text);

} // namespace vx
