/*
 * Works out the printer's output folder from a home path: the overload without arguments picks the
 * home, and the other appends the fixed subfolder, passing an empty or relative home on as an
 * empty result.
 */
#include "platform/virtual_printer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vx {

QString AccountHome(uid_t Uid) {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(Uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so it is copied out before buffer is destroyed.
    return QFile::decodeName(found->pw_dir);
}

QString VirtualPrinterOutputFolder(const QString& Home) {
    if (Home.isEmpty() || !QFileInfo(Home).isAbsolute()) return {};
    return QDir::cleanPath(Home + QStringLiteral("/.local/share/VantorixVPrinter/Imported"));
}

QString VirtualPrinterOutputFolder() {
    const QString testHome = qEnvironmentVariable("VANTORIX_PRINTER_HOME");
    return VirtualPrinterOutputFolder(testHome.isEmpty() ? AccountHome(geteuid()) : testHome);
}

} // namespace vx
