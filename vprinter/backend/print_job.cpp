/*
 * Finds the place for a job's file, creates the file there and checks what was written, and builds
 * the texts around a job: the name stem, the Ghostscript arguments and the log lines. Folder and
 * file are passed on as open descriptors, not as paths: the one from OpenOutputFolder goes into
 * CreateExclusiveFile, and the one from there receives the rendering and is then read by
 * IsNonEmptyTiff. The functions keep no state between calls.
 */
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

int OpenOutputFolder(const QString& Home, const QString& Folder, uid_t Owner, QString* Error) {
    const auto fail = [&](const QString& why) {
        if (Error) *Error = why;
        return -1;
    };
    const QString home = QDir::cleanPath(Home);
    const QString folder = QDir::cleanPath(Folder);
    // Both paths are cleaned first, so ".." cannot lead out of the home. The added slash makes
    // "/home/ann" accept "/home/ann/x" but refuse "/home/anna/x" and the home itself.
    if (!QFileInfo(home).isAbsolute() || !folder.startsWith(home + QLatin1Char('/')))
        return fail(
            QStringLiteral("the output folder \"%1\" is not inside the home \"%2\"").arg(Folder, Home));
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(Errno(QStringLiteral("/")));
    QString reached;
    const QStringList steps = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Step -1 opens nothing and only checks "/" itself, so the root folder passes the same tests
    // as the folders below it.
    for (int i = -1; i < steps.size(); ++i) {
        if (i >= 0) {
            const QByteArray name = QFile::encodeName(steps[i]);
            reached += QLatin1Char('/') + steps[i];
            // Comparing lengths is enough, because the folder is known to begin with the home:
            // with "/home/ann" (9 characters), reaching "/home/ann" gives false and "/home/ann/x"
            // (11) gives true.
            const bool belowHome = reached.size() > home.size();
            int next = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && belowHome) {
                // Only the printer's own folders are made, never the home or anything above it.
                if (mkdirat(fd, name.constData(), 0700) != 0 && errno != EEXIST) {
                    close(fd);
                    return fail(Errno(reached));
                }
                // EEXIST means that the folder appeared in the meantime. This second open still
                // refuses a link, and the checks below apply to a folder just made as well.
                next = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            close(fd);
            if (next < 0) return fail(Errno(reached));
            fd = next;
        }
        // The open descriptor is examined, not the path, so the folder that passes is the very one
        // the next step starts from.
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            return fail(Errno(reached.isEmpty() ? QStringLiteral("/") : reached));
        }
        // The printed files' own folder is the user's; every folder above it the user's or root's.
        const bool last = i == steps.size() - 1;
        const bool ownerOk = last ? st.st_uid == Owner : (st.st_uid == 0 || st.st_uid == Owner);
        if (!S_ISDIR(st.st_mode) || !ownerOk || (st.st_mode & (S_IWGRP | S_IWOTH))) {
            close(fd);
            return fail(
                QStringLiteral("\"%1\" may be changed by others than the user; nothing is printed into "
                               "\"%2\"")
                    .arg(reached.isEmpty() ? QStringLiteral("/") : reached, folder));
        }
    }
    return fd;
}

int CreateExclusiveFile(int FolderFd, const QString& Stem, const QString& Suffix, QString* Name,
                        QString* Error) {
    // A taken name moves on to the next number: "Plan-12.tif", "Plan-12-2.tif", up to
    // "Plan-12-999.tif". Another error, such as a full disk, ends the search at once, since a new
    // name would not help.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? Stem + Suffix : QStringLiteral("%1-%2%3").arg(Stem).arg(n).arg(Suffix);
        const int fd = openat(FolderFd, QFile::encodeName(name).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            if (Name) *Name = name;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    if (Error) *Error = Errno(QStringLiteral("no new file \"%1%2\"").arg(Stem, Suffix));
    return -1;
}

// The title "/tmp/.notes.pdf" of job 12 becomes ".notes.pdf", then ".notes", then "notes", and the
// result is "notes-12". The number is added after the cut to 60, so it is kept whole.
QString JobFileStem(const QString& Title, int JobId) {
    QString stem = Title.section(QLatin1Char('/'), -1);
    QString kept;
    for (const QChar c : stem) {
        const QChar::Category cat = c.category();
        if (cat != QChar::Other_Control && cat != QChar::Other_Format && c != QLatin1Char('\\')) kept += c;
    }
    stem = kept;
    if (stem.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
        stem.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive))
        stem.chop(4);
    stem = stem.trimmed().left(60);
    // The cut counts UTF-16 units and may split a surrogate pair; the half left over is no valid
    // character and is dropped.
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    while (stem.startsWith(QLatin1Char('.')) || stem.startsWith(QLatin1Char('-')))
        stem.remove(0, 1);
    if (stem.isEmpty()) stem = QStringLiteral("print");
    return QStringLiteral("%1-%2").arg(stem).arg(JobId);
}

// Input must stay last, after "-f". The output is named by descriptor, so Ghostscript writes into
// the file already created instead of making one by name.
QStringList TiffArgs(const QString& Input) {
    return {QStringLiteral("-q"),
            QStringLiteral("-dSAFER"),
            QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-sDEVICE=tiff24nc"),
            QStringLiteral("-sCompression=lzw"),
            QStringLiteral("-r%1").arg(kTiffDpi),
            QStringLiteral("-sOutputFile=/dev/fd/%1").arg(kOutputFd),
            QStringLiteral("-f"),
            Input};
}

// pread reads from offset 0 wherever the writing left the file position. A file shorter than four
// bytes fails the length test; the two marks are those of little-endian and big-endian TIFF.
bool IsNonEmptyTiff(int Fd) {
    char head[4] = {};
    if (pread(Fd, head, sizeof head, 0) != ssize_t(sizeof head)) return false;
    return memcmp(head, "II*\0", 4) == 0 || memcmp(head, "MM\0*", 4) == 0;
}

// Line breaks inside Line are dropped too, so "a\nSTATE: b" from gs becomes the single line
// "DEBUG: gs: aSTATE: b".
QByteArray DebugLine(const QString& Program, const QByteArray& Line) {
    QString text;
    for (const QChar c : QString::fromUtf8(Line)) {
        const QChar::Category cat = c.category();
        if (cat != QChar::Other_Control && cat != QChar::Other_Format) text += c;
    }
    return "DEBUG: " + Program.toUtf8() + ": " + text.toUtf8() + '\n';
}

} // namespace vx::vprinter
