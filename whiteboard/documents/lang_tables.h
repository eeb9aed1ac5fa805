// The language-identifier tables of the board: which language file an identifier reads, how
// it folds onto one identifier per supported language, which font and reading direction it
// gives, the language menu's items, and the identifier of a system locale.
#pragma once

#include <QLocale>
#include <QString>

#include <span>

// Three-letter code of the language file for an identifier ("KOR" for 1042); "ENU" for every
// identifier the table does not list.
QString LanguageFileCode(int LanguageId);

// The identifier the catalogue is loaded for: one per supported language, 1033 for the rest.
int FoldLanguageId(int LanguageId);

// Font and reading direction of the windows for a language.
struct TLanguageFont {
    const char* Name;
    int Size;    // points
    int Charset; // the Windows character set number the font table names (0, 1 or 128)
    bool RightToLeft;
};
TLanguageFont LanguageFontFor(int LanguageId);

// One item of the board's language menu. Radio items form one group; the Tag is the
// identifier the item chooses.
struct TLanguageMenuItem {
    const char* Name;
    const char* Caption; // UTF-8
    int Tag;
    bool Radio;
};
std::span<const TLanguageMenuItem> LanguageMenuItems();

// The language identifier of a locale, through the identifiers of the file table: the
// identifier of the language in that territory, else the language's main identifier; 1033
// for a language the table does not know (and for the "C" locale).
int LanguageIdForLocale(const QLocale& Locale);
