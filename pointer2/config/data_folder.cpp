#include "pointer2/config/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace vx::p2 {

namespace {

const QString kSubFolder = QStringLiteral("Vantorix/Lucetra 2");

bool usable(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString dataFolder() {
    // The machine-wide data folder plays the part of the common application data folder:
    // one calibration for every user of the classroom computer.
    QString system = qEnvironmentVariable("XDG_DATA_DIRS").section(QLatin1Char(':'), 0, 0);
    if (system.isEmpty()) system = QStringLiteral("/usr/local/share");
    const QString shared = QDir::cleanPath(system + QLatin1Char('/') + kSubFolder);
    if (usable(shared)) return shared;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(own + QLatin1Char('/') + kSubFolder);
}

} // namespace vx::p2
