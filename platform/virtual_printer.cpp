#include "platform/virtual_printer.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vx {

QString VirtualPrinterOutputFolder() {
    QString common;
    QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = "/usr/local/share:/usr/share";
    for (const QByteArray& d : dirs.split(':')) {
        const QFileInfo info(QString::fromLocal8Bit(d));
        if (!d.isEmpty() && info.isAbsolute() && info.isDir() && info.isWritable()) {
            common = info.absoluteFilePath();
            break;
        }
    }
    if (common.isEmpty()) common = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(common + QStringLiteral("/VantorixVPrinter/Imported"));
}

} // namespace vx
