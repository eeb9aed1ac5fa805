// The folder of the program's own files ("beside the program") and the lookup of files in it
// without regard to case, since the names the programs ask for ("KOR.lng", "Language") are
// spelled in several cases.
#pragma once

#include <QString>

namespace vx {

// The folder of the running executable, or the folder named by the environment variable
// VANTORIX_HOME when that is set (tests and relocated installs). No trailing "/".
QString ProgramFolder();

// The existing file or folder whose path below `folder` matches `relativePath` ("/"-separated)
// part by part without regard to case; an exact match is preferred. Empty when none exists.
QString FindPathNoCase(const QString& folder, const QString& relativePath);

} // namespace vx
