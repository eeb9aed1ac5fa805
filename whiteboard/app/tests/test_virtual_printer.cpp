// The virtual printer end to end on a private CUPS server of the test's own (its own
// configuration, spool and socket; the system's print server is never touched): a PDF printed to
// the queue comes into a running board's TIFF import window, and Morvesk removes the queue.
#include "whiteboard/app/program_start.h"
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/tests/test_pdf.h"
#include "whiteboard/documents/tiff_pages.h"
#include "whiteboard/widgets/tiff_import.h"

#include "platform/testing/process_run.h"
#include "platform/winmsg/messagehost.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

using namespace notes_test;
using namespace vx::testing;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kQueue = vx::kVirtualPrinterQueue;

bool WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text.toUtf8()) == text.toUtf8().size();
}

// A program of the CUPS client tools against the private server; its exit code and output.
ProcessRun Cups(const QString& program, const QStringList& args) {
    return RunServing("/usr/bin/" + program, args, 20000);
}

struct VirtualPrinter : Fixture {
    void SetUp() override {
        if (!QFileInfo::exists(kCupsd))
            GTEST_SKIP() << "cupsd is not installed (scripts/deps.sh installs it)";
        if (geteuid() != 0)
            GTEST_SKIP() << "the private print server runs the backend for the job's user only as root";
        vx::testing::TestApp(); // the programs of the test are waited for in its event loop
        // The printer's output folder and the board's agree through XDG_DATA_DIRS.
        ASSERT_TRUE(dir.isValid());
        const QString d = dir.path();
        qputenv("XDG_DATA_DIRS", (d + "/data").toLocal8Bit());
        QDir().mkpath(d + "/data");
        outFolder = VirtualPrinterOutputFolder();
        ASSERT_TRUE(outFolder.startsWith(d)) << outFolder.toStdString();
        ASSERT_NO_FATAL_FAILURE(StartCupsd());
        ProcessFolder();
        host = std::make_unique<vx::msg::MessageHost>();
        Fixture::SetUp();
        RegisterBoardWindow(*board);
    }
    void TearDown() override {
        if (cupsd) {
            cupsd->kill();
            cupsd->waitForFinished(5000);
        }
        Fixture::TearDown();
        host.reset();
        qunsetenv("CUPS_SERVER");
        qunsetenv("XDG_DATA_DIRS");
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
                              // The backend's programs, the output folder and the board's
                              // messages are the test's own.
                              "SetEnv VANTORIX_HOME %2\nSetEnv XDG_DATA_DIRS %1/data\n"
                              "SetEnv XDG_RUNTIME_DIR %3\n")
                          .arg(d, BinDir(), RuntimeFolder())));
        ASSERT_TRUE(WriteText(d + "/conf/cupsd.conf",
                              QString("Listen %1\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                      "</Policy>\n")
                                  .arg(socket)));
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
    QString ErrorLog() {
        QFile f(dir.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    QTemporaryDir dir{QDir::tempPath() + "/vxcups-XXXXXX"};
    QString socket, outFolder;
    std::unique_ptr<QProcess> cupsd;
    std::unique_ptr<vx::msg::MessageHost> host;
};

} // namespace

TEST_F(VirtualPrinter, APrintedPdfArrivesAsPagesInTheBoardAndMorveskRemovesTheQueue) {
    const ProcessRun added =
        RunServing(qEnvironmentVariable("VX_SOURCE_DIR") + "/vprinter/scribora-queue", {"add", BinDir()});
    ASSERT_EQ(added.exitCode, 0);
    // The board finds the printer by the name its users know.
    EXPECT_EQ(CupsPrinters().FindPrinter(kVirtualPrinterName), kQueue);

    const QString pdf = dir.path() + "/three.pdf";
    ASSERT_TRUE(MakeTestPdf(pdf, 3));
    ASSERT_EQ(Cups("lp", {"-d", kQueue, "-t", "Worksheet", pdf}).exitCode, 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return board->frmTiffImport && board->frmTiffImport->State() == TfrmTiffImport::tsPreview; },
        60000))
        << ErrorLog().right(4000).toStdString();
    TfrmTiffImport* w = board->frmTiffImport;
    EXPECT_EQ(QFileInfo(w->TiffName).absolutePath(), outFolder);
    EXPECT_TRUE(QFileInfo(w->TiffName).fileName().startsWith("Worksheet-")) << w->TiffName.toStdString();
    {
        TMultiPageTiff tiff;
        ASSERT_TRUE(tiff.Open(w->TiffName));
        EXPECT_EQ(tiff.PageCount(), 3);
    }
    EXPECT_EQ(w->lblPageInfo->text(), "Page 1 of 3");
    // Only the printed file is left in the folder: the job's own copy is gone.
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    w->btnImportClick();
    EXPECT_EQ(NoteList.size(), 4);

    // Morvesk reports each queue; a second run finds them all absent and still succeeds.
    const ProcessRun removed = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.out, "Scribora_Printer: not installed\nScribora_Vitual_Printer: not installed\n"
                           "Scribora_Virtual_Printer: removed\n");
    EXPECT_TRUE(CupsPrinters().FindPrinter(kVirtualPrinterName).isEmpty());
    const ProcessRun again = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out.count("not installed"), 3);
}

TEST_F(VirtualPrinter, JobsOfUsersWithoutAnAccountAreRefusedAndMorveskReportsFailures) {
    ASSERT_EQ(
        RunServing(qEnvironmentVariable("VX_SOURCE_DIR") + "/vprinter/scribora-queue", {"add", BinDir()})
            .exitCode,
        0);
    const QString pdf = dir.path() + "/one.pdf";
    ASSERT_TRUE(MakeTestPdf(pdf, 1));
    ASSERT_EQ(Cups("lp", {"-U", "no-such-user-vx32", "-d", kQueue, pdf}).exitCode, 0);
    EXPECT_TRUE(PumpUntil([&] { return Cups("lpstat", {"-o", kQueue}).out.trimmed().isEmpty(); }, 30000));
    EXPECT_TRUE(ErrorLog().contains("has no account on this computer"))
        << ErrorLog().right(4000).toStdString();
    EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(board->frmTiffImport);

    // A job of another account runs with that account's rights only: "nobody" may not write into
    // the test's data folder (root's), and its own folder does not exist.
    if (const passwd* pw = getpwnam("nobody"); pw && !QFileInfo::exists(QFile::decodeName(pw->pw_dir))) {
        ASSERT_EQ(Cups("lp", {"-U", "nobody", "-d", kQueue, pdf}).exitCode, 0);
        EXPECT_TRUE(PumpUntil([&] { return Cups("lpstat", {"-o", kQueue}).out.trimmed().isEmpty(); }, 30000));
        EXPECT_TRUE(
            ErrorLog().contains(QFile::decodeName(pw->pw_dir) + "/.local/share/VantorixVPrinter/Imported"))
            << ErrorLog().right(4000).toStdString();
        EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(board->frmTiffImport) << "the board of another user hears nothing";
    }

    // With the print server gone, the removal says so instead of ending as if it had worked.
    cupsd->kill();
    cupsd->waitForFinished(5000);
    const ProcessRun failed = RunServing(BinDir() + "/Morvesk", {"/noconfirm"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out.count("failed (the print server cannot be reached"), 3) << failed.out.toStdString();
}
