// The keyboard tables of the main window and the full-monitor windows, and the arrow seeks.
#include "player/shell/player_keys.h"

#include <gtest/gtest.h>

namespace {

// The rows pin where modifiers count. An arrow with Ctrl or Shift is still a seek, as those only
// choose its length, while F4 closes with Alt alone: adding Shift or dropping Alt gives None.
// Escape acts only in the full-screen table.
TEST(PlayerKeys, KeyDownTables) {
    struct Case {
        TKeyTable table;
        int key;
        Qt::KeyboardModifiers mods;
        TPlayerKey want;
    };
    const Case cases[] = {
        {TKeyTable::Main, Qt::Key_Space, Qt::NoModifier, TPlayerKey::PlayPause},
        {TKeyTable::Main, Qt::Key_Left, Qt::ControlModifier, TPlayerKey::SeekBack},
        {TKeyTable::Main, Qt::Key_Right, Qt::NoModifier, TPlayerKey::SeekForward},
        {TKeyTable::Main, Qt::Key_Up, Qt::NoModifier, TPlayerKey::VolumeUp},
        {TKeyTable::Main, Qt::Key_Down, Qt::NoModifier, TPlayerKey::VolumeDown},
        {TKeyTable::Main, Qt::Key_F2, Qt::NoModifier, TPlayerKey::Open},
        {TKeyTable::Main, Qt::Key_F4, Qt::AltModifier, TPlayerKey::CloseMain},
        {TKeyTable::Main, Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier, TPlayerKey::None},
        {TKeyTable::Main, Qt::Key_F4, Qt::NoModifier, TPlayerKey::None},
        {TKeyTable::Main, Qt::Key_F5, Qt::NoModifier, TPlayerKey::Options},
        {TKeyTable::Main, Qt::Key_F6, Qt::NoModifier, TPlayerKey::ShowNotes},
        {TKeyTable::Main, Qt::Key_F7, Qt::NoModifier, TPlayerKey::ShowBookmarks},
        {TKeyTable::Main, Qt::Key_F8, Qt::NoModifier, TPlayerKey::ShowRecent},
        {TKeyTable::Main, Qt::Key_Escape, Qt::NoModifier, TPlayerKey::None},
        {TKeyTable::FullScreen, Qt::Key_Escape, Qt::NoModifier, TPlayerKey::CloseFullScreen},
        {TKeyTable::ControlBar, Qt::Key_Escape, Qt::NoModifier, TPlayerKey::None},
        {TKeyTable::ControlBar, Qt::Key_F2, Qt::NoModifier, TPlayerKey::None},
        {TKeyTable::FullScreen, Qt::Key_Left, Qt::ShiftModifier, TPlayerKey::SeekBack},
    };
    // Hex matches how Qt::Key values are written, so a failing row can be looked up: F4 prints as
    // 1000033.
    for (const Case& c : cases)
        EXPECT_EQ(KeyDownCommand(c.table, c.key, c.mods), c.want) << "key " << std::hex << c.key;
}

// Lookup goes by the typed text, not the key code, so Shift or Caps Lock must not change the
// command. Keys that type nothing arrive as empty text and must give None.
TEST(PlayerKeys, TypedCharactersInEitherCase) {
    struct Case {
        TKeyTable table;
        const char* text;
        TPlayerKey want;
    };
    const Case cases[] = {
        {TKeyTable::Main, "s", TPlayerKey::Stop},
        {TKeyTable::Main, "S", TPlayerKey::Stop},
        {TKeyTable::Main, "c", TPlayerKey::Swap},
        {TKeyTable::ControlBar, "c", TPlayerKey::None},
        {TKeyTable::Main, "[", TPlayerKey::SelStart},
        {TKeyTable::FullScreen, "]", TPlayerKey::SelEnd},
        {TKeyTable::ControlBar, "\\", TPlayerKey::SelClear},
        {TKeyTable::Main, "m", TPlayerKey::Mute},
        {TKeyTable::Main, "x", TPlayerKey::None},
        {TKeyTable::Main, "", TPlayerKey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPressCommand(c.table, QString::fromLatin1(c.text)), c.want) << c.text;
}

TEST(PlayerKeys, StepsCompareTheWholeModifierSet) {
    // In the order plain, Ctrl, Shift, as the steps below show.
    const TJumpTimes t{10, 60, 300};
    EXPECT_EQ(JumpStep(t, Qt::NoModifier), 10);
    EXPECT_EQ(JumpStep(t, Qt::ControlModifier), 60);
    EXPECT_EQ(JumpStep(t, Qt::ShiftModifier), 300);
    // Ctrl and Shift together equal neither single modifier, so the plain step applies.
    EXPECT_EQ(JumpStep(t, Qt::ControlModifier | Qt::ShiftModifier), 10);
    // Qt adds the keypad flag to keys of the numeric pad; it must be left out of the comparison,
    // or Shift there would jump 10 instead of 300.
    EXPECT_EQ(JumpStep(t, Qt::ShiftModifier | Qt::KeypadModifier), 300);
}

// The two directions differ on purpose: back from 5 s by 10 s is cut to 0, while a forward jump
// that does not fit is refused whole, not shortened to the end.
TEST(PlayerKeys, ArrowSeeksStopAtTheStartAndRefusePastTheEnd) {
    double to = -1;
    EXPECT_TRUE(ArrowSeekTarget(false, 5, 600, 10, to));
    EXPECT_EQ(to, 0.0);
    EXPECT_TRUE(ArrowSeekTarget(false, 50, 600, 10, to));
    EXPECT_EQ(to, 40.0);
    // Reset to a value no seek yields, so the check after the refusal proves that the target was
    // left untouched.
    to = -1;
    EXPECT_FALSE(ArrowSeekTarget(true, 400, 600, 300, to)); // fewer than 300 s remain
    EXPECT_EQ(to, -1.0);
    EXPECT_TRUE(ArrowSeekTarget(true, 300, 600, 300, to)); // exactly fits
    EXPECT_EQ(to, 600.0);
    // 595 + 10 is 605, past 600, so even a short step is refused near the end.
    EXPECT_FALSE(ArrowSeekTarget(true, 595, 600, 10, to));
}

} // namespace
