// Runs a console converter (Ghostscript for PDF import) and reads what it prints: the page
// count, and one progress message per converted page.
#pragma once

#include "platform/winmsg/messages.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// A progress line of the converter that holds no number where one is expected.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Exit code reported for a converter still running when the wait ended.
inline constexpr int STILL_ACTIVE = 259;

// Starts Program with Arguments (an argument list, never a shell) with standard output and
// standard error on one pipe and no standard input, and reads its output line by line:
// - Mode 0: a line that is an integer (trimmed) becomes PageCount.
// - Mode 1: a line holding "Processing pages 1 through N." sets PageCount := N; a line holding
//   "Page N" sends WM_STEP_PROGRESS (wParam 0, lParam N) to Wnd. Pending events are processed
//   after each. A line of either kind without its number throws EConvertError.
// After the output has closed it waits at most ExitWaitMs for the program to end and returns
// its exit code; a program still running then is ended and STILL_ACTIVE is returned. Returns 1
// when the pipe cannot be made; throws std::system_error when the program cannot be started.
// The child is never left running when this returns or throws.
int RunConversionProcess(const vx::msg::TWindowMessageHandler& Wnd, const QString& Program,
                         const QStringList& Arguments, int& PageCount, int Mode, int ExitWaitMs = 5000);
