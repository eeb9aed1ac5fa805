// Choosing the board's language at start: the language identifier in effect for the run,
// the catalogue loaded from the language file, and the font and reading direction of windows.
#pragma once

#include <QString>

// The language identifier in effect for the whole run (unfolded); set once by ChooseLanguage.
extern int LanguageID;

// The language file for an identifier: "Language/<code>.lng" in the program folder, found
// without regard to case. Empty when there is no such file.
QString LanguageFilePath(int LanguageId);

// Loads the catalogue from the identifier's language file; a missing file or key leaves the
// English default.
void LoadLanguage(int LanguageId);

// Loads the catalogue for an identifier. There are no per-language resource modules: a
// language counts as available when its language file exists; otherwise the board runs with
// 1033. Returns the identifier whose catalogue was loaded.
int ChangeLanguage(int LanguageId);

// Sets LanguageID from the configured language, or from the system's default language when
// that is 0, folds it and loads the catalogue (ChangeLanguage).
void ChooseLanguage(int ConfigLanguage, int SystemLanguage);
void ChooseLanguage(int ConfigLanguage);

// The system's default language identifier, from the locale of the user interface
// (LC_ALL, LC_MESSAGES, LANG in that order; 1033 when none is set or it is "C").
int SystemDefaultLanguageId();
