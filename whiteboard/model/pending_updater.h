// The updater program "Upkeeper" beside the program is replaced at start by a newer copy that an
// update left in the program's "temp" folder.
#pragma once

#include <QString>

// Copies "<ProgramFolder>/temp/Upkeeper" over "<ProgramFolder>/Upkeeper" and removes the copy,
// but only when the copy is a regular executable file owned by this user and not writable by
// group or others (the updater is run later, so a copy anyone could have planted is never
// installed); otherwise the copy is left alone and the reason traced. True when replaced.
bool ReplacePendingUpdater(const QString& ProgramFolder);
