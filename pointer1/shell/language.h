// The language of the first-generation programs: the seventeen languages they know, the choice
// made once at start-up, and the texts of the chosen language file by key ("T1", "M7", ...).
#pragma once

#include "pointer1/edition/edition.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vx::p1 {

struct LanguageRow {
    const char* code;           // file name without ".lng"
    QLocale::Language language; // the system language that chooses it
    const char* name;           // as the configuration dialog lists it (UTF-8)
};

constexpr int kLanguageCount = 17;
constexpr int kEnglishIndex = 3;
// Indexes with a look of their own.
constexpr int kFarsiIndex = 4, kJapaneseIndex = 9, kKoreanIndex = 10, kPolishIndex = 13;

const LanguageRow& languageRow(int index);

// The index chosen by a "LanguageID" setting (1..17 a row; 0 the system's language; anything
// else English).
int chooseLanguage(int languageId, QLocale::Language system);

// The keys of the edition's 56 texts, in the order they are read.
QStringList languageKeys(const Edition& edition);
// The section of a key ("TRAY ICON MENU", "START WIZARD", ...).
QString languageSection(const QString& key);

class LanguageTexts {
  public:
    // The file of `code` in `folder`; missing, "ENG.lng"; missing too, the English file that
    // ships with the program. Empty when none exists.
    static QString fileFor(const QString& folder, const QString& code);
    // Reads every key of the edition (a missing file or key gives the empty text, but for the
    // few built-in English messages).
    void load(const Edition& edition, const QString& file);
    QString text(const QString& key) const { return texts_.value(key); }

  private:
    QHash<QString, QString> texts_;
};

} // namespace vx::p1
