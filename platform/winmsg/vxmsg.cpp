// vxmsg: finds a window of the suite and posts or sends it a message, for tests and support.
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

void Usage() {
    std::fputs("usage: vxmsg --list\n"
               "       vxmsg --receive CLASS[,CLASS...] MS\n"
               "             (windows of these classes that print each WM_COPYDATA they get as\n"
               "             \"CLASS DWDATA TEXT\" lines, for MS milliseconds)\n"
               "       vxmsg [--class NAME] [--title TEXT] [--hwnd H] [--visible] [--timeout MS]\n"
               "             (--post MSG WPARAM LPARAM | --send MSG WPARAM LPARAM | --copydata DWDATA TEXT)\n"
               "numbers may be decimal or 0x-hexadecimal; exit code 0 done, 1 no such window,\n"
               "2 not delivered or not answered in time, 64 usage\n",
               stderr);
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and a leading zero means
// octal, so "010" gives 8. On failure *out becomes 0 and false is returned, which main turns into
// the usage text.
bool ToU64(const QString& s, uint64_t* out) {
    bool ok = false;
    *out = s.toULongLong(&ok, 0);
    return ok;
}

// Signed, for lParam: "-1" is accepted here, while a hexadecimal value above 0x7FFFFFFFFFFFFFFF is
// out of range and fails.
bool ToI64(const QString& s, int64_t* out) {
    bool ok = false;
    *out = s.toLongLong(&ok, 0);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vx::msg;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString className, title, action, text;
    uint64_t hwnd = 0, message = 0, wParam = 0, dwData = 0, timeout = kDefaultSendTimeoutMs;
    int64_t lParam = 0;
    bool visibleOnly = false, list = false;
    if (args.size() == 3 && args[0] == "--receive") {
        // Stands in for the windows of a program that is not running, e.g. to see what another
        // user's programs send.
        bool ok = false;
        // Unlike the other numbers, MS is read as plain decimal, so "0x10" ends in the usage text.
        const int ms = args[2].toInt(&ok);
        if (!ok || ms <= 0) {
            Usage();
            return 64;
        }
        MessageHost host;
        // Empty parts are skipped, so "A,,B" registers two windows. Each handler copies its class
        // name, because it runs from the event loop after this loop variable is gone.
        for (const QString& cls : args[1].split(',', Qt::SkipEmptyParts))
            host.RegisterWindow(cls, QString(), true, [cls](const Message& m) -> LRESULT {
                if (m.message != WM_COPYDATA || !m.copyData) return 0;
                std::printf("%s %llu %s\n", qPrintable(cls),
                            static_cast<unsigned long long>(m.copyData->dwData),
                            qPrintable(UnpackCopyDataPath(m.copyData->data)));
                // Output to a pipe or file is buffered in blocks; without the flush a reader would
                // see the lines only much later.
                std::fflush(stdout);
                // The result of the send: a sender sees 1 for a WM_COPYDATA that was printed and 0
                // for everything else.
                return 1;
            });
        // Printed after the registrations, so a script can wait for this line before it sends.
        std::printf("ready\n");
        std::fflush(stdout);
        QTimer::singleShot(ms, &app, &QCoreApplication::quit);
        return app.exec();
    }
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // True when n more arguments follow: for "--post 1 2 3" there are 4 arguments, and at i =
        // 0 need(3) checks 3 < 4. An option short of values falls through to the usage text.
        const auto need = [&](int n) { return i + n < args.size(); };
        if (a == "--list") {
            list = true;
        } else if (a == "--visible") {
            visibleOnly = true;
        } else if (a == "--class" && need(1)) {
            className = args[++i];
        } else if (a == "--title" && need(1)) {
            title = args[++i];
        } else if (a == "--hwnd" && need(1) && ToU64(args[i + 1], &hwnd)) {
            ++i;
        } else if (a == "--timeout" && need(1) && ToU64(args[i + 1], &timeout)) {
            ++i;
        } else if ((a == "--post" || a == "--send") && need(3) && ToU64(args[i + 1], &message) &&
                   ToU64(args[i + 2], &wParam) && ToI64(args[i + 3], &lParam)) {
            // A later action replaces an earlier one, since only one action is kept.
            action = a;
            i += 3;
        } else if (a == "--copydata" && need(2) && ToU64(args[i + 1], &dwData)) {
            action = a;
            text = args[i + 2];
            i += 2;
        } else {
            Usage();
            return 64;
        }
    }
    if (list) {
        for (const WindowEntry& e : ListWindows())
            std::printf("0x%08x pid %d %s class \"%s\" title \"%s\"\n", e.handle, static_cast<int>(e.pid),
                        e.visible ? "visible" : "hidden", qPrintable(e.className), qPrintable(e.title));
        return 0;
    }
    // Checked before the narrowing casts below: the message must fit 32 bits and the timeout, at
    // most one hour, must fit an int. With --copydata the message usually stays 0 and passes.
    if (action.isEmpty() || message > 0xFFFFFFFFu || timeout > 3600000) {
        Usage();
        return 64;
    }
    MessageHost host; // serves nothing, but keeps the connections of this thread
    // A nonzero --hwnd wins over class, title and --visible. With no filter at all, FindWindow
    // returns the newest live window.
    const HWND target = hwnd != 0 ? static_cast<HWND>(hwnd) : FindWindow(className, title, visibleOnly);
    // Tests the uncut 64-bit number, so that 0x100000001 is refused instead of reaching window 1
    // through its low bits.
    if (target == 0 || (hwnd != 0 && hwnd > 0xFFFFFFFFu)) {
        std::fputs("vxmsg: no such window\n", stderr);
        return 1;
    }
    const int ms = static_cast<int>(timeout);
    // Exit code 0 means the post was accepted, not that it was handled. PostMessage and
    // SendMessage both refuse WM_COPYDATA, so that message has to go through --copydata.
    if (action == "--post") return PostMessage(target, static_cast<UINT>(message), wParam, lParam) ? 0 : 2;
    const auto result = action == "--send"
                            ? SendMessage(target, static_cast<UINT>(message), wParam, lParam, ms)
                            : SendCopyData(target, 0, CopyData{dwData, PackCopyDataString(text)}, ms);
    // Tests whether an answer came, not its value: an answer of 0 is printed and exits with 0.
    if (!result) {
        std::fputs("vxmsg: not answered\n", stderr);
        return 2;
    }
    std::printf("%lld\n", static_cast<long long>(*result));
    return 0;
}
