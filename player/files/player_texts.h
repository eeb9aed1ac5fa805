// The player's text catalogue: 129 texts in 13 sections read from the language file, empty
// when missing (only [Messages] 107 has a default), and the windows' font by language.
#pragma once

#include "whiteboard/documents/lang_tables.h"

#include <QByteArray>
#include <QString>

#include <span>

// One section of the catalogue and its keys (FirstKey..LastKey).
struct TPlayerTextSection {
    const char* Name;
    int FirstKey;
    int LastKey;
};
// The 13 sections in reading order.
std::span<const TPlayerTextSection> PlayerTextSections();

// The language file code for an identifier ("ENU" for every one not listed).
QString PlayerLanguageFileCode(int LanguageId);

// Reads the catalogue from "<program>/Language/ScriboraPlayer/<code>.lng" (any case); a language
// without its file reads the English one instead. Without either every text stays empty but
// [Messages] 107. Replaces what an earlier load read. Returns the language whose file was read
// (LanguageId when none was).
int LoadPlayerLanguage(int LanguageId);
// Reads the catalogue from the bytes of a language file.
void LoadPlayerTextsFromBytes(const QByteArray& Bytes);

// The text of a section and key; empty when the file did not hold it or the catalogue has none.
QString PlayerText(const char* Section, int Key);

// The font and reading direction of the player's windows for a language.
TLanguageFont PlayerLanguageFont(int LanguageId);
