// The fold of language identifiers onto the player's languages.
#include "player/shell/player_language.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerLanguage, IdentifiersFoldOntoSupportedLanguages) {
    // An identifier holds the language in its low 10 bits and the sublanguage above them. 12289 is
    // 12 * 1024 + 1, Arabic; 17409 is 17 * 1024 + 1, a sublanguage beyond the Arabic ones, and
    // falls back to English (1033), as 0 does.
    const std::pair<int, int> cases[] = {
        {12289, 1025},                               // Arabic (Lebanon)
        {1025, 1025},  {16385, 1025}, {17409, 1033}, // past the Arabic sublanguages
        {2057, 1033},                                // English (United Kingdom)
        {3076, 1028},  {4100, 2052},  {2052, 2052},  {1034, 3082}, {21514, 3082}, {3079, 1031}, {1044, 2068},
        {2070, 1046},  {2077, 1053},  {2128, 1104},  {6156, 1036}, {2064, 1040},  {1042, 1042}, {0, 1033},
    };
    for (const auto& [id, want] : cases)
        EXPECT_EQ(FoldPlayerLanguageId(id), want) << id;
}

// A setting of 0 leaves the choice to the system; either source is folded, so 2055 becomes 1031.
TEST(PlayerLanguage, TheSettingWinsOverTheSystem) {
    EXPECT_EQ(ChooseLanguageId(0, 12289), 1025);
    EXPECT_EQ(ChooseLanguageId(0, 2057), 1033);
    EXPECT_EQ(ChooseLanguageId(1041, 12289), 1041);
    EXPECT_EQ(ChooseLanguageId(2055, 1033), 1031);
}

} // namespace
