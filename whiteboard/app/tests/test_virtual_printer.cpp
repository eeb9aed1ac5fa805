// The virtual printer end to end on a private CUPS server of the test's own (its own
// configuration, spool and socket; the system's print server is never touched), with the queue
// as the package adds it (authenticated policy) and two throwaway local accounts: a PDF printed
// by an ordinary user reaches that user's board, jobs under any other name are refused, and what
// a job writes to its standard error cannot change the printer. Morvesk removes the queue.
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/tests/test_pdf.h"
#include "whiteboard/documents/tiff_pages.h"

#include "platform/testing/process_run.h"
#include "platform/testing/qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx::testing;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kQueue = vx::kVirtualPrinterQueue;

bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text) == text.size();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Quiet(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(Program, Args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A throwaway ordinary account with a home of its own, removed again by the destructor.
struct TestAccount {
    QString name, home, runtime;
    uid_t uid = 0;
    gid_t gid = 0;
    bool Create(const QString& Name, const QString& Base) {
        name = Name;
        home = Base + "/home-" + Name;
        runtime = Base + "/run-" + Name;
        Quiet("/usr/sbin/userdel", {name}); // left over from a killed run
        // Test programs running side by side may hold the account files' lock for a moment.
        bool added = false;
        for (int attempt = 0; attempt < 20 && !added; ++attempt) {
            added = Quiet("/usr/sbin/useradd",
                          {"-M", "-N", "-g", "users", "-s", "/usr/sbin/nologin", "-d", home, name}) == 0;
            if (!added) QThread::msleep(250);
        }
        if (!added) return false;
        const passwd* pw = getpwnam(name.toLocal8Bit().constData());
        if (!pw) return false;
        uid = pw->pw_uid;
        gid = pw->pw_gid;
        for (const QString& d : {home, runtime}) {
            if (!QDir().mkpath(d) || chown(QFile::encodeName(d).constData(), uid, gid) != 0 ||
                chmod(QFile::encodeName(d).constData(), 0700) != 0)
                return false;
        }
        return true;
    }
    ~TestAccount() {
        if (!name.isEmpty()) Quiet("/usr/sbin/userdel", {name});
    }
    QString Folder() const { return vx::VirtualPrinterOutputFolder(home); }
    QStringList Printed() const {
        return QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

struct VirtualPrinter : ::testing::Test {
    void SetUp() override {
        if (!QFileInfo::exists(kCupsd))
            GTEST_SKIP() << "cupsd is not installed (scripts/deps.sh installs it)";
        if (geteuid() != 0)
            GTEST_SKIP() << "the private print server runs the backend for the job's user only as root";
        vx::testing::TestApp(); // the programs of the test are waited for in its event loop
        // The users' homes lie in a folder whose every parent only root may change, as /home.
        base = std::make_unique<QTemporaryDir>("/run/vxprint-XXXXXX");
        ASSERT_TRUE(base->isValid());
        ASSERT_EQ(chmod(QFile::encodeName(base->path()).constData(), 0755), 0);
        const QString tag = QString::number(getpid() % 100000);
        ASSERT_TRUE(teacher.Create("vxpt" + tag, base->path())) << "useradd failed";
        ASSERT_TRUE(other.Create("vxpo" + tag, base->path())) << "useradd failed";
        ASSERT_NO_FATAL_FAILURE(StartCupsd());
        // A print server that has only just come up may still turn a connection away.
        QByteArray said;
        bool added = false;
        for (int attempt = 0; attempt < 10 && !added; ++attempt) {
            QProcess add;
            add.setProcessChannelMode(QProcess::MergedChannels);
            add.start(qEnvironmentVariable("VX_SOURCE_DIR") + "/vprinter/scribora-queue", {"add", BinDir()});
            added = add.waitForFinished(20000) && add.exitCode() == 0;
            said = add.readAll();
            if (!added) QThread::msleep(500);
        }
        ASSERT_TRUE(added) << said.toStdString();
        // The teacher's board: windows of the board's classes in a program of the teacher.
        board = std::make_unique<QProcess>();
        AsUser(*board, teacher);
        board->start(BinDir() + "/vxmsg", {"--receive", "TfrmCanvas,TfrmTiffImport", "170000"});
        ASSERT_TRUE(board->waitForStarted(5000));
        ASSERT_TRUE(PumpUntil([&] { return received.contains("ready\n"); }, 10000));
    }
    void TearDown() override {
        // The print server stops its running jobs on SIGTERM, so that no program of a job goes
        // on as the account removed next.
        for (auto* p : {cupsd.get(), board.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(15000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        qunsetenv("CUPS_SERVER");
    }
    // Runs P as Account (its groups, gid and uid, its runtime folder).
    void AsUser(QProcess& P, const TestAccount& Account) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", Account.runtime);
        env.insert("HOME", Account.home);
        env.insert("USER", Account.name);
        P.setProcessEnvironment(env);
        const uid_t uid = Account.uid;
        const gid_t gid = Account.gid;
        P.setChildProcessModifier([uid, gid] {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        });
        if (&P == board.get())
            QObject::connect(&P, &QProcess::readyReadStandardOutput,
                             [this] { received += board->readAll(); });
    }
    // lp as the local user Account (root when null), with Args; its exit code and error output.
    ProcessRun Lp(const TestAccount* Account, const QStringList& Args) {
        QProcess p;
        if (Account) AsUser(p, *Account);
        p.setProcessChannelMode(QProcess::MergedChannels);
        ProcessRun r;
        p.start("/usr/bin/lp", QStringList{"-d", kQueue} + Args);
        if (!p.waitForStarted(5000)) return r;
        PumpUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAll());
        return r;
    }
    ProcessRun Cups(const QString& program, const QStringList& args) {
        return RunServing("/usr/bin/" + program, args, 20000);
    }
    bool QueueEmpty() {
        return PumpUntil([&] { return Cups("lpstat", {"-o", kQueue}).out.trimmed().isEmpty(); }, 60000);
    }
    void StartCupsd() {
        const QString d = dir.path();
        for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "bin/backend"})
            ASSERT_TRUE(QDir().mkpath(d + "/" + sub));
        ASSERT_TRUE(QFile::link("/usr/lib/cups/daemon", d + "/bin/daemon"));
        ASSERT_TRUE(QFile::link("/usr/lib/cups/filter", d + "/bin/filter"));
        // Copied, not linked: CUPS takes the backend's rights from the file itself.
        const QString backend = d + "/bin/backend/scribora";
        ASSERT_TRUE(QFile::copy(BinDir() + "/scribora-backend", backend));
        ASSERT_TRUE(QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        socket = d + "/cups.sock";
        ASSERT_TRUE(
            WriteText(d + "/conf/cups-files.conf",
                      QString("ServerRoot %1/conf\nServerBin %1/bin\nRequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                              "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                              "PageLog %1/log/page_log\nPrintcap %1/state/printcap\nSystemGroup root\n"
                              // The backend's helpers are the build's; the teacher's board
                              // listens in the teacher's runtime folder.
                              "SetEnv VANTORIX_HOME %2\nSetEnv XDG_RUNTIME_DIR %3\n")
                          .arg(d, BinDir(), teacher.runtime)
                          .toUtf8()));
        // The stock configuration's policies, as a Debian system has them.
        QByteArray conf = ReadAll("/usr/share/cups/cupsd.conf.default");
        if (conf.isEmpty()) conf = ReadAll("/etc/cups/cupsd.conf");
        ASSERT_TRUE(conf.contains("<Policy authenticated>"))
            << "no stock cupsd.conf to take the policies from";
        conf = conf.mid(conf.indexOf("<Policy default>"));
        ASSERT_TRUE(WriteText(d + "/conf/cupsd.conf",
                              QString("Listen %1\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                                      "DefaultAuthType Basic\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                                      .arg(socket)
                                      .toUtf8() +
                                  conf));
        // The world may reach the socket's folder, as /run/cups.
        ASSERT_EQ(chmod(QFile::encodeName(d).constData(), 0755), 0);
        cupsd = std::make_unique<QProcess>();
        cupsd->setProcessChannelMode(QProcess::ForwardedChannels);
        cupsd->start(kCupsd, {"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
        ASSERT_TRUE(cupsd->waitForStarted(5000));
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        ASSERT_TRUE(PumpUntil([&] { return Cups("lpstat", {"-r"}).exitCode == 0; }, 15000))
            << "the private cupsd did not come up ("
            << (cupsd->state() == QProcess::Running ? "running" : "ended") << "):\n"
            << ErrorLog().right(4000).toStdString();
    }
    // Whether the print server's log gets Text after the part Before within a while.
    bool LogGets(const QString& Before, const QString& Text) {
        return PumpUntil([&] { return ErrorLog().mid(Before.size()).contains(Text); }, 30000);
    }
    // The lines of the log after Before about jobs.
    QString JobLog(const QString& Before) {
        QStringList lines = ErrorLog().mid(Before.size()).split('\n');
        lines.removeIf([](const QString& l) { return !l.contains("[Job "); });
        return lines.join('\n').right(4000);
    }
    QString ErrorLog() { return QString::fromLocal8Bit(ReadAll(dir.path() + "/log/error_log")); }
    QString PpdPath() { return dir.path() + "/conf/ppd/" + kQueue + ".ppd"; }
    // The printer's state as every user sees it.
    QString PrinterState() {
        QString s = Cups("lpstat", {"-l", "-p", kQueue}).out;
        return s.mid(s.indexOf('\n')); // the first line holds the time of the last change
    }

    QTemporaryDir dir{QDir::tempPath() + "/vxcups-XXXXXX"};
    std::unique_ptr<QTemporaryDir> base;
    TestAccount teacher, other;
    QString socket;
    QByteArray received;
    std::unique_ptr<QProcess> cupsd, board;
};

} // namespace

TEST_F(VirtualPrinter, APdfPrintedByATeacherArrivesInTheTeachersBoardOnly) {
    // The board finds the printer by the name its users know.
    EXPECT_EQ(CupsPrinters().FindPrinter(vx::kVirtualPrinterName), kQueue);
    const QString pdf = dir.path() + "/three.pdf";
    ASSERT_TRUE(MakeTestPdf(pdf, 3));
    ASSERT_EQ(chmod(QFile::encodeName(pdf).constData(), 0644), 0);
    const ProcessRun lp = Lp(&teacher, {"-t", QString::fromUtf8("Work\u202Esheet"), pdf});
    ASSERT_EQ(lp.exitCode, 0) << lp.out.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return received.contains("TfrmTiffImport 2 "); }, 60000))
        << received.toStdString() << ErrorLog().right(4000).toStdString();
    // The job began (code 3 to the board), then the printed file was handed over (code 2).
    const QList<QByteArray> lines = received.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << received.toStdString();
    EXPECT_EQ(lines[1], "TfrmCanvas 3 " + QFile::encodeName(teacher.Folder()));
    const QStringList printed = teacher.Printed();
    ASSERT_EQ(printed.size(), 1) << "only the printed file is left: " << printed.join(' ').toStdString();
    EXPECT_TRUE(printed[0].startsWith("Worksheet-")) << printed[0].toStdString();
    const QString tiffPath = teacher.Folder() + "/" + printed[0];
    EXPECT_EQ(lines[2], "TfrmTiffImport 2 " + QFile::encodeName(tiffPath));
    QFileInfo info(tiffPath);
    EXPECT_EQ(info.ownerId(), teacher.uid);
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
    {
        TMultiPageTiff tiff;
        ASSERT_TRUE(tiff.Open(tiffPath));
        EXPECT_EQ(tiff.PageCount(), 3);
    }
    EXPECT_TRUE(other.Printed().isEmpty());
    // When the job has ended, its private temporary folder is gone.
    ASSERT_TRUE(QueueEmpty());
    for (const QFileInfo& left : QDir("/tmp").entryInfoList({"scribora-job-*"}, QDir::Dirs | QDir::Hidden))
        EXPECT_NE(left.ownerId(), teacher.uid) << left.filePath().toStdString();

    // Morvesk reports each queue; a second run finds them all absent and still succeeds.
    const ProcessRun removed = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.out, "Scribora_Printer: not installed\nScribora_Vitual_Printer: not installed\n"
                           "Scribora_Virtual_Printer: removed\n");
    EXPECT_TRUE(CupsPrinters().FindPrinter(vx::kVirtualPrinterName).isEmpty());
    const ProcessRun again = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out.count("not installed"), 3);
}

TEST_F(VirtualPrinter, JobsUnderAnyOtherNameThanTheSendersOwnAreRefused) {
    const QString pdf = dir.path() + "/one.pdf";
    ASSERT_TRUE(MakeTestPdf(pdf, 1));
    ASSERT_EQ(chmod(QFile::encodeName(pdf).constData(), 0644), 0);
    const struct {
        const char* what;
        const TestAccount* sender; // null: root
        QString asName;            // -U, empty: none
        const char* logged;        // the backend's refusal when the print server took the job
    } cases[] = {
        {"root printing as itself", nullptr, "", "is the administrator"},
        {"root printing for a system account", nullptr, "daemon", nullptr},
        {"a teacher as root", &teacher, "root", nullptr},
        {"a teacher as a system account", &teacher, "daemon", nullptr},
        {"a teacher as a name without an account", &teacher, "no-such-user-vx32", nullptr},
        {"a teacher as another user", &teacher, other.name, nullptr},
        {"another user as the teacher", &other, teacher.name, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString logBefore = ErrorLog();
        const ProcessRun lp = Lp(
            c.sender, (c.asName.isEmpty() ? QStringList{} : QStringList{"-U", c.asName}) + QStringList{pdf});
        if (c.logged) {
            // The print server takes the job of its own administrator; the backend refuses it.
            EXPECT_EQ(lp.exitCode, 0) << lp.out.toStdString();
            EXPECT_TRUE(QueueEmpty());
            EXPECT_TRUE(LogGets(logBefore, c.logged))
                << ErrorLog().mid(logBefore.size()).right(3000).toStdString();
        } else {
            EXPECT_NE(lp.exitCode, 0) << "the print server took the job";
            EXPECT_TRUE(QueueEmpty());
        }
        EXPECT_TRUE(teacher.Printed().isEmpty());
        EXPECT_TRUE(other.Printed().isEmpty());
        EXPECT_FALSE(QFileInfo::exists("/root/.local/share/VantorixVPrinter/Imported/one-1.tif"));
    }
    EXPECT_EQ(received, "ready\n") << "no board heard of a refused job";
}

TEST_F(VirtualPrinter, AJobCanChangeNeitherThePrinterNorSeeOtherJobsFiles) {
    const QByteArray ppdBefore = ReadAll(PpdPath());
    ASSERT_FALSE(ppdBefore.isEmpty());
    const QString stateBefore = PrinterState();
    // Files another job or the print server keeps in their temporary folders.
    ASSERT_TRUE(WriteText(dir.path() + "/spool/tmp/vx-secret-of-the-server", "secret"));
    const QString otherJob = "/tmp/scribora-job-vxother" + QString::number(getpid());
    ASSERT_TRUE(QDir().mkpath(otherJob));
    const std::unique_ptr<QString, void (*)(QString*)> removeLater(new QString(otherJob), [](QString* p) {
        QDir(*p).removeRecursively();
        delete p;
    });
    ASSERT_EQ(chown(QFile::encodeName(otherJob).constData(), other.uid, other.gid), 0);
    ASSERT_EQ(chmod(QFile::encodeName(otherJob).constData(), 0700), 0);
    ASSERT_TRUE(WriteText(otherJob + "/vx-secret-of-another-job", "secret"));
    // PostScript that tells the print server what to do, then lists what it may see in its
    // temporary folder, and draws one page.
    const QString ps = dir.path() + "/talk.ps";
    ASSERT_TRUE(
        WriteText(ps, "%!PS\n"
                      "/err (%stderr) (w) file def\n"
                      "err (PPD: *ModelName: \"Owned\"\\n) writestring\n"
                      "err (STATE: +owned-error\\n) writestring\n"
                      "err (ATTR: printer-info=Owned marker-names=Owned\\n) writestring\n"
                      "err (ERROR: Owned printer\\r\\nSTATE: +owned-too\\n) writestring\n"
                      // Ghostscript's own temporary file, in the job's TMPDIR.
                      "{ null (w) .tempfile closefile err (temporary ) writestring err exch "
                      "writestring err (\\n) writestring } stopped pop\n"
                      "{ (" +
                          QFile::encodeName(otherJob) +
                          "/*) { err exch writestring } 256 string filenameforall } stopped pop\n"
                          "{ (" +
                          QFile::encodeName(dir.path()) +
                          "/spool/tmp/*) { err exch writestring } 256 string filenameforall } stopped "
                          "pop\n"
                          "err (listed\\n) writestring err flushfile\n"
                          "newpath 100 100 moveto 300 300 lineto stroke showpage\n"));
    ASSERT_EQ(chmod(QFile::encodeName(ps).constData(), 0644), 0);
    const QString logBefore = ErrorLog();
    ASSERT_EQ(Lp(&teacher, {"-o", "document-format=application/postscript", ps}).exitCode, 0);
    ASSERT_TRUE(PumpUntil([&] { return received.contains("TfrmTiffImport 2 "); }, 60000))
        << ErrorLog().mid(logBefore.size()).right(4000).toStdString();
    ASSERT_TRUE(QueueEmpty());
    const QString log = ErrorLog().mid(logBefore.size());
    // Everything arrived, only as log lines.
    for (const char* line : {"] gs: PPD: *ModelName", "] gs: STATE: +owned-error",
                             "] gs: ERROR: Owned printer\n", "] gs: STATE: +owned-too", "] gs: listed"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.right(4000).toStdString();
    EXPECT_EQ(ReadAll(PpdPath()), ppdBefore);
    EXPECT_EQ(PrinterState(), stateBefore);
    EXPECT_FALSE(PrinterState().contains("owned", Qt::CaseInsensitive));
    // The job saw its own temporary file in its private folder, nothing of anyone else's.
    EXPECT_TRUE(log.contains(QRegularExpression("\\] gs: temporary /tmp/scribora-job-\\w+/gs_")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("vx-secret")) << log.toStdString();
    EXPECT_EQ(teacher.Printed().size(), 1);
}

TEST_F(VirtualPrinter, ACancelledJobLeavesNothingBehind) {
    const QString ps = dir.path() + "/endless.ps";
    ASSERT_TRUE(WriteText(ps, "%!PS\n{ } loop\n"));
    ASSERT_EQ(chmod(QFile::encodeName(ps).constData(), 0644), 0);
    const QString logBefore = ErrorLog();
    const ProcessRun lp = Lp(&teacher, {"-o", "document-format=application/postscript", ps});
    ASSERT_EQ(lp.exitCode, 0);
    // "request id is Scribora_Virtual_Printer-N (1 file(s))"
    const QString job = lp.out.section(' ', 3, 3);
    ASSERT_TRUE(job.startsWith(kQueue)) << lp.out.toStdString();
    ASSERT_TRUE(LogGets(logBefore, "STATE: +rendering")) << JobLog(logBefore).toStdString();
    // The teacher cancels the job while Ghostscript works on it.
    QProcess cancel;
    AsUser(cancel, teacher);
    cancel.setProcessChannelMode(QProcess::MergedChannels);
    cancel.start("/usr/bin/cancel", {job});
    ASSERT_TRUE(cancel.waitForFinished(20000));
    EXPECT_EQ(cancel.exitCode(), 0) << cancel.readAll().toStdString();
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(PumpUntil([&] { return Cups("lpstat", {"-p", kQueue}).out.contains("idle"); }, 30000));
    EXPECT_TRUE(teacher.Printed().isEmpty()) << teacher.Printed().join(' ').toStdString();
    for (const QFileInfo& left : QDir("/tmp").entryInfoList({"scribora-job-*"}, QDir::Dirs | QDir::Hidden))
        EXPECT_NE(left.ownerId(), teacher.uid) << left.filePath().toStdString();
}

TEST_F(VirtualPrinter, AnOutputFolderOthersMayChangeIsRefused) {
    const QString pdf = dir.path() + "/one.pdf";
    ASSERT_TRUE(MakeTestPdf(pdf, 1));
    ASSERT_EQ(chmod(QFile::encodeName(pdf).constData(), 0644), 0);
    const QString local = teacher.home + "/.local";
    ASSERT_TRUE(QDir().mkpath(local));
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
    } cases[] = {{"group-writable", teacher.uid, 0775}, {"another user's", other.uid, 0755}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chown(QFile::encodeName(local).constData(), c.owner, teacher.gid), 0);
        ASSERT_EQ(chmod(QFile::encodeName(local).constData(), c.mode), 0);
        const QString logBefore = ErrorLog();
        ASSERT_EQ(Lp(&teacher, {pdf}).exitCode, 0);
        EXPECT_TRUE(QueueEmpty());
        EXPECT_TRUE(LogGets(logBefore, "may be changed by others than the user"))
            << JobLog(logBefore).toStdString();
        EXPECT_TRUE(JobLog(logBefore).contains(local + "\\\" may be changed"))
            << JobLog(logBefore).toStdString();
        EXPECT_FALSE(QFileInfo::exists(local + "/share/VantorixVPrinter"));
    }
    EXPECT_EQ(received, "ready\n") << "the board does not wait for a job that cannot arrive";
}

TEST_F(VirtualPrinter, MorveskReportsThatThePrintServerCannotBeReached) {
    cupsd->kill();
    cupsd->waitForFinished(5000);
    const ProcessRun failed = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out.count("failed (the print server cannot be reached"), 3) << failed.out.toStdString();
}
