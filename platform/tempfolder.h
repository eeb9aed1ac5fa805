// The user's private folders: the temporary folder under which every work folder is made, and
// the one rule by which every private folder of the suite is chosen.
#pragma once

#include <QString>

namespace vx {

// The private folder `name` of this user, created with mode 0700 when missing. Tried in turn:
// "$XDG_RUNTIME_DIR/<name>" (only when that folder is this user's and nobody else may write in it),
// "<temp>/<name>-<uid>" and "<cache>/<name>-<host>" (the user's cache folder, one per machine as
// a home may be shared). A candidate is used only when it is a real folder (not a link) owned by
// this user with mode 0700: one that another user made first, or that is open to others, may hold
// what they put there and is passed over. Empty when no candidate is fit. No trailing "/".
QString PrivateFolder(const QString& name);

// The private folder `path` (plain names joined by "/", e.g. "vantorix/recordings") in the
// user's state folder ("$XDG_STATE_HOME", else "~/.local/state"), which is on disk: what it holds
// survives a log-out and a power cut, unlike the runtime folder. Every level is made and checked
// as PrivateFolder's are (a real folder of this user, mode 0700); the state folder itself must be
// this user's and closed to others. Empty when that cannot be had. No trailing "/".
QString PrivateStateFolder(const QString& path);

// PrivateFolder("vantorix") with a trailing "/"; empty when there is none.
QString PrivateTempFolder();

// True when `path` names `folder` itself or something inside it (after resolving "." and "..").
bool IsInsideFolder(const QString& path, const QString& folder);

} // namespace vx
