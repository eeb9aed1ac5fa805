/*
 * Answers questions about numeric language identifiers from constant tables: which language file
 * to read, which main identifier stands for a variant, which font to use and what the language
 * menu holds. The rows of kFileRows group the identifiers that share a file; LanguageFileCode,
 * FoldLanguageId and the test for English all search them through RowOf. LanguageIdForLocale works
 * from its own table and turns a system locale into such an identifier. Unknown input ends in
 * English: file ENU or identifier 1033.
 */
#include "whiteboard/documents/lang_tables.h"

#include <algorithm>
#include <initializer_list>

namespace {

// One language file with the identifiers that use it. These are Windows language identifiers: the
// low ten bits give the language and the rest the variant, so 1031 and 2055 (1031 + 1024) are both
// German. The order matters, because FoldLanguageId returns the first identifier of a row unless
// it has a special case for the code.
struct TFileRow {
    const char* Code;
    std::initializer_list<int> Ids;
};

// Language file per identifier; every identifier not listed reads ENU.
const TFileRow kFileRows[] = {
    {"ARA",
     {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385}},
    {"BGR", {1026}},
    {"CHT", {1028, 3076, 5124}},
    {"CSY", {1029}},
    {"DAN", {1030}},
    {"DEU", {1031, 2055, 3079, 4103, 5127}},
    {"ENU",
     {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321, 16393, 17417, 18441,
      1043, 2067}},
    {"ESN", {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250, 11274,
             12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490, 21514}},
    {"FIN", {1035}},
    {"FRA", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"ITA", {1040, 2064}},
    {"JPN", {1041}},
    {"KOR", {1042}},
    {"NON", {1044, 2068}},
    {"PLK", {1045}},
    {"PTB", {1046, 2070}},
    {"ROM", {1048}},
    {"RUS", {1049}},
    {"SVE", {1053, 2077}},
    {"IND", {1057}},
    {"LTH", {1063}},
    {"FAR", {1065}},
    {"VIT", {1066}},
    {"MNN", {1104, 2128}},
    {"CHS", {2052, 4100}},
};

// Returns a pointer into the constant table, or null for an identifier in no row. Callers must
// handle null; LanguageFileCode and FoldLanguageId turn it into English.
const TFileRow* RowOf(int id) {
    for (const TFileRow& row : kFileRows)
        if (std::find(row.Ids.begin(), row.Ids.end(), id) != row.Ids.end()) return &row;
    return nullptr;
}

// The English identifiers of the ENU row (Dutch shares the row but not the font).
bool IsEnglishId(int id) {
    // Comparing the row pointers is enough, as each row exists once. An unlisted identifier gives
    // null, which differs from the row of 1033, so it does not count as English although it reads
    // the ENU file.
    return id != 1043 && id != 2067 && RowOf(id) == RowOf(1033);
}

// Go by the identifier, not by the item name: mnuCHI stands for 2052, whose file is CHS, and
// mnuNLD for 1043, whose file is ENU.
const TLanguageMenuItem kMenu[] = {
    {"mnuKOR", "한국어", 1042, true},    {"mnuENU", "English", 1033, true},
    {"mnuJPN", "日本語", 1041, true},    {"mnuFRA", "français", 1036, true},
    {"mnuDEU", "Deutsch", 1031, true},   {"mnuITA", "italiano", 1040, true},
    {"mnuPTB", "português", 1046, true}, {"mnuCHI", "简体中文 ", 2052, true},
    {"mnuESN", "español", 3082, true},   {"mnuRUS", "русский", 1049, true},
    {"mnuDAN", "dansk", 1030, true},     {"mnuIND", "Indonesia", 1057, true},
    {"mnuBGR", "български", 1026, true}, {"mnuPLK", "polski", 1045, true},
    {"mnuFAR", "فارسی", 1065, true},     {"mnuLTH", "Lietuvos", 1063, true},
    {"mnuMNN", "Монгол", 1104, true},    {"mnuVIT", "Việt", 1066, true},
    {"mnuCHT", "繁體中文 ", 1028, true}, {"mnuSVE", "Svenska", 1053, true},
    {"mnuNON", "Norsk", 2068, true},     {"mnuFIN", "Suomi", 1035, true},
    {"mnuCSY", "čeština", 1029, true},   {"mnuARA", "العربية", 1025, true},
    {"mnuROM", "român", 1048, true},     {"mnuNLD", "Nederlands", 1043, false},
};

// One locale and its identifier. Chinese is the only language in the table without an AnyTerritory
// row, so LanguageIdForLocale settles its remaining cases by script.
struct TLocaleId {
    QLocale::Language Language;
    QLocale::Territory Territory; // AnyTerritory: the language's main identifier
    int Id;
};

// Locales of the identifiers of the file table (the Caribbean English and the traditional
// Spanish sort have no locale of their own).
const TLocaleId kLocales[] = {
    {QLocale::Arabic, QLocale::SaudiArabia, 1025},
    {QLocale::Arabic, QLocale::Iraq, 2049},
    {QLocale::Arabic, QLocale::Egypt, 3073},
    {QLocale::Arabic, QLocale::Libya, 4097},
    {QLocale::Arabic, QLocale::Algeria, 5121},
    {QLocale::Arabic, QLocale::Morocco, 6145},
    {QLocale::Arabic, QLocale::Tunisia, 7169},
    {QLocale::Arabic, QLocale::Oman, 8193},
    {QLocale::Arabic, QLocale::Yemen, 9217},
    {QLocale::Arabic, QLocale::Syria, 10241},
    {QLocale::Arabic, QLocale::Jordan, 11265},
    {QLocale::Arabic, QLocale::Lebanon, 12289},
    {QLocale::Arabic, QLocale::Kuwait, 13313},
    {QLocale::Arabic, QLocale::UnitedArabEmirates, 14337},
    {QLocale::Arabic, QLocale::Bahrain, 15361},
    {QLocale::Arabic, QLocale::Qatar, 16385},
    {QLocale::Arabic, QLocale::AnyTerritory, 1025},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 1026},
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::Macao, 5124},
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Czech, QLocale::AnyTerritory, 1029},
    {QLocale::Danish, QLocale::AnyTerritory, 1030},
    {QLocale::German, QLocale::Germany, 1031},
    {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::Luxembourg, 4103},
    {QLocale::German, QLocale::Liechtenstein, 5127},
    {QLocale::German, QLocale::AnyTerritory, 1031},
    {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::NewZealand, 5129},
    {QLocale::English, QLocale::Ireland, 6153},
    {QLocale::English, QLocale::SouthAfrica, 7177},
    {QLocale::English, QLocale::Jamaica, 8201},
    {QLocale::English, QLocale::Belize, 10249},
    {QLocale::English, QLocale::TrinidadAndTobago, 11273},
    {QLocale::English, QLocale::Zimbabwe, 12297},
    {QLocale::English, QLocale::Philippines, 13321},
    {QLocale::English, QLocale::India, 16393},
    {QLocale::English, QLocale::Malaysia, 17417},
    {QLocale::English, QLocale::Singapore, 18441},
    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::Dutch, QLocale::Netherlands, 1043},
    {QLocale::Dutch, QLocale::Belgium, 2067},
    {QLocale::Dutch, QLocale::AnyTerritory, 1043},
    {QLocale::Spanish, QLocale::Spain, 3082},
    {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Spanish, QLocale::Guatemala, 4106},
    {QLocale::Spanish, QLocale::CostaRica, 5130},
    {QLocale::Spanish, QLocale::Panama, 6154},
    {QLocale::Spanish, QLocale::DominicanRepublic, 7178},
    {QLocale::Spanish, QLocale::Venezuela, 8202},
    {QLocale::Spanish, QLocale::Colombia, 9226},
    {QLocale::Spanish, QLocale::Peru, 10250},
    {QLocale::Spanish, QLocale::Argentina, 11274},
    {QLocale::Spanish, QLocale::Ecuador, 12298},
    {QLocale::Spanish, QLocale::Chile, 13322},
    {QLocale::Spanish, QLocale::Uruguay, 14346},
    {QLocale::Spanish, QLocale::Paraguay, 15370},
    {QLocale::Spanish, QLocale::Bolivia, 16394},
    {QLocale::Spanish, QLocale::ElSalvador, 17418},
    {QLocale::Spanish, QLocale::Honduras, 18442},
    {QLocale::Spanish, QLocale::Nicaragua, 19466},
    {QLocale::Spanish, QLocale::PuertoRico, 20490},
    {QLocale::Spanish, QLocale::UnitedStates, 21514},
    {QLocale::Spanish, QLocale::AnyTerritory, 3082},
    {QLocale::Finnish, QLocale::AnyTerritory, 1035},
    {QLocale::French, QLocale::France, 1036},
    {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::French, QLocale::Luxembourg, 5132},
    {QLocale::French, QLocale::Monaco, 6156},
    {QLocale::French, QLocale::AnyTerritory, 1036},
    {QLocale::Italian, QLocale::Switzerland, 2064},
    {QLocale::Italian, QLocale::AnyTerritory, 1040},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
    {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044},
    {QLocale::NorwegianNynorsk, QLocale::AnyTerritory, 2068},
    {QLocale::Polish, QLocale::AnyTerritory, 1045},
    {QLocale::Portuguese, QLocale::Portugal, 2070},
    {QLocale::Portuguese, QLocale::AnyTerritory, 1046},
    {QLocale::Romanian, QLocale::AnyTerritory, 1048},
    {QLocale::Russian, QLocale::AnyTerritory, 1049},
    {QLocale::Swedish, QLocale::Finland, 2077},
    {QLocale::Swedish, QLocale::AnyTerritory, 1053},
    {QLocale::Indonesian, QLocale::AnyTerritory, 1057},
    {QLocale::Lithuanian, QLocale::AnyTerritory, 1063},
    {QLocale::Persian, QLocale::AnyTerritory, 1065},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 1066},
    {QLocale::Mongolian, QLocale::China, 2128},
    {QLocale::Mongolian, QLocale::AnyTerritory, 1104},
};

} // namespace

QString LanguageFileCode(int LanguageId) {
    const TFileRow* row = RowOf(LanguageId);
    return QString::fromLatin1(row ? row->Code : "ENU");
}

// Reduces a variant to one identifier per language, and the result is always one that kMenu lists:
// 2055 becomes 1031, and 4100 becomes 2052.
int FoldLanguageId(int LanguageId) {
    const TFileRow* row = RowOf(LanguageId);
    if (!row) return 1033;
    const QString code = QString::fromLatin1(row->Code);
    // Spanish and Norwegian need their own cases because their rows start with 1034 and 1044,
    // while the menu has 3082 and 2068.
    if (code == u"ESN") return 3082;
    if (code == u"NON") return 2068;
    // Identifier 2128 becomes English here, although LanguageFileCode gives MNN for it.
    if (code == u"MNN") return LanguageId == 1104 ? 1104 : 1033;
    if (code == u"ENU") return 1033; // also Dutch, 1043 and 2067
    // The row cannot be empty, since RowOf found the identifier in it.
    return *row->Ids.begin();
}

// Compares the identifier as given, without folding it. So 2049 gets the last font, while its
// folded form 1025 gets the first. Dutch and unlisted identifiers also end at the last one,
// although their texts come from the ENU file.
TLanguageFont LanguageFontFor(int LanguageId) {
    if (LanguageId == 1025 || LanguageId == 1065) return {"Tahoma", 8, 1, true};
    if (LanguageId == 1041) return {"MS UI Gothic", 9, 128, false};
    if (LanguageId == 2052 || LanguageId == 4100) return {"simsun", 9, 1, false};
    if (LanguageId == 1042 || IsEnglishId(LanguageId)) return {"Tahoma", 8, 0, false};
    return {"Tahoma", 8, 1, false};
}

std::span<const TLanguageMenuItem> LanguageMenuItems() {
    return kMenu;
}

// Looks for a row with both language and territory, then for the language's AnyTerritory row, then
// for English. French in Belgium gives 2060, German in Belgium has no row and gives 1031, and a
// language not in the table gives 1033. The result is not folded, so it may be a variant that the
// menu does not list.
int LanguageIdForLocale(const QLocale& Locale) {
    const QLocale::Language language = Locale.language();
    QLocale::Territory territory = Locale.territory();
    // A Chinese or Mongolian locale without a territory goes by its script.
    if (language == QLocale::Chinese && territory == QLocale::AnyTerritory)
        territory = Locale.script() == QLocale::TraditionalChineseScript ? QLocale::Taiwan : QLocale::China;
    // Unlike the Chinese case above, this also replaces a territory that the locale does name: the
    // traditional script leads to 2128 in any country.
    if (language == QLocale::Mongolian && Locale.script() == QLocale::MongolianScript)
        territory = QLocale::China;
    // Zero means that no general row was found; no identifier in the table is 0.
    int fallback = 0;
    for (const TLocaleId& l : kLocales) {
        if (l.Language != language) continue;
        if (l.Territory == territory) return l.Id;
        // Only remembered, not returned, so an exact territory in a later row can still win. The
        // order of a language's rows therefore does not matter.
        if (l.Territory == QLocale::AnyTerritory) fallback = l.Id;
    }
    if (fallback) return fallback;
    // Reached for Chinese in a territory without a row, where the script decides between the
    // Taiwan and China identifiers.
    if (language == QLocale::Chinese)
        return Locale.script() == QLocale::TraditionalChineseScript ? 1028 : 2052;
    return 1033;
}
