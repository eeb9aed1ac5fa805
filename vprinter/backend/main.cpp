// scribora: the CUPS backend of the virtual printer "Scribora Virtual Printer". For each job it
// becomes the job's user, tells the user's board that a job begins (Quenfold), renders the job
// into a multi-page TIFF file in the user's import folder with Ghostscript and hands that file to
// the board (Dorsalin). Jobs of root and of system accounts are refused; whatever the job's
// programs write reaches the print server only as log lines.
//
// CUPS runs it as root (the installed file is readable and executable by root only) with
// arguments: job-id user title copies options [file]; without a file the job comes on stdin.
#include "vprinter/backend/job_child.h"
#include "vprinter/backend/job_user.h"
#include "vprinter/backend/print_job.h"

#include "platform/programfolder.h"
#include "platform/virtual_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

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

// A message of the backend itself to the print server (one line, nothing of the job's content
// but the names it is about).
void Log(const char* level, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", level, line.toUtf8().constData());
    std::fflush(stderr);
}

// Runs a helper program beside this one and waits for it; a missing helper is logged, not fatal.
void RunHelper(const QString& name, const QStringList& args) {
    const QString program = vx::FindPathNoCase(vx::ProgramFolder(), name);
    if (program.isEmpty()) {
        Log("WARNING", QStringLiteral("the helper %1 is missing").arg(name));
        return;
    }
    if (RunJobChild(program, args, -1, kHelperWaitMs) != 0)
        Log("WARNING", QStringLiteral("the helper %1 did not finish").arg(name));
}

// Copies the job from Fd into the new file Path.
bool CopyJob(int Fd, const QString& Path) {
    QFile out(Path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(Fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR && !JobCancelled()) continue;
            return false;
        }
        if (out.write(buf, n) != n) return false;
    }
    return out.flush();
}

// The job's private temporary folder, removed with everything in it when the job ends.
struct TPrivateTemp {
    QString path;
    ~TPrivateTemp() {
        if (!path.isEmpty()) QDir(path).removeRecursively();
    }
};

// The held output folder and the printed file in it, both closed when the job ends.
struct TOutput {
    int folder = -1;
    int file = -1;
    QString name;
    ~TOutput() {
        if (file >= 0) close(file);
        if (folder >= 0) close(folder);
    }
    // Removes the printed file that will not be handed over.
    void Discard() {
        if (folder >= 0 && !name.isEmpty()) unlinkat(folder, QFile::encodeName(name).constData(), 0);
        name.clear();
    }
};

int PrintJob(int argc, char** argv) {
    // Nothing the print server left open reaches the job's programs.
    close_range(3, ~0U, 0);
    CancelOnTerminate();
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
    if (!MayPrintAs(*user, FirstRegularUid(), &error) || !DropToUser(*user, &error)) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }
    SetUserEnvironment(*user);
    umask(077);
    TPrivateTemp temp;
    temp.path = MakePrivateTempFolder(&error);
    if (temp.path.isEmpty()) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }

    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    // The user's own folder under the home of the password database, the one the board reads;
    // the board is told of the job only when the job can reach it.
    const QString folder = vx::VirtualPrinterOutputFolder(user->home);
    TOutput out;
    out.folder = OpenOutputFolder(user->home, folder, user->uid, &error);
    if (out.folder < 0) {
        Log("ERROR", error);
        return CUPS_BACKEND_CANCEL;
    }
    RunHelper(QStringLiteral("Quenfold"), {});
    const int jobId = QByteArray(argv[1]).toInt();
    const QString stem = JobFileStem(QString::fromLocal8Bit(argv[3]), jobId);
    // The job's own copy: Ghostscript needs a file it can seek in, and reads it with the user's
    // rights only, from the job's private folder.
    const QString copy = temp.path + QStringLiteral("/job");
    if (!CopyJob(input, copy)) {
        Log("ERROR", QStringLiteral("the job could not be copied into its temporary folder"));
        return CUPS_BACKEND_CANCEL;
    }
    if (input != STDIN_FILENO) close(input);
    out.file = CreateExclusiveFile(out.folder, stem, QStringLiteral(".tif"), &out.name, &error);
    if (out.file < 0) {
        Log("ERROR", QStringLiteral("%1 in \"%2\"").arg(error, folder));
        return CUPS_BACKEND_CANCEL;
    }
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    std::fprintf(stderr, "STATE: +rendering\n");
    std::fflush(stderr);
    const int rc = gs.isEmpty() ? -1 : RunJobChild(gs, TiffArgs(copy), out.file, kRenderWaitMs);
    std::fprintf(stderr, "STATE: -rendering\n");
    std::fflush(stderr);
    QFile::remove(copy); // the job's copy is not kept while the board imports
    if (JobCancelled()) {
        out.Discard();
        return CUPS_BACKEND_CANCEL;
    }
    if (rc != 0) {
        out.Discard();
        Log("ERROR", rc < 0 ? QStringLiteral("Ghostscript could not be run")
                            : QStringLiteral("Ghostscript could not render the job (exit code %1)").arg(rc));
        return CUPS_BACKEND_CANCEL;
    }
    // A run that ended well but wrote no pages hands nothing to the board.
    if (!IsNonEmptyTiff(out.file)) {
        out.Discard();
        Log("ERROR", QStringLiteral("Ghostscript wrote no pages; the job is not printed"));
        return CUPS_BACKEND_CANCEL;
    }
    const QString tiff = folder + QLatin1Char('/') + out.name;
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
