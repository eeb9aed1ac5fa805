/*
 * Maps keys and typed characters to commands and arrow seeks to positions, without any state of
 * its own. KeyDownCommand takes key codes, KeyPressCommand the text a key types; JumpStep gives
 * the step that ArrowSeekTarget can then apply.
 */
#include "player/shell/player_keys.h"

namespace {
Qt::KeyboardModifiers Plain(Qt::KeyboardModifiers Mods) {
    // The keypad flag is no modifier the user pressed.
    return Mods & ~Qt::KeypadModifier;
}
} // namespace

TPlayerKey KeyDownCommand(TKeyTable Table, int Key, Qt::KeyboardModifiers Mods) {
    // These five work in every table and with any modifiers held.
    switch (Key) {
    case Qt::Key_Space:
        return TPlayerKey::PlayPause;
    case Qt::Key_Left:
        return TPlayerKey::SeekBack;
    case Qt::Key_Right:
        return TPlayerKey::SeekForward;
    case Qt::Key_Up:
        return TPlayerKey::VolumeUp;
    case Qt::Key_Down:
        return TPlayerKey::VolumeDown;
    default:
        break;
    }
    if (Table == TKeyTable::FullScreen && Key == Qt::Key_Escape) return TPlayerKey::CloseFullScreen;
    if (Table != TKeyTable::Main) return TPlayerKey::None;
    switch (Key) {
    case Qt::Key_F2:
        return TPlayerKey::Open;
    case Qt::Key_F4:
        // Alt must be the only modifier: Ctrl+Alt+F4 gives None, while the other function keys
        // here ignore modifiers.
        return Plain(Mods) == Qt::AltModifier ? TPlayerKey::CloseMain : TPlayerKey::None;
    case Qt::Key_F5:
        return TPlayerKey::Options;
    case Qt::Key_F6:
        return TPlayerKey::ShowNotes;
    case Qt::Key_F7:
        return TPlayerKey::ShowBookmarks;
    case Qt::Key_F8:
        return TPlayerKey::ShowRecent;
    default:
        return TPlayerKey::None;
    }
}

TPlayerKey KeyPressCommand(TKeyTable Table, const QString& Text) {
    // Empty text and longer sequences are no command.
    if (Text.size() != 1) return TPlayerKey::None;
    switch (Text.at(0).toUpper().unicode()) {
    case 'S':
        return TPlayerKey::Stop;
    case 'C':
        return Table == TKeyTable::Main ? TPlayerKey::Swap : TPlayerKey::None;
    case '[':
        return TPlayerKey::SelStart;
    case ']':
        return TPlayerKey::SelEnd;
    case '\\':
        return TPlayerKey::SelClear;
    case 'M':
        return TPlayerKey::Mute;
    default:
        return TPlayerKey::None;
    }
}

int JumpStep(const TJumpTimes& T, Qt::KeyboardModifiers Mods) {
    const Qt::KeyboardModifiers m = Plain(Mods);
    // Each test is for that modifier alone, so Ctrl+Shift falls through to JumpTime.
    if (m == Qt::ControlModifier) return T.CtrlJumpTime;
    if (m == Qt::ShiftModifier) return T.ShiftJumpTime;
    return T.JumpTime;
}

bool ArrowSeekTarget(bool Forward, double Value, double Maximum, int Step, double& Target) {
    if (Forward) {
        // With Maximum 100 and Step 10, a seek from 90 reaches 100, but one from 95 is refused and
        // leaves Target untouched.
        if (Value > Maximum - Step) return false;
        Target = Value + Step;
        return true;
    }
    // From 4 with Step 10 the target is 0, not -6.
    Target = Step > Value ? 0.0 : Value - Step;
    return true;
}
