#include "whiteboard/model/conversion_runner.h"
#include "whiteboard/model/process_helpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <system_error>
#include <tuple>
#include <vector>

namespace {

using Message = std::tuple<uint32_t, uintptr_t, intptr_t>;

QString TwelvePages(const char* eol = "\n") {
    QString text = QStringLiteral("Processing pages 1 through 12.") + eol;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("Page %1").arg(i) + eol;
    return text;
}

std::vector<Message> ExpectedProgress(int pages) {
    std::vector<Message> out;
    for (int i = 1; i <= pages; ++i)
        out.emplace_back(1159u, 0u, i);
    return out;
}

// The -1 start values let a test tell a page count that was never set from one that was reported.
struct RunResult {
    int exitCode = -1;
    int pageCount = -1;
    std::vector<Message> messages;
};

RunResult RunFake(int mode, const QStringList& args, int exitWaitMs = 5000) {
    RunResult r;
    auto wnd = [&](uint32_t msg, uintptr_t w, intptr_t l) -> intptr_t {
        r.messages.emplace_back(msg, w, l);
        return 0;
    };
    r.exitCode = RunConversionProcess(wnd, VX_FAKE_CONVERTER, args, r.pageCount, mode, exitWaitMs);
    return r;
}

// Gives 0 when the file is missing or holds no number. Tests assert a positive pid first, because
// kill(0, 0) would address the test's own process group.
pid_t ReadPid(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
}

} // namespace

TEST(ConversionRunner, CountsPagesAndReportsEachOneWhateverTheChunks) {
    // The announcement line is 31 bytes with its line feed, so 7-byte writes spread it over five,
    // the fifth also carrying the start of "Page 1". With 13-byte writes the third holds the end
    // of the announcement, all of "Page 1" and the "P" of the next line.
    struct Case {
        const char* what;
        QStringList args;
    } cases[] = {
        {"odd chunks", {"--chunk", "7", "--pause-us", "3000", TwelvePages()}},
        {"byte by byte", {"--chunk", "1", "--pause-us", "200", TwelvePages()}},
        {"chunks across line ends", {"--chunk", "13", "--pause-us", "2000", TwelvePages()}},
        {"everything merged in one write", {TwelvePages()}},
        {"CR LF line ends", {"--chunk", "5", "--pause-us", "1000", TwelvePages("\r\n")}},
        {"on standard error", {"--stderr", "--chunk", "9", "--pause-us", "1000", TwelvePages()}},
        {"last line without its end", {TwelvePages().chopped(1)}},
    };
    for (const Case& c : cases) {
        const RunResult r = RunFake(1, c.args);
        EXPECT_EQ(r.exitCode, 0) << c.what;
        EXPECT_EQ(r.pageCount, 12) << c.what;
        EXPECT_EQ(r.messages, ExpectedProgress(12)) << c.what;
    }
}

TEST(ConversionRunner, PageCountModeAndExitCode) {
    // In mode 0 the output is the bare number; blanks and the CR LF around it must not matter.
    EXPECT_EQ(RunFake(0, {"--chunk", "1", "--pause-us", "500", "  12  \r\n"}).pageCount, 12);
    const RunResult noNumber = RunFake(0, {"--exit", "3", "Error: /undefinedfilename\n"});
    EXPECT_EQ(noNumber.pageCount, -1); // unchanged
    EXPECT_EQ(noNumber.exitCode, 3);
    EXPECT_TRUE(noNumber.messages.empty());
    // Other mode-1 lines and a first page other than 1 leave the count alone.
    const RunResult other = RunFake(1, {"GPL Ghostscript 10\nProcessing pages 3 through 12.\n"});
    EXPECT_EQ(other.pageCount, -1);
    EXPECT_TRUE(other.messages.empty());
}

TEST(ConversionRunner, ALineWithoutItsNumberIsAnErrorAndEndsTheProgram) {
    QTemporaryDir dir;
    for (const char* text : {"Processing pages 1 through twelve.\n", "Page one\n"}) {
        // The converter writes its pid before any text, so the file is filled by the time the bad
        // line raises the error. It would then linger for 20 seconds, so only the runner's own
        // cleanup can make the checks below pass.
        const QString pidfile = dir.path() + "/pid";
        int pages = -1;
        EXPECT_THROW(
            RunConversionProcess({}, VX_FAKE_CONVERTER,
                                 {"--pidfile", pidfile, "--linger-ms", "20000", QString(text) + "Page 2\n"},
                                 pages, 1),
            EConvertError)
            << text;
        const pid_t pid = ReadPid(pidfile);
        ASSERT_GT(pid, 0);
        // Signal 0 delivers nothing and only tests that the pid exists; an ended but unreaped
        // child would still count as existing.
        EXPECT_NE(kill(pid, 0), 0) << "converter still running"; // ended and reaped
        EXPECT_FALSE(KillProcessByName("vx_fake_converter"));    // and no longer listed as ours
    }
}

TEST(ConversionRunner, AProgramStillRunningAfterItsOutputClosedIsEnded) {
    QTemporaryDir dir;
    const QString pidfile = dir.path() + "/pid";
    QElapsedTimer t;
    t.start();
    // The converter closes its output and sleeps 30 seconds, but the runner may wait only 300 ms.
    // The time limit below shows that the sleep was cut short, and the pages read before it still
    // count.
    const RunResult r = RunFake(1, {"--pidfile", pidfile, "--linger-ms", "30000", TwelvePages()}, 300);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(r.exitCode, STILL_ACTIVE);
    EXPECT_EQ(r.pageCount, 12);
    const pid_t pid = ReadPid(pidfile);
    ASSERT_GT(pid, 0);
    EXPECT_NE(kill(pid, 0), 0);
}

TEST(ConversionRunner, AMissingProgramRaisesTheSystemError) {
    int pages = -1;
    try {
        RunConversionProcess({}, "/no/such/converter", {}, pages, 0);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
    }
}
