// The player's keyboard table: which command a key or a typed character stands for on the main
// window and on the full-monitor windows, and the seek an arrow key makes.
#pragma once

#include <QString>

#include <Qt>

enum class TPlayerKey {
    None,
    PlayPause,
    SeekBack,
    SeekForward,
    VolumeUp,
    VolumeDown,
    Open,
    CloseMain,
    Options,
    ShowNotes,
    ShowBookmarks,
    ShowRecent,
    Stop,
    Swap,
    SelStart,
    SelEnd,
    SelClear,
    Mute,
    CloseFullScreen,
};

// Which window's table applies.
enum class TKeyTable { Main, ControlBar, FullScreen };

// A pressed key (Qt key code and the whole modifier set) with the text it types.
TPlayerKey KeyDownCommand(TKeyTable Table, int Key, Qt::KeyboardModifiers Mods);
// A typed character (compared in upper case).
TPlayerKey KeyPressCommand(TKeyTable Table, const QString& Text);

// The step of an arrow-key seek in seconds: Ctrl alone, Shift alone, anything else.
struct TJumpTimes {
    int JumpTime = 10;
    int CtrlJumpTime = 60;
    int ShiftJumpTime = 300;
};
int JumpStep(const TJumpTimes& T, Qt::KeyboardModifiers Mods);

// Where an arrow-key seek goes from Value on a seek bar of Maximum: back stops at 0; forward
// is refused (false) when the step does not fit before the end.
bool ArrowSeekTarget(bool Forward, double Value, double Maximum, int Step, double& Target);
