/*
 * Starts and ends the on-screen keyboard; the program is chosen afresh on each call, so a setting
 * changed in between makes CloseOsk look for the new name.
 */
#include "whiteboard/model/run_osk.h"

#include "whiteboard/model/process_helpers.h"
#include "whiteboard/model/settings_record.h"

#include <QFileInfo>

QString OskProgram() {
    const QString forced = qEnvironmentVariable("VANTORIX_OSK");
    if (!forced.isEmpty()) return forced;
    const QString configured = ConfigInfo.OskProgram.trimmed();
    return configured.isEmpty() ? QString::fromLatin1(DefaultOskProgram) : configured;
}

bool RunOsk() {
    const QString program = OskProgram();
    // Only the file name is compared: "/usr/bin/onboard" is looked up as "onboard".
    if (IsProcessRunning(QFileInfo(program).fileName())) return true;
    return StartChildProgram(program, {}) != 0;
}

void CloseOsk() {
    // KillProcessByName ends only children of this program, by their process id.
    KillProcessByName(QFileInfo(OskProgram()).fileName());
}
