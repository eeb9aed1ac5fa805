#include "whiteboard/model/run_osk.h"

#include "whiteboard/model/process_helpers.h"

#include <QFileInfo>

QString OskProgram() {
    const QString configured = qEnvironmentVariable("VANTORIX_OSK");
    return configured.isEmpty() ? QStringLiteral("onboard") : configured;
}

bool RunOsk() {
    const QString program = OskProgram();
    if (IsProcessRunning(QFileInfo(program).fileName())) return true;
    return StartChildProgram(program, {}) != 0;
}

void CloseOsk() {
    // KillProcessByName ends only children of this program, by their process id.
    KillProcessByName(QFileInfo(OskProgram()).fileName());
}
