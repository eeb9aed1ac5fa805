// The user-interface texts of the second-generation pointer program: the language chosen
// once at start-up and its texts, handed out by index from program-wide tables.
#pragma once

#include <QLocale>
#include <QString>

namespace vx::p2 {

class LanguageTables {
  public:
    static constexpr int kEnglish = 6;
    static constexpr int kLanguageCount = 23;

    // Chooses the language (languageId = index + 1 from the settings; anything else asks
    // the toolkit's default locale) and reads its texts from the folder "Language/Lucetra2"
    // beside the program. A missing file falls back to English once; missing texts stay empty.
    static void load(int languageId);

    static QString trayText(int index);     // T1..T11
    static QString calibText(int index);    // CW1..CW3
    static QString configText(int index);   // C1..C28
    static QString messageText(int index);  // M1..M20
    static QString updateText(int index);   // "2107" of [Upkeeper]
    static QString languageName(int index); // L1..L23 of LangIndex.lng
    static int currentIndex();
    static bool isRightToLeft();

    // The list index a locale chooses (English when its language is not in the list).
    static int indexForLocale(const QLocale& locale);
    // File name of a list index ("ENU.lng" for index 6); empty outside the list.
    static QString fileName(int index);
};

} // namespace vx::p2
