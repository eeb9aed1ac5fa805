// The backend's file handling and its limits: names from job titles, files that are only ever
// new, the output folder and every folder above it, the accounts jobs may run as, and what the
// job's programs may say to the print server.
#include "vprinter/backend/job_child.h"
#include "vprinter/backend/job_user.h"
#include "vprinter/backend/print_job.h"

#include "platform/virtual_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx::vprinter;

namespace {

// A folder whose every parent is safe for the output folder check: below /run when this runs as
// root (as in CI), else below the developer's home.
std::unique_ptr<QTemporaryDir> SafeBase() {
    // The usual temporary folder will not do as a base: it is open to everyone, and the check
    // refuses a parent others may write to even when it is sticky.
    const QString base = geteuid() == 0 ? QStringLiteral("/run") : QDir::homePath();
    auto dir = std::make_unique<QTemporaryDir>(base + "/vxprint-XXXXXX");
    if (!dir->isValid()) return nullptr;
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    return dir;
}

// Everything this process writes to its standard error while Run runs.
QByteArray CapturedStderr(const std::function<void()>& Run) {
    // Swaps descriptor 2 itself instead of the stderr stream, so text written straight to the
    // descriptor is caught along with text that goes through stdio.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("stderr"));
    const int file = open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int saved = dup(STDERR_FILENO);
    // Text buffered before the swap must go to the old target, and text buffered by Run must be
    // flushed before descriptor 2 is put back, or either would land in the wrong place.
    fflush(stderr);
    dup2(file, STDERR_FILENO);
    Run();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    QFile f(dir.filePath("stderr"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(PrintJob, TitlesBecomePlainFileStems) {
    // The last path part is kept, .pdf goes but .exe stays, and leading dashes and control or
    // invisible characters are dropped. A backslash is dropped too, not taken as a separator:
    // "a\nb\x01\\c" gives abc-12. A title with nothing left becomes print. The cut to 60
    // characters comes before the job number, so 100 x's give a stem of 63 characters.
    const struct {
        QString title;
        QString stem;
    } cases[] = {
        {"Lesson 3.pdf", "Lesson 3-12"},
        {"../../etc/passwd", "passwd-12"},
        {"a\nb\x01\\c", "abc-12"},
        {"..", "print-12"},
        {"-rf", "rf-12"},
        {"", "print-12"},
        {QString(100, QChar('x')), QString(60, QChar('x')) + "-12"},
        // A right-to-left override would show "report\u202Efdp.exe" as "reportexe.pdf".
        {QString::fromUtf8("report\u202Efdp.exe"), "reportfdp.exe-12"},
        {QString::fromUtf8("\u200Bzero\u2066width\u2069\uFEFF"), "zerowidth-12"},
        {QString::fromUtf8("Übung\u0085 Ω"), QString::fromUtf8("Übung Ω-12")},
        {"|lpr", "|lpr-12"}, // harmless as a name: Ghostscript no longer sees it
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobFileStem(c.title, 12), c.stem) << c.title.toStdString();
}

TEST(PrintJob, FilesAreCreatedNewOnlyAndNeverThroughALink) {
    QTemporaryDir dir;
    const int folder = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    QString error, name;
    const int first = CreateExclusiveFile(folder, "job-1", ".tif", &name, &error);
    ASSERT_GE(first, 0) << error.toStdString();
    EXPECT_EQ(name, "job-1.tif");
    ASSERT_EQ(write(first, "earlier job", 11), 11);
    close(first);
    // A file of that name stays untouched; a link in the way is not followed.
    const QString target = dir.filePath("elsewhere");
    // The link dangles, so an open that followed it would create elsewhere. With job-1.tif taken
    // and job-1-2.tif held by the link, the next free name is job-1-3.tif.
    ASSERT_TRUE(QFile::link(target, dir.filePath("job-1-2.tif")));
    const int third = CreateExclusiveFile(folder, "job-1", ".tif", &name, &error);
    ASSERT_GE(third, 0);
    close(third);
    EXPECT_EQ(name, "job-1-3.tif");
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QFile(dir.filePath("job-1.tif")).size(), 11);
    EXPECT_EQ(QFile(dir.filePath("job-1-3.tif")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions{});
    close(folder);
    EXPECT_EQ(CreateExclusiveFile(folder, "job", ".tif", &name, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrintJob, TheOutputFolderAndEveryFolderAboveItMustBeSafe) {
    const auto base = SafeBase();
    if (!base) GTEST_SKIP() << "no folder with safe parents to test in";
    const QString home = base->filePath("home");
    const uid_t me = geteuid();
    struct Case {
        const char* what;
        std::function<void()> prepare; // changes the home's tree before the check
        bool opens;
    } cases[] = {
        {"a fresh home: the folders below it are made", [] {}, true},
        {"a group-writable parent", [&] { chmod(QFile::encodeName(home + "/.local").constData(), 0775); },
         false},
        {"a parent others may write to (sticky or not)",
         [&] { chmod(QFile::encodeName(home + "/.local/share").constData(), 01777); }, false},
        {"the folder itself group-writable",
         [&] { chmod(QFile::encodeName(vx::VirtualPrinterOutputFolder(home)).constData(), 0770); }, false},
        {"a linked parent",
         [&] {
             // The real folder has to go before a link can take its name. The link leads to a tree
             // that holds the output folder, so the refusal is not for want of one.
             QDir(home + "/.local/share").removeRecursively();
             QDir().mkpath(base->filePath("elsewhere/VantorixVPrinter/Imported"));
             QFile::link(base->filePath("elsewhere"), home + "/.local/share");
         },
         false},
        {"a missing home is not made", [&] { QDir(home).removeRecursively(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases damage the tree, so it is built anew for the next. mkpath follows the umask; the
        // explicit 0700 modes keep the umask from deciding the result.
        QDir(home).removeRecursively();
        QDir().mkpath(home + "/.local/share");
        chmod(QFile::encodeName(home).constData(), 0700);
        chmod(QFile::encodeName(home + "/.local").constData(), 0700);
        chmod(QFile::encodeName(home + "/.local/share").constData(), 0700);
        OpenOutputFolder(home, vx::VirtualPrinterOutputFolder(home), me, nullptr); // makes the folders
        c.prepare();
        QString error;
        const int fd = OpenOutputFolder(home, vx::VirtualPrinterOutputFolder(home), me, &error);
        EXPECT_EQ(fd >= 0, c.opens) << error.toStdString();
        if (fd >= 0) {
            struct stat st {};
            ASSERT_EQ(fstat(fd, &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            close(fd);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    QString error;
    EXPECT_EQ(OpenOutputFolder(home, "/etc/VantorixVPrinter/Imported", me, &error), -1);
    EXPECT_EQ(OpenOutputFolder("relative", "relative/.local/share/VantorixVPrinter/Imported", me, &error),
              -1);
    if (me == 0) {
        // A parent that belongs to another account, and a folder that is not the user's own.
        QDir(home).removeRecursively();
        // The last case left no home, so the tree is built again. Handing folders to another owner
        // takes root; the numeric id needs no account.
        QDir().mkpath(vx::VirtualPrinterOutputFolder(home));
        chmod(QFile::encodeName(home).constData(), 0700);
        ASSERT_EQ(chown(QFile::encodeName(home + "/.local").constData(), 4242, 4242), 0);
        EXPECT_EQ(OpenOutputFolder(home, vx::VirtualPrinterOutputFolder(home), 0, &error), -1);
        ASSERT_EQ(chown(QFile::encodeName(home + "/.local").constData(), 0, 0), 0);
        EXPECT_EQ(OpenOutputFolder(home, vx::VirtualPrinterOutputFolder(home), 4242, &error), -1)
            << "a root-owned printer folder is not another user's";
    }
}

TEST(PrintJob, OnlyOrdinaryLocalAccountsPrint) {
    EXPECT_FALSE(LookUpJobUser("no-such-user-vx32").has_value());
    EXPECT_FALSE(LookUpJobUser("").has_value());
    const auto root = LookUpJobUser("root");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->uid, 0u);
    QString why;
    // The first regular uid itself may print: against 1000, 999 fails and 1000 passes. 1500 fails
    // against 2000, so the limit is the argument and not a fixed number, and 70000 passes, so
    // being far above the limit is no obstacle.
    const struct {
        uid_t uid;
        uid_t first;
        bool may;
    } cases[] = {{0, 1000, false},   {1, 1000, false},    {999, 1000, false},
                 {1000, 1000, true}, {1500, 2000, false}, {70000, 1000, true}};
    for (const auto& c : cases) {
        const TJobUser u{"someone", c.uid, c.uid, "/home/someone"};
        EXPECT_EQ(MayPrintAs(u, c.first, &why), c.may) << c.uid;
    }
    // Root is never taken on, also not by a backend that runs as root.
    EXPECT_FALSE(DropToUser(*root, &why));
    // Without root a change of account would fail anyway; the wording shows that the refusal came
    // from the rule.
    EXPECT_TRUE(why.contains("never")) << why.toStdString();

    QTemporaryDir dir;
    // In the first text the commented UID_MIN 5 and the UID_MAX line are passed over, and tabs and
    // blanks before the number are skipped, giving 2000. A value that is no number, an empty file
    // and a missing one fall back to 1000.
    const struct {
        const char* text;
        uid_t first;
    } defs[] = {{"# UID_MIN 5\nUID_MAX 60000\nUID_MIN\t\t 2000\n", 2000}, {"UID_MIN x\n", 1000}, {"", 1000}};
    for (const auto& d : defs) {
        QFile f(dir.filePath("login.defs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.text);
        f.close();
        EXPECT_EQ(FirstRegularUid(f.fileName()), d.first) << d.text;
    }
    EXPECT_EQ(FirstRegularUid(dir.filePath("missing")), 1000u);
}

TEST(PrintJob, GhostscriptRunsSafeAndWritesOnlyToTheGivenFile) {
    const QStringList args = TiffArgs("/tmp/in.pdf");
    EXPECT_TRUE(args.contains("-dSAFER"));
    // Ghostscript writes to a descriptor that is already open, so no output name made from a job
    // title reaches its command line.
    EXPECT_TRUE(args.contains(QString("-sOutputFile=/dev/fd/%1").arg(kOutputFd)));
    EXPECT_EQ(args.last(), "/tmp/in.pdf");

    QTemporaryDir dir;
    // A TIFF begins with II*\0 (little-endian) or MM\0* (big-endian), and these four bytes are
    // enough to pass. The lengths are given because a QByteArray built from a plain literal ends
    // at the first NUL, which would leave II* alone.
    const struct {
        QByteArray bytes;
        bool tiff;
    } files[] = {
        {"", false}, {QByteArray("II*\0rest", 8), true}, {QByteArray("MM\0*", 4), true}, {"%PDF-1.4", false}};
    for (const auto& f : files) {
        const QByteArray path = QFile::encodeName(dir.filePath("out"));
        const int fd = open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(write(fd, f.bytes.constData(), size_t(f.bytes.size())), f.bytes.size());
        // The write left the file position at the end, so the check has to find the start of the
        // file by itself.
        EXPECT_EQ(IsNonEmptyTiff(fd), f.tiff) << f.bytes.toStdString();
        close(fd);
    }
}

TEST(PrintJob, WhatAJobsProgramsWriteReachesThePrintServerOnlyAsLogLines) {
    // CUPS acts on lines of a backend's error output that start with words such as STATE: or
    // ATTR:. The prefix takes that place, and dropping the carriage return keeps "ok\rSTATE:
    // +media-jam" one line. Of an escape sequence just the control character goes, so "[31m"
    // remains.
    const struct {
        // The last input is split into two literals because a hex escape takes in every hex digit
        // after it, and b is one.
        QByteArray line;
        QByteArray out;
    } cases[] = {
        {"PPD: *cupsFilter2: \"x\"", "DEBUG: gs: PPD: *cupsFilter2: \"x\"\n"},
        {"ok\rSTATE: +media-jam", "DEBUG: gs: okSTATE: +media-jam\n"},
        {"\x1b[31mred\x07", "DEBUG: gs: [31mred\n"},
        {"a\xc2\x85"
         "b",
         "DEBUG: gs: ab\n"}, // NEL, a control character too
    };
    for (const auto& c : cases)
        EXPECT_EQ(DebugLine("gs", c.line), c.out) << c.line.toStdString();

    // A program's status lines, its descriptors and what it may keep open.
    // Open and not closed on exec, as the print server's descriptors are.
    const int leaked = dup2(STDIN_FILENO, 7);
    ASSERT_EQ(leaked, 7);
    const QByteArray err = CapturedStderr([&] {
        // Inside the pipeline $$ still names the outer shell, so ls lists the descriptors that
        // shell holds and not its own. tr leaves the list without a newline at its end, so an
        // unfinished last line has to be passed on too. Exit code 3 comes back unchanged.
        const int rc = RunJobChild("/bin/sh",
                                   {"-c", "{ printf 'STATE: +other\\nATTR: marker-levels=1\\r\\nPPD: x\\n"
                                          "fds:'; ls /proc/$$/fd | tr '\\n' ' '; } >&2; exit 3"},
                                   -1, 10000);
        EXPECT_EQ(rc, 3);
    });
    close(leaked);
    const QList<QByteArray> lines = err.split('\n');
    ASSERT_GE(lines.size(), 4) << err.toStdString();
    for (const QByteArray& l : lines)
        if (!l.isEmpty()) {
            EXPECT_TRUE(l.startsWith("DEBUG: sh: ")) << l.toStdString();
        }
    EXPECT_TRUE(err.contains("DEBUG: sh: ATTR: marker-levels=1\n")) << err.toStdString();
    const qsizetype at = err.indexOf("fds:");
    ASSERT_GE(at, 0);
    const QList<QByteArray> fds = err.mid(at + 4, err.indexOf('\n', at) - at - 4).trimmed().split(' ');
    // Finding 2 proves that the list was read, without which the missing 7 would mean nothing.
    EXPECT_TRUE(fds.contains("2")) << err.toStdString();
    EXPECT_FALSE(fds.contains("7")) << err.toStdString();

    // A program that outlives its time is ended.
    EXPECT_EQ(RunJobChild("/bin/sleep", {"30"}, -1, 300), -1);
    // 127, the shell's code for a command it cannot find, sets a program that did not start apart
    // from -1 for one that ran out of time.
    EXPECT_EQ(RunJobChild("/no/such/program", {}, -1, 3000), 127);
}

TEST(PrintJob, EachJobHasAPrivateTemporaryFolder) {
    const QByteArray saved = qgetenv("TMPDIR");
    QString error;
    const QString a = MakePrivateTempFolder(&error);
    ASSERT_FALSE(a.isEmpty()) << error.toStdString();
    EXPECT_EQ(qgetenv("TMPDIR"), QFile::encodeName(a));
    // TMPDIR now names the first folder; a second call must still make a folder of its own.
    const QString b = MakePrivateTempFolder(&error);
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(a).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    QDir(a).removeRecursively();
    QDir(b).removeRecursively();
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

TEST(PrintJob, TheBoardAndTheBackendComputeOneFolder) {
    // The backend takes the job user's home from the password database; the board (this process,
    // without a test home) the same for its own user, whatever HOME says.
    const QByteArray savedTestHome = qgetenv("VANTORIX_PRINTER_HOME"), savedHome = qgetenv("HOME");
    qunsetenv("VANTORIX_PRINTER_HOME");
    // With a HOME that is not the account's, a board that went by it would compute another folder
    // and fail the comparison below.
    qputenv("HOME", "/somewhere/else");
    const passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw);
    // getpwuid returns storage that a later lookup may overwrite, so the name is copied out before
    // LookUpJobUser runs.
    const auto user = LookUpJobUser(QString::fromLocal8Bit(pw->pw_name));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(vx::VirtualPrinterOutputFolder(), vx::VirtualPrinterOutputFolder(user->home));
    // A slash at the end of the home is not doubled, and a home that is empty or relative gives no
    // folder at all rather than one below the working folder.
    EXPECT_EQ(vx::VirtualPrinterOutputFolder("/home/t/"), "/home/t/.local/share/VantorixVPrinter/Imported");
    EXPECT_TRUE(vx::VirtualPrinterOutputFolder("").isEmpty());
    EXPECT_TRUE(vx::VirtualPrinterOutputFolder("relative").isEmpty());
    qputenv("HOME", savedHome);
    if (!savedTestHome.isNull()) qputenv("VANTORIX_PRINTER_HOME", savedTestHome);
}
