// The user's private temporary folder, under which every work folder is made.
#pragma once

#include <QString>

namespace vx {

// "$XDG_RUNTIME_DIR/vantorix/" when that exists, else "/tmp/vantorix-<uid>/"; created with
// mode 0700 and checked to belong to this user and to be a real folder (not a link).
// Returns an empty string when no safe folder can be had. Always ends in "/".
QString PrivateTempFolder();

// True when `path` names `folder` itself or something inside it (after resolving "." and "..").
bool IsInsideFolder(const QString& path, const QString& folder);

} // namespace vx
