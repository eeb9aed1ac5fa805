// Quenfold and Dorsalin as separate programs against endpoints of the board's window classes.
#include "platform/testing/process_run.h"
#include "platform/testing/qt_app.h"
#include "platform/winmsg/winmsg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <memory>

using namespace vx::testing;
using namespace vx::msg;

namespace {

// A window of the given class in this process that keeps what it receives.
struct Endpoint {
    // The handler captures this, so an Endpoint must stay where it was built; its destructor
    // unregisters the window before the list the handler writes to is gone.
    explicit Endpoint(MessageHost& host, const char* cls) : host(host) {
        hwnd = host.RegisterWindow(QString::fromLatin1(cls), QString(), true,
                                   [this](const Message& m) -> LRESULT {
                                       if (m.message == WM_COPYDATA && m.copyData) received << *m.copyData;
                                       return 1;
                                   });
    }
    ~Endpoint() { host.UnregisterWindow(hwnd); }
    MessageHost& host;
    HWND hwnd = 0;
    QList<CopyData> received;
};

struct Helpers : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        host = std::make_unique<MessageHost>();
    }
    // The endpoints of a test are locals of its body and are gone by now, so none of them still
    // refers to the host.
    void TearDown() override { host.reset(); }
    std::unique_ptr<MessageHost> host;
};

} // namespace

TEST_F(Helpers, EachHelperSendsItsCodeAndTextToItsWindowOnly) {
    // 14 + 282 + 4 characters make 300, more than the 255 that fit the 513-byte buffer, so a
    // helper that cut the path to that buffer would fail here.
    const QString longPath =
        QStringLiteral("/home/teacher/") + QString(282, QChar('p')) + QStringLiteral(".tif");
    ASSERT_EQ(longPath.size(), 300);
    struct Case {
        const char* program;
        QStringList args;
        const char* windowClass;
        uint64_t code;
        std::function<bool(const QString&)> textOk;
    } cases[] = {
        {"Dorsalin",
         {longPath},
         CLASS_TIFF_IMPORT,
         COPYDATA_PRINTED_FILE,
         [&](const QString& t) { return t == longPath; }},
        {"Dorsalin",
         {"/tmp/job 7.tif"},
         CLASS_TIFF_IMPORT,
         COPYDATA_PRINTED_FILE,
         [](const QString& t) { return t == "/tmp/job 7.tif"; }},
        {"Dorsalin",
         {},
         CLASS_TIFF_IMPORT,
         COPYDATA_PRINTED_FILE,
         [](const QString& t) { return t.isEmpty(); }},
        {"Quenfold",
         {},
         CLASS_CANVAS,
         COPYDATA_PRINT_JOB_BEGUN,
         [](const QString& t) { return t.endsWith("/VantorixVPrinter/Imported"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Built anew for each case, so the count of one message below is not disturbed by earlier
        // cases.
        Endpoint target(*host, c.windowClass);
        // The other helper's window must never get this helper's message.
        Endpoint other(*host, c.windowClass == CLASS_CANVAS ? CLASS_TIFF_IMPORT : CLASS_CANVAS);
        // The target window lives in this process, so its messages have to be handled while the
        // helper is still running.
        const ProcessRun run = RunServing(BinDir() + "/" + c.program, c.args);
        EXPECT_EQ(run.exitCode, 0);
        // This must stop the test when it fails, because the next lines read element 0.
        ASSERT_EQ(target.received.size(), 1);
        EXPECT_EQ(target.received[0].dwData, c.code);
        // A lower bound: even the empty text fills the 513-byte buffer, while the long path needs
        // more.
        EXPECT_GE(target.received[0].data.size(), 513);
        EXPECT_TRUE(c.textOk(UnpackCopyDataPath(target.received[0].data)))
            << UnpackCopyDataPath(target.received[0].data).toStdString();
        EXPECT_TRUE(other.received.isEmpty());
    }
}

TEST_F(Helpers, WithoutABoardBothEndAtOnceWithoutAWord) {
    for (const char* program : {"Quenfold", "Dorsalin"}) {
        QProcess p;
        p.start(BinDir() + "/" + program, {"/tmp/x.tif"});
        // Five seconds is far below kHandOverTimeoutMs (30 seconds), so a helper that waited for
        // an answer would fail here.
        ASSERT_TRUE(p.waitForFinished(5000)) << program;
        EXPECT_EQ(p.exitCode(), 0) << program;
        EXPECT_TRUE(p.readAll().isEmpty()) << program;
    }
}

TEST_F(Helpers, DorsalinRefusesAPathTooLongForOneMessageInsteadOfCuttingIt) {
    // The window is needed: without one HandToWindow returns NoWindow before it looks at the
    // length, and the exit code would be 0.
    Endpoint target(*host, CLASS_TIFF_IMPORT);
    // With the slash the path has one character more than kMaxCopyDataBytes, and each takes at
    // least one byte, so it cannot fit.
    const ProcessRun run = RunServing(BinDir() + "/Dorsalin", {"/" + QString(kMaxCopyDataBytes, QChar('a'))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(target.received.isEmpty());
}
