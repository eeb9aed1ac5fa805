// scribora: the CUPS backend of the virtual printer "Scribora Virtual Printer". For each job it
// becomes the job's user, tells the user's board that a job begins (Quenfold), renders the job
// into a multi-page TIFF file in the user's import folder with Ghostscript and hands that file to
// the board (Dorsalin).
//
// CUPS runs it as root (the installed file is readable and executable by root only) with
// arguments: job-id user title copies options [file]; without a file the job comes on stdin.
#include "vprinter/backend/job_user.h"
#include "vprinter/backend/print_job.h"

#include "platform/programfolder.h"
#include "platform/virtual_printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <cups/backend.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vx::vprinter;

// How long a helper may take to deliver its message before the job goes on without it.
constexpr int kHelperWaitMs = 40000;
// How long one job may take to render (a long document at the printer's resolution).
constexpr int kRenderWaitMs = 10 * 60 * 1000;

void Log(const char* level, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", level, qPrintable(text));
    std::fflush(stderr);
}

// Runs a helper program beside this one and waits for it; a missing helper is logged, not fatal.
void RunHelper(const QString& name, const QStringList& args) {
    const QString program = vx::FindPathNoCase(vx::ProgramFolder(), name);
    if (program.isEmpty()) {
        Log("WARNING", QStringLiteral("the helper %1 is missing").arg(name));
        return;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(kHelperWaitMs)) {
        p.kill();
        p.waitForFinished(1000);
        Log("WARNING", QStringLiteral("the helper %1 did not finish").arg(name));
    }
}

// Renders the job Input into Output; Ghostscript's exit code, -1 when it did not run to its end.
int RunGhostscript(const QString& Input, const QString& Output) {
    QProcess gs;
    gs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gs.setStandardOutputFile(QProcess::nullDevice());
    gs.start(QStringLiteral("gs"), TiffArgs(Input, Output));
    if (!gs.waitForStarted(10000)) return -1;
    if (!gs.waitForFinished(kRenderWaitMs)) {
        gs.kill();
        gs.waitForFinished(2000);
        return -1;
    }
    return gs.exitStatus() == QProcess::NormalExit ? gs.exitCode() : -1;
}

// Copies the job from Fd into the new file Path.
bool CopyJob(int Fd, const QString& Path) {
    QFile out(Path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(Fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (out.write(buf, n) != n) return false;
    }
    return out.flush();
}

int PrintJob(int argc, char** argv) {
    // The spooled file may be readable by root only: it is opened before the rights are given up,
    // and that is the only thing done as root.
    int input = STDIN_FILENO;
    if (argc == 7) {
        input = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (input < 0) {
            Log("ERROR", QStringLiteral("the job file cannot be opened"));
            return CUPS_BACKEND_FAILED;
        }
    }
    const QString userName = QString::fromLocal8Bit(argv[2]);
    const auto user = LookUpJobUser(userName);
    if (!user) {
        Log("ERROR",
            QStringLiteral("\"%1\" has no account on this computer; the job is not printed").arg(userName));
        return CUPS_BACKEND_CANCEL;
    }
    QString error;
    if (!DropToUser(*user, &error)) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }
    SetUserEnvironment(*user);
    umask(077);

    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    RunHelper(QStringLiteral("Quenfold"), {});

    const QString folder = vx::VirtualPrinterOutputFolder();
    if (!PrepareOutputFolder(folder, user->uid, &error)) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }
    const int jobId = QByteArray(argv[1]).toInt();
    const QString stem = JobFileStem(QString::fromLocal8Bit(argv[3]), jobId);
    // The job's own copy: Ghostscript needs a file it can seek in, and reads it with the user's
    // rights only.
    QTemporaryFile copy(folder + QStringLiteral("/.job-XXXXXX"));
    if (!copy.open() || !CopyJob(input, copy.fileName())) {
        Log("ERROR", QStringLiteral("the job could not be copied into \"%1\"").arg(folder));
        return CUPS_BACKEND_CANCEL;
    }
    if (input != STDIN_FILENO) close(input);
    const QString tiff = CreateExclusiveFile(folder, stem, QStringLiteral(".tif"), &error);
    if (tiff.isEmpty()) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }
    std::fprintf(stderr, "STATE: +rendering\n");
    const int rc = RunGhostscript(copy.fileName(), tiff);
    std::fprintf(stderr, "STATE: -rendering\n");
    copy.remove(); // the job's copy is not left beside the printed file
    if (rc != 0) {
        QFile::remove(tiff);
        Log("ERROR", rc < 0 ? QStringLiteral("Ghostscript could not be run")
                            : QStringLiteral("Ghostscript could not render the job (exit code %1)").arg(rc));
        return CUPS_BACKEND_CANCEL;
    }
    Log("INFO", QStringLiteral("printed into \"%1\"").arg(tiff));
    RunHelper(QStringLiteral("Dorsalin"), {tiff});
    return CUPS_BACKEND_OK;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        // Device discovery: the one device this backend offers.
        std::printf("direct scribora:/ \"Vantorix Scribora Virtual Printer\" \"%s\"\n",
                    vx::kVirtualPrinterName);
        return CUPS_BACKEND_OK;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return CUPS_BACKEND_FAILED;
    }
    return PrintJob(argc, argv);
}
