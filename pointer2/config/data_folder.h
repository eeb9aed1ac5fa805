// Where the second-generation pointer program keeps its settings: a machine-wide data
// folder, or the user's configuration folder when the machine-wide one cannot be written.
#pragma once

#include <QString>

namespace vx::p2 {

// "Vantorix/Lucetra 2" under the first folder of $XDG_DATA_DIRS (by default
// /usr/local/share), created when missing; when it cannot be created or written,
// "Vantorix/Lucetra 2" under the user's configuration folder (~/.config).
QString dataFolder();

} // namespace vx::p2
