// The programs a print job starts (the helpers and Ghostscript): started without a shell and
// without any descriptor of the print server, their standard error read through a pipe and passed
// on only as log lines.
#pragma once

#include <QString>
#include <QStringList>

namespace vx::vprinter {

// Runs Program (a full path) with Args and the current environment; standard input and output
// are /dev/null, OutputFd (when not -1) becomes descriptor kOutputFd, no other descriptor is
// passed on. Every line the program writes to its standard error goes to this process's standard
// error as a "DEBUG:" line. Waits at most WaitMs, then kills it. Its exit code; -1 when it could
// not start, was killed or ran out of time.
int RunJobChild(const QString& Program, const QStringList& Args, int OutputFd, int WaitMs);

// From now on the print server's SIGTERM (a cancelled job, a stopping server) ends the running
// program of the job at once and makes JobCancelled true, so that the job can still clean up
// after itself (its temporary folder, a half-written file) before it ends.
void CancelOnTerminate();
bool JobCancelled();

} // namespace vx::vprinter
