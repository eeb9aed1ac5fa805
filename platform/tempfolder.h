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

// PrivateFolder("vantorix") with a trailing "/"; empty when there is none.
QString PrivateTempFolder();

// True when `path` names `folder` itself or something inside it (after resolving "." and "..").
bool IsInsideFolder(const QString& path, const QString& folder);

} // namespace vx
