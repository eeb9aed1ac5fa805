/*
 * Folds Windows language identifiers onto the ones the player supports: Arabic by arithmetic, the
 * others through a table, and what is left onto 1033. ChooseLanguageId first picks the setting or
 * the system's identifier and folds afterwards, so both sources go through the same rule.
 */
#include "player/shell/player_language.h"

#include "whiteboard/documents/lang_tables.h"

#include <QLocale>

#include <algorithm>
#include <initializer_list>

namespace {
struct TFold {
    int Target;
    std::initializer_list<int> From;
};
} // namespace

int FoldPlayerLanguageId(int Id) {
    // Every Arabic identifier: the primary language 0x01 with any sublanguage 1 to 16.
    if (Id >= 1025 && Id <= 16385 && (Id - 1025) % 1024 == 0) return 1025;
    // Each target stands in its own list, so folding a result again changes nothing. For example
    // 4103 gives 1031, while 1043 is in no list and gives 1033.
    static const TFold folds[] = {
        {1026, {1026}},
        {1028, {1028, 3076, 5124}},
        {1029, {1029}},
        {1030, {1030}},
        {1031, {1031, 2055, 3079, 4103, 5127}},
        {3082, {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250, 11274,
                12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490, 21514}},
        {1035, {1035}},
        {1036, {1036, 2060, 3084, 4108, 5132, 6156}},
        {1040, {1040, 2064}},
        {1041, {1041}},
        {1042, {1042}},
        {2068, {1044, 2068}},
        {1045, {1045}},
        {1046, {1046, 2070}},
        {1048, {1048}},
        {1049, {1049}},
        {1053, {1053, 2077}},
        {1057, {1057}},
        {1063, {1063}},
        {1065, {1065}},
        {1066, {1066}},
        {1104, {1104, 2128}},
        {2052, {2052, 4100}},
    };
    for (const TFold& f : folds)
        if (std::find(f.From.begin(), f.From.end(), Id) != f.From.end()) return f.Target;
    return 1033;
}

int ChooseLanguageId(int Setting, int SystemDefault) {
    // A setting that is not supported becomes 1033; it does not fall back to the system's
    // language.
    return FoldPlayerLanguageId(Setting != 0 ? Setting : SystemDefault);
}

int SystemLanguageId() {
    // Not folded yet; ChooseLanguageId does that.
    return LanguageIdForLocale(QLocale::system());
}
