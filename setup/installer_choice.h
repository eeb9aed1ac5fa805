// Which installer of a folder the installation menu runs: a documented rule instead of whatever
// the folder listing happens to put last.
#pragma once

#include <QString>

namespace vx::setup {

// Debian's ordering of package versions ("[epoch:]upstream[-revision]", "~" before everything):
// negative, zero or positive as A is older than, equal to or newer than B.
int CompareDebianVersions(const QString& A, const QString& B);

// The Debian architecture of this computer ("amd64", "arm64", "i386", "armhf", ...).
QString MachineArchitecture();

// The rule: among the files of Folder named "<package>_<version>_<architecture>.deb" whose
// architecture is Arch or "all", the one with the newest version; of equal versions the one of
// the first package name in alphabetical order. Other files are passed over. Empty when the
// folder holds no such package.
QString ChooseInstaller(const QString& Folder, const QString& Arch = MachineArchitecture());

} // namespace vx::setup
