/*
 * Picks the interface language and loads its texts from an ini-style file. A setting or the system
 * language gives a row index, the row's code gives a file, and load reads the edition's keys from
 * that file into a table. Each key's leading letters decide its section, so the key list and the
 * section lookup have to agree.
 */
#include "pointer1/shell/language.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"

namespace vx::p1 {

namespace {

// The order is part of the settings format: a stored LanguageID is the row index plus 1, and the
// index constants in the header point into this table. Moving a row changes the meaning of saved
// settings.
const LanguageRow kRows[kLanguageCount] = {
    {"BUL", QLocale::Bulgarian, "Български"},    {"CHS", QLocale::Chinese, "中國語"},
    {"DAN", QLocale::Danish, "Dansk"},           {"ENU", QLocale::English, "English"},
    {"FAR", QLocale::Persian, "Farsi"},          {"FRA", QLocale::French, "francais"},
    {"DEU", QLocale::German, "Deutsch"},         {"IND", QLocale::Indonesian, "Bahasa Indonesia"},
    {"ITA", QLocale::Italian, "Italiano"},       {"JPN", QLocale::Japanese, "日本語"},
    {"KOR", QLocale::Korean, "한국어"},          {"LTU", QLocale::Lithuanian, "Lietuva"},
    {"MON", QLocale::Mongolian, "Монгол"},       {"PLK", QLocale::Polish, "Polski"},
    {"PTB", QLocale::Portuguese, "Portugues"},   {"RUS", QLocale::Russian, "русский язык"},
    {"ESN", QLocale::Spanish, "idioma espanol"},
};

QStringList numbered(const char* prefix, int count) {
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys << QLatin1String(prefix) + QString::number(i);
    return keys;
}

} // namespace

// An index outside the table falls back to the English row.
const LanguageRow& languageRow(int index) {
    return kRows[index >= 0 && index < kLanguageCount ? index : kEnglishIndex];
}

int chooseLanguage(int languageId, QLocale::Language system) {
    // LanguageID 4 gives index 3, English; 18 or -1 also ends at English through the next test.
    if (languageId >= 1 && languageId <= kLanguageCount) return languageId - 1;
    if (languageId != 0) return kEnglishIndex;
    // Only the language is compared, not script or country, so every Chinese system locale gets
    // the CHS row.
    for (int i = 0; i < kLanguageCount; ++i)
        if (kRows[i].language == system) return i;
    return kEnglishIndex;
}

QStringList languageKeys(const Edition& edition) {
    const bool vision = edition.visionShell;
    // Both editions add up to 56: 16 + 8 + 13 + 3 + 16 with the vision shell, 16 + 7 + 13 + 3 + 17
    // without.
    return numbered("W", 16) + numbered("T", vision ? 8 : 7) + numbered("C", 13) + numbered("CW", 3) +
           numbered("M", vision ? 16 : 17);
}

QString languageSection(const QString& key) {
    // Must precede the switch, where "CW1" would be taken for a "C" key.
    if (key.startsWith(QLatin1String("CW"))) return QStringLiteral("CALIBRATION WINDOW");
    switch (key.isEmpty() ? 0 : key.front().unicode()) {
    case 'T':
        return QStringLiteral("TRAY ICON MENU");
    case 'W':
        return QStringLiteral("START WIZARD");
    case 'C':
        return QStringLiteral("CONFIGURATION");
    default:
        return QStringLiteral("MESSAGEBOX");
    }
}

QString LanguageTexts::fileFor(const QString& folder, const QString& code) {
    if (folder.isEmpty()) return QString();
    // Tried in this order; the first file found wins.
    for (const QString& c : {code, QStringLiteral("ENG"), QString::fromLatin1(kRows[kEnglishIndex].code)}) {
        const QString file = FindPathNoCase(folder, c + QStringLiteral(".lng"));
        if (!file.isEmpty()) return file;
    }
    return QString();
}

void LanguageTexts::load(const Edition& edition, const QString& file) {
    texts_.clear();
    const TIniFile ini(file); // a missing file reads as empty
    TIniStringForm form;
    form.maxLength = 1023;
    // Missing keys are stored as empty texts here, so the built-in messages have to be filled in
    // afterwards.
    for (const QString& key : languageKeys(edition))
        texts_.insert(key, ini.ReadString(languageSection(key), key, QString(), form));
    // The few messages the program can show in English when its language file lacks them.
    const QStringList defaults = {
        QStringLiteral(
            "Due to changing of model-selection, Lucetra Pen is not available. Will you proceed ?"),
        QStringLiteral(
            "Due to changing of option-selection, Lucetra Pen is not available. Will you proceed ?"),
        QStringLiteral("The setting was changed. Will you proceed for calibration?"),
        QStringLiteral("Version supporting multi writing does not support dual-display mode.")};
    const int first = edition.visionShell ? 1 : 0; // the vision edition has no model question
    for (int i = first; i < defaults.size(); ++i) {
        // The messages start at M9 in both editions: without the vision shell they fill M9 to M12,
        // with it the last three fill M9 to M11.
        const QString key = QStringLiteral("M%1").arg(9 + i - first);
        // Tests for the key, not for its text, so a key left blank in the file stays blank.
        if (!ini.ValueExists(QStringLiteral("MESSAGEBOX"), key)) texts_.insert(key, defaults[i]);
    }
}

} // namespace vx::p1
