// The presets behind the profile indexes and the fitting of a screen into them.
#include "screenrec/presets.h"

#include <gtest/gtest.h>

#include <string>

using framecast::FitFrameSize;
using framecast::PresetForIndex;

TEST(Presets, ProfileIndexUsesItsLow16Bits) {
    struct TCase {
        int32_t Index;
        const char* Name; // null: no preset
    } cases[] = {
        {0, "High"},       {1, "Medium"},     {2, "Low"},       {3, nullptr},        {-1, nullptr},
        {0xFFFF, nullptr}, {0x10000, "High"}, {0x10002, "Low"}, {INT32_MIN, "High"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        const auto* preset = PresetForIndex(c.Index);
        if (!c.Name) {
            EXPECT_EQ(preset, nullptr);
        } else {
            ASSERT_NE(preset, nullptr);
            EXPECT_EQ(std::string(preset->Name), c.Name);
        }
    }
}

TEST(Presets, ScreenIsFittedIntoThePresetBoxWithEvenSides) {
    struct TCase {
        int W, H, MaxW, MaxH;
        int ExpectW, ExpectH;
    } cases[] = {
        {1280, 720, 1920, 1080, 1280, 720},   // fits: unchanged
        {1920, 1080, 1920, 1080, 1920, 1080}, // exactly the box
        {2560, 1440, 1920, 1080, 1920, 1080}, // same aspect, scaled down
        {3840, 1200, 1920, 1080, 1920, 600},  // wide: width decides
        {1080, 1920, 1920, 1080, 606, 1080},  // portrait: height decides, 607 made even
        {1366, 768, 1280, 720, 1280, 718},    // 719.6 down to even
        {1279, 719, 1920, 1080, 1278, 718},   // odd screen sides
        {1, 1, 1920, 1080, 2, 2},             // never below 2 x 2
        {0, 720, 1920, 1080, 0, 0},           // no picture at all
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        const auto size = FitFrameSize(c.W, c.H, c.MaxW, c.MaxH);
        EXPECT_EQ(size.Width, c.ExpectW);
        EXPECT_EQ(size.Height, c.ExpectH);
    }
}
