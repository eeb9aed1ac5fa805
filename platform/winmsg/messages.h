// Window-message numbers and the integer types that travel with a message.
#pragma once

#include <cstdint>
#include <functional>

namespace vx::msg {

// A window handle is a non-zero 31-bit number, unique among the live windows of the user, so it
// fits the low half of a wParam and survives a round trip through a signed 32-bit field.
using HWND = uint32_t;
using UINT = uint32_t;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

// System messages the programs name.
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_TOUCH = 0x0240;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Clock ticks a timer thread posts to its own program's window.
inline constexpr UINT WM_REC_TICK = WM_USER + 100;        // 1124, recording clock and old-lesson play clock
inline constexpr UINT WM_PLAY_TICK_SLOT0 = WM_USER + 200; // 1224..1227, play clock of input slot 0..3

// The lesson player tells the board that it closed (posted).
inline constexpr UINT WM_PLAYER_CLOSED = WM_USER + 103; // 1127
// The lesson player's own messages to its main window.
inline constexpr UINT WM_PLAYER_STOP = WM_USER + 102;              // 1126, end of the media: stop
inline constexpr UINT WM_PLAYER_OPEN_POSTED = WM_USER + 104;       // 1128, open the handed-over lesson
inline constexpr UINT WM_PLAYER_UPDATE_ACCEPTED = WM_USER + 105;   // 1129, close for the accepted update
inline constexpr UINT WM_PLAYER_MUTE_ON = WM_USER + 106;           // 1130, show the muted face
inline constexpr UINT WM_PLAYER_MUTE_OFF = WM_USER + 107;          // 1131, show the unmuted face
inline constexpr UINT WM_PLAYER_SERVER_LIST_READY = WM_USER + 108; // 1132, check the chosen server
// Sent to the board by nobody any more; the board accepts and ignores it.
inline constexpr UINT WM_BOARD_IGNORED = WM_USER + 107; // 1131
// The update check tells the board that the user accepted an update (sent).
inline constexpr UINT WM_UPDATE_ACCEPTED = WM_USER + 110; // 1134
// The update thread tells the board that the server list was refreshed.
inline constexpr UINT WM_SERVER_LIST_READY = WM_USER + 113; // 1137
// A console converter reached a page: lParam = the page number.
inline constexpr UINT WM_STEP_PROGRESS = WM_USER + 135; // 1159

// Hook-library mouse events delivered to the desktop tool bar.
inline constexpr UINT WM_HOOK_MOUSE_DOWN = 0x0468; // 1128
inline constexpr UINT WM_HOOK_MOUSE_MOVE = 0x0469; // 1129
inline constexpr UINT WM_HOOK_MOUSE_UP = 0x046A;   // 1130

// Pen contacts posted by the pointer programs: contact 0 has its own number, contacts 1..9
// follow WM_USER+114. wParam = x << 16 | y (screen position), lParam = one of the actions below.
inline constexpr UINT WM_POINTER_PEN0 = WM_USER + 126; // 1150
inline constexpr UINT WM_POINTER_PEN1 = WM_USER + 115; // 1139
inline constexpr UINT WM_POINTER_PEN9 = WM_USER + 123; // 1147
inline constexpr UINT PointerPenMessage(int contact) {
    return contact == 0 ? WM_POINTER_PEN0 : WM_USER + 114 + static_cast<UINT>(contact);
}
// The contact (0..9) a pen message stands for, or -1 when it is no pen message.
inline constexpr int PointerPenContact(UINT message) {
    if (message == WM_POINTER_PEN0) return 0;
    if (message >= WM_POINTER_PEN1 && message <= WM_POINTER_PEN9)
        return static_cast<int>(message - WM_USER - 114);
    return -1;
}
inline constexpr WPARAM PackScreenPoint(uint16_t x, uint16_t y) {
    return (WPARAM{x} << 16) | y;
}
inline constexpr uint16_t ScreenPointX(WPARAM w) {
    return static_cast<uint16_t>((w >> 16) & 0xFFFF);
}
inline constexpr uint16_t ScreenPointY(WPARAM w) {
    return static_cast<uint16_t>(w & 0xFFFF);
}

inline constexpr LPARAM PEN_ACTION_MOVE = 10;
inline constexpr LPARAM PEN_ACTION_RIGHT_CLICK = 30;
inline constexpr LPARAM PEN_ACTION_DOWN = 50;
inline constexpr LPARAM PEN_ACTION_UP = 60;
inline constexpr LPARAM PEN_ACTION_CLICK = 70;

// Pointer-pen state: the first two set the board's pointer-pen flag, the last two clear it.
inline constexpr UINT WM_POINTER_PEN_ON = WM_USER + 127;   // 1151
inline constexpr UINT WM_POINTER_PEN_ON2 = WM_USER + 129;  // 1153
inline constexpr UINT WM_POINTER_PEN_OFF = WM_USER + 131;  // 1155
inline constexpr UINT WM_POINTER_PEN_OFF2 = WM_USER + 133; // 1157

// One point of an outside gesture path, wParam = x << 16 | y.
inline constexpr UINT WM_GESTURE_POINT = WM_USER + 130; // 1154

// Handshake between the board, its desktop tool bar and the second-generation pointer program.
inline constexpr UINT WM_POINTER_REGISTER = WM_USER + 1000;  // 2024
inline constexpr UINT WM_INTELLIGENT_STYLE = WM_USER + 1001; // 2025
inline constexpr UINT WM_CLOSE_REQUEST = WM_USER + 1002;     // 2026

// Private messages of the first-generation pointer programs' main dialog (posted to itself by
// its tray icon and its tracking engine).
inline constexpr UINT WM_P1_TRAY_NOTIFY = WM_USER + 10001;        // 11025, tray icon callback
inline constexpr UINT WM_P1_RECALIBRATE = WM_USER + 10008;        // 11032, calibrate the next camera
inline constexpr UINT WM_P1_RECALIBRATE_VISION = WM_USER + 10009; // 11033, the same in the vision edition
inline constexpr UINT WM_P1_START_TRACKING = WM_USER + 10011;     // 11035, calibration over: track again
inline constexpr UINT WM_P1_SHOW_CURSOR = WM_USER + 10014;        // 11038, calibration over: cursor back

// Key actions of the keyboard hook library; 3049 is the release that passes the remembered one on.
inline constexpr UINT KEY_ACTION_FIRST = 3038;
inline constexpr UINT KEY_ACTION_RELEASE = 3049;
inline constexpr UINT KEY_ACTION_ALIGNMENT = 3050;
inline constexpr UINT KEY_ACTION_LAST = 3051;
inline constexpr bool IsKeyAction(UINT message) {
    return message >= KEY_ACTION_FIRST && message <= KEY_ACTION_LAST;
}

// WM_COPYDATA codes (dwData) between the programs.
inline constexpr uint64_t COPYDATA_PLAYER_OPEN = 0;     // a second player start hands over its lesson
inline constexpr uint64_t COPYDATA_OPEN_PROJECT = 1;    // a second board start hands over its project
inline constexpr uint64_t COPYDATA_PRINTED_FILE = 2;    // the printed TIFF file for the import window
inline constexpr uint64_t COPYDATA_PRINT_JOB_BEGUN = 3; // a print job to the virtual printer began

// The window classes and title the programs look for.
inline constexpr const char* CLASS_CANVAS = "TfrmCanvas";
inline constexpr const char* CLASS_TIFF_IMPORT = "TfrmTiffImport";
inline constexpr const char* CLASS_PLAYER_MAIN = "TfrmPlayerMain";
inline constexpr const char* CLASS_MULTI_TOLVAR = "TfrmMultiTolvar";
inline constexpr const char* CLASS_APP_MAIN = "TfrmAppMain";
inline constexpr const char* TITLE_LUCETRA2 = "Lucetra 2";

// A window's message handler inside one program: (message, wParam, lParam) -> result. Messages
// between a program's own windows are direct calls of this shape; only messages between programs
// cross a socket.
using TWindowMessageHandler = std::function<intptr_t(uint32_t Msg, uintptr_t WParam, intptr_t LParam)>;

} // namespace vx::msg
