// The registry of windows that other programs can find: one small file per window in the
// per-user message folder, written atomically, read by every program of the user.
#pragma once

#include "platform/winmsg/messages.h"

#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace vx::msg {

// One registered window as other programs see it.
struct WindowEntry {
    HWND handle = 0;
    QString className;
    QString title;
    bool visible = true;
    pid_t pid = 0;
    uint64_t startTime = 0; // of the owning process, see ProcessStartTime
    QString socketName;     // the owner's socket: a plain file name inside the message folder
    int64_t registered = 0; // nanoseconds since the epoch; the newest match wins a find
};

// Writes a new entry; false when its handle is taken (or the folder is unusable).
bool CreateWindowEntry(const QString& folder, const WindowEntry& entry);
// Replaces the entry of the same handle (title or visibility changed).
bool ReplaceWindowEntry(const QString& folder, const WindowEntry& entry);
void RemoveWindowEntry(const QString& folder, HWND handle);
// Whether an entry file of the handle is there, without reading it (cheap enough for each post).
bool WindowEntryExists(const QString& folder, HWND handle);

// The entry of a live window; entries of programs that ended are removed on the way.
std::optional<WindowEntry> ReadWindowEntry(const QString& folder, HWND handle);
// Every live window, newest first; entries of programs that ended are removed on the way.
QList<WindowEntry> LiveWindows(const QString& folder);
// A program whose socket refuses is gone: its entries and its socket file are removed.
void ForgetPeer(const QString& folder, const QString& socketName);

// True for a name the layer itself gives a socket ("p<pid>-<hex>.sock").
bool IsSocketName(const QString& name);

// The newest live window whose class and title match (case-insensitive; an empty one matches
// any), optionally only a visible one; 0 when there is none.
HWND FindWindow(const QString& className, const QString& title = {}, bool visibleOnly = false);
// Every live window of the user, newest first.
QList<WindowEntry> ListWindows();

} // namespace vx::msg
