#include "vprinter/backend/print_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::vprinter {

namespace {

QString Errno(const QString& What) {
    return QStringLiteral("%1: %2").arg(What, QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

bool PrepareOutputFolder(const QString& Folder, uid_t Owner, QString* Error) {
    if (!QFileInfo(Folder).isAbsolute()) {
        if (Error) *Error = QStringLiteral("the output folder \"%1\" is not absolute").arg(Folder);
        return false;
    }
    QDir().mkpath(Folder);
    struct stat st {};
    const QByteArray path = QFile::encodeName(Folder);
    if (lstat(path.constData(), &st) != 0) {
        if (Error) *Error = Errno(Folder);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != Owner) {
        if (Error) *Error = QStringLiteral("\"%1\" is not a folder of the user").arg(Folder);
        return false;
    }
    return true;
}

QString CreateExclusiveFile(const QString& Folder, const QString& Stem, const QString& Suffix,
                            QString* Error) {
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? Stem + Suffix : QStringLiteral("%1-%2%3").arg(Stem).arg(n).arg(Suffix);
        const QString path = QDir(Folder).filePath(name);
        const int fd = open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) break;
    }
    if (Error) *Error = Errno(QStringLiteral("no new file \"%1%2\" in \"%3\"").arg(Stem, Suffix, Folder));
    return {};
}

QString JobFileStem(const QString& Title, int JobId) {
    QString stem = Title.section(QLatin1Char('/'), -1);
    stem.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f\\\\]")));
    if (stem.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
        stem.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive))
        stem.chop(4);
    stem = stem.trimmed().left(60);
    while (stem.startsWith(QLatin1Char('.')) || stem.startsWith(QLatin1Char('-')))
        stem.remove(0, 1);
    if (stem.isEmpty()) stem = QStringLiteral("print");
    return QStringLiteral("%1-%2").arg(stem).arg(JobId);
}

QStringList TiffArgs(const QString& Input, const QString& Output) {
    return {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=tiff24nc"),
            QStringLiteral("-sCompression=lzw"), QStringLiteral("-r%1").arg(kTiffDpi),
            // "%" would be taken for a page-number format.
            QStringLiteral("-sOutputFile=") + QString(Output).replace(QLatin1Char('%'), QLatin1String("%%")),
            QStringLiteral("-f"), Input};
}

} // namespace vx::vprinter
