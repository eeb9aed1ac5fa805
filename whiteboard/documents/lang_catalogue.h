// The board's text catalogue: every message, caption, hint and menu text that is shown in the
// user's language, named by its language-file section and key, with its English default.
#pragma once

#include <QByteArray>
#include <QString>

#include <span>

namespace vx {
class TIniFile;
}

// One text of the catalogue: language-file section, key and English default.
struct TLangEntry {
    const char* Section;
    int Key;
    const char* English; // UTF-8
};

// Every text of the catalogue, section by section in language-file order.
std::span<const TLangEntry> LangKeyTable();

// The text in effect for a section and key: the English default until LoadLangTexts has run,
// afterwards the language file's value where the file holds the key (also an empty one).
// A section and key the catalogue does not know give an empty text.
QString LangText(const char* Section, int Key);

// Reads every text of the key table from a language file (keys as decimal numbers; missing
// keys keep the English default). Replaces all texts, so a second load starts from English.
void LoadLangTexts(const vx::TIniFile& LanguageFile);

// Puts every text back to its English default.
void ResetLangTexts();

// The English language file, a translator's template: UTF-16 little-endian with a byte-order
// mark, CR LF line ends, every section and key of the catalogue with its English default.
QByteArray EnglishLanguageFileBytes();
