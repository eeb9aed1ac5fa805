// The player's choice of its user-interface language: a Windows language identifier folded
// onto one of the languages the player has texts for.
#pragma once

// The supported language an identifier folds onto (1033 English for every one not listed).
int FoldPlayerLanguageId(int LanguageId);
// The language in use: the setting when it is not 0, else the system's default language.
int ChooseLanguageId(int Setting, int SystemDefault);
// The system's default language identifier, from the locale.
int SystemLanguageId();
