/*
 * Picks the interface language and keeps its texts in one program-wide table. load turns the
 * settings value or the system locale into a list index, finds the matching file, fills a fresh
 * set of tables and then replaces the old set in one move. The getters only read that set and
 * return copies, with an empty string for an index outside the table. Nothing here locks, so load
 * has to finish before other threads ask for texts.
 */
#include "pointer2/lang/language_tables.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"

#include <QFileInfo>

#include <array>
#include <mutex>

namespace vx::p2 {

namespace {

struct Language {
    QLocale::Language language;
    const char* file;
};

// In list order; the index is what the settings keep (plus one).
constexpr Language kLanguages[LanguageTables::kLanguageCount] = {
    {QLocale::Arabic, "ARA.lng"},     {QLocale::Bulgarian, "BUL.lng"},       {QLocale::Chinese, "CHS.lng"},
    {QLocale::Chinese, "CHT.lng"},    {QLocale::Czech, "CES.lng"},           {QLocale::Danish, "DAN.lng"},
    {QLocale::English, "ENU.lng"},    {QLocale::Persian, "FAR.lng"},         {QLocale::Finnish, "FIN.lng"},
    {QLocale::French, "FRA.lng"},     {QLocale::German, "DEU.lng"},          {QLocale::Indonesian, "IND.lng"},
    {QLocale::Italian, "ITA.lng"},    {QLocale::Japanese, "JPN.lng"},        {QLocale::Korean, "KOR.lng"},
    {QLocale::Lithuanian, "LTU.lng"}, {QLocale::NorwegianBokmal, "NOR.lng"}, {QLocale::Polish, "PLK.lng"},
    {QLocale::Portuguese, "PTB.lng"}, {QLocale::Romanian, "ROM.lng"},        {QLocale::Russian, "RUS.lng"},
    {QLocale::Spanish, "ESN.lng"},    {QLocale::Swedish, "SWE.lng"},
};

// Positions in kLanguages. Reordering or inserting rows there means changing these and kEnglish
// too, and it shifts the meaning of numbers already saved in settings.
constexpr int kSimplifiedChinese = 2, kTraditionalChinese = 3, kArabic = 0, kFarsi = 7;

// The program-wide tables.
struct Tables {
    // The array sizes also decide how many keys readKeys asks for, so a new text needs a larger
    // array here.
    std::array<QString, 11> tray;
    std::array<QString, 3> calib;
    std::array<QString, 28> config;
    std::array<QString, 20> message;
    QString update;
    std::array<QString, LanguageTables::kLanguageCount> names;
    // Until load has run, the index says English while the texts are still empty.
    int index = LanguageTables::kEnglish;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Keys count from 1 and slots from 0, so T1 lands in tray[0]. A missing key leaves its slot empty
// without moving the others.
template <size_t N>
void readKeys(const TIniFile& ini, const char* section, const char* prefix, std::array<QString, N>& out) {
    for (size_t i = 0; i < N; ++i)
        out[i] =
            ini.ReadString(QLatin1String(section), QLatin1String(prefix) + QString::number(i + 1), QString());
}

// The range is tested while the index is still signed; after the cast, -1 would be a huge
// position.
template <size_t N> QString at(const std::array<QString, N>& table, int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<size_t>(index)] : QString();
}

} // namespace

// Chinese is decided first because it is in the list twice, and the search below would stop at the
// simplified entry every time.
int LanguageTables::indexForLocale(const QLocale& locale) {
    if (locale.language() == QLocale::Chinese) {
        // Taiwan and Hong Kong use the traditional characters; so does any locale that
        // names the traditional script (Macau, zh-Hant-...).
        const QString name = locale.bcp47Name();
        const bool traditional = name == QLatin1String("zh-TW") || name == QLatin1String("zh-HK") ||
                                 locale.territory() == QLocale::Taiwan ||
                                 locale.territory() == QLocale::HongKong ||
                                 locale.script() == QLocale::TraditionalChineseScript;
        return traditional ? kTraditionalChinese : kSimplifiedChinese;
    }
    // Only the language is compared, so a Portuguese locale gets PTB.lng whatever its country.
    for (int i = 0; i < kLanguageCount; ++i)
        if (kLanguages[i].language == locale.language()) return i;
    return kEnglish;
}

QString LanguageTables::fileName(int index) {
    if (index < 0 || index >= kLanguageCount) return QString();
    return QLatin1String(kLanguages[index].file);
}

void LanguageTables::load(int languageId) {
    // A languageId of 7 gives index 6, English; 0, negative numbers and 24 or more go to the
    // locale.
    int index =
        languageId > 0 && languageId - 1 < kLanguageCount ? languageId - 1 : indexForLocale(QLocale());
    // The programs of the suite share one folder; the pointer program's language files (the same
    // file names as the whiteboard's, with other sections) live in a folder of their own inside
    // the language folder.
    const QString all = FindPathNoCase(ProgramFolder(), QStringLiteral("language"));
    const QString folder = all.isEmpty() ? QString() : FindPathNoCase(all, QStringLiteral("Lucetra2"));
    QString file = folder.isEmpty() ? QString() : FindPathNoCase(folder, fileName(index));
    if (file.isEmpty()) {
        // The English file is the only fallback, and it is not looked for again.
        index = kEnglish;
        file = folder.isEmpty() ? QString() : FindPathNoCase(folder, fileName(kEnglish));
    }

    // Starting from empty tables keeps texts of an earlier language from showing through where the
    // new file has gaps.
    Tables t;
    t.index = index;
    const TIniFile texts(file); // a missing file gives empty texts
    readKeys(texts, "TRAY ICON MENU", "T", t.tray);
    readKeys(texts, "CONFIGURATION", "C", t.config);
    readKeys(texts, "CALIBRATION WINDOW", "CW", t.calib);
    readKeys(texts, "MESSAGEBOX", "M", t.message);
    t.update = texts.ReadString(QStringLiteral("Upkeeper"), QStringLiteral("2107"), QString());
    // The language names come from a file of their own, so the list reads the same whichever
    // language is loaded.
    const QString indexFile =
        folder.isEmpty() ? QString() : FindPathNoCase(folder, QStringLiteral("LangIndex.lng"));
    const TIniFile names(indexFile);
    readKeys(names, "Language", "L", t.names);
    tables() = std::move(t);
}

QString LanguageTables::trayText(int index) {
    return at(tables().tray, index);
}
QString LanguageTables::calibText(int index) {
    return at(tables().calib, index);
}
QString LanguageTables::configText(int index) {
    return at(tables().config, index);
}
QString LanguageTables::messageText(int index) {
    return at(tables().message, index);
}
QString LanguageTables::updateText(int index) {
    return index == 0 ? tables().update : QString();
}
QString LanguageTables::languageName(int index) {
    return at(tables().names, index);
}
int LanguageTables::currentIndex() {
    return tables().index;
}
bool LanguageTables::isRightToLeft() {
    return tables().index == kArabic || tables().index == kFarsi;
}

} // namespace vx::p2
