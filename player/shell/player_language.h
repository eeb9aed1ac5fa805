// The player's choice of its user-interface language: a Windows language identifier folded
// onto one of the languages the player has texts for.
#pragma once

// The supported language an identifier folds onto (1033 English for every one not listed).
int FoldLanguageId(int LanguageId);
// The language in use: the setting when it is not 0, else the system's default language.
int ChooseLanguageId(int Setting, int SystemDefault);
// The system's default language identifier from the locale (1033 when it cannot be told).
int SystemLanguageId();
