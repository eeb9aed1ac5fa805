#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/winmsg.h"
#include "winmsg_testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace vx::msg;
using vx::msg::test::EnsureApp;

namespace {

// Points XDG_RUNTIME_DIR somewhere else for one test and back afterwards.
class RuntimeDirSwap {
  public:
    explicit RuntimeDirSwap(const QString& dir) : old_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    ~RuntimeDirSwap() { qputenv("XDG_RUNTIME_DIR", old_); }

  private:
    QByteArray old_;
};

mode_t ModeOf(const QString& path) {
    struct stat st {};
    lstat(path.toLocal8Bit().constData(), &st);
    return st.st_mode;
}

QString EntryFile(const QString& folder, HWND h) {
    return folder + QStringLiteral("/w-%1.win").arg(h, 8, 16, QLatin1Char('0'));
}

} // namespace

TEST(MessageFolder, PrivateAndNeverALinkOrAFolderOpenToOthers) {
    QTemporaryDir rt;
    RuntimeDirSwap swap(rt.path());
    const QString f = MessageFolder();
    ASSERT_EQ(f, rt.path() + "/vantorix-msg");
    EXPECT_EQ(ModeOf(f) & 0777, 0700u);
    const QString fallback = QDir::tempPath() + QStringLiteral("/vantorix-msg-%1").arg(getuid());
    chmod(f.toLocal8Bit().constData(), 0755); // opened by someone: what is in it cannot be trusted
    EXPECT_EQ(MessageFolder(), fallback);
    EXPECT_EQ(ModeOf(f) & 0777, 0755u);

    QTemporaryDir rt2, elsewhere;
    RuntimeDirSwap swap2(rt2.path());
    ASSERT_EQ(symlink(elsewhere.path().toLocal8Bit().constData(),
                      (rt2.path() + "/vantorix-msg").toLocal8Bit().constData()),
              0);
    // A link in the folder's place is never followed: the fallback is used instead.
    EXPECT_EQ(MessageFolder(), fallback);
}

TEST(WindowRegistry, FindByClassTitleAndVisibility) {
    EnsureApp();
    MessageHost host;
    const HWND canvas = host.RegisterWindow("TfrmCanvas", "Scribora", true, nullptr);
    const HWND hidden = host.RegisterWindow("TfrmTiffImport", "", false, nullptr);
    const HWND lucetra = host.RegisterWindow("QWidget", "Lucetra 2", true, nullptr);
    ASSERT_TRUE(host.IsListening());
    for (HWND h : {canvas, hidden, lucetra}) {
        EXPECT_GT(h, 0u);
        EXPECT_LT(h, 0x80000000u);
    }
    struct Case {
        const char* cls;
        const char* title;
        bool visibleOnly;
        HWND expected;
    } cases[] = {
        {"TfrmCanvas", "", false, canvas},
        {"tfrmcanvas", "", false, canvas}, // class names compare without case
        {"", "LUCETRA 2", false, lucetra},
        {"QWidget", "Lucetra 2", false, lucetra},
        {"QWidget", "Lucetra2", false, 0},
        {"TfrmTiffImport", "", false, hidden},
        {"TfrmTiffImport", "", true, 0},
        {"", "", false, lucetra}, // anything: the newest
        {"TfrmPlayerMain", "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindow(c.cls, c.title, c.visibleOnly), c.expected) << c.cls << "/" << c.title;

    EXPECT_TRUE(host.SetWindowVisible(hidden, true));
    EXPECT_EQ(FindWindow("TfrmTiffImport", "", true), hidden);
    EXPECT_TRUE(host.SetWindowTitle(canvas, "Scribora - a.qwp"));
    EXPECT_EQ(FindWindow("", "Scribora - a.qwp"), canvas);
    host.UnregisterWindow(canvas);
    EXPECT_EQ(FindWindow("TfrmCanvas"), 0u);
    EXPECT_FALSE(QFile::exists(EntryFile(host.Folder(), canvas)));
    EXPECT_EQ(ListWindows().size(), 2);
}

TEST(WindowRegistry, EntriesOfEndedProgramsAreNotFoundAndRemoved) {
    EnsureApp();
    const QString folder = MessageFolder();
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForFinished(5000));
    const pid_t deadPid = static_cast<pid_t>(ended.processId() ? ended.processId() : 999999);
    const uint64_t myStart = ProcessStartTime(getpid());
    ASSERT_NE(myStart, 0u);

    const auto entry = [&](HWND h, pid_t pid, uint64_t start, const QString& socket) {
        WindowEntry e;
        e.handle = h;
        e.className = "TStale";
        e.pid = pid;
        e.startTime = start;
        e.socketName = socket;
        e.registered = h;
        return e;
    };
    const QString deadSocket = QStringLiteral("p%1-1.sock").arg(deadPid);
    QFile(folder + "/" + deadSocket).open(QIODevice::WriteOnly); // its leftover socket file
    ASSERT_TRUE(CreateWindowEntry(folder, entry(0x101, deadPid, 12345, deadSocket)));
    // The pid runs, but it is another program than the one that registered (the pid came round).
    ASSERT_TRUE(CreateWindowEntry(folder, entry(0x102, getpid(), myStart + 1, "p1-2.sock")));
    // A socket outside the folder is never taken from an entry.
    {
        QFile f(EntryFile(folder, 0x103));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(R"({"handle":259,"class":"TStale","pid":)") + QByteArray::number(getpid()) +
                R"(,"start":")" + QByteArray::number(myStart) +
                R"(","socket":"../../x.sock","registered":"1"})");
    }
    {
        QFile f(EntryFile(folder, 0x104));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{not json");
    }
    // A link placed among the entries is not read, even when it points at a good entry.
    ASSERT_TRUE(CreateWindowEntry(folder, entry(0x106, getpid(), myStart, "p1-3.sock")));
    QTemporaryDir outside;
    QFile::rename(EntryFile(folder, 0x106), outside.path() + "/good.win");
    ASSERT_EQ(symlink((outside.path() + "/good.win").toLocal8Bit().constData(),
                      EntryFile(folder, 0x105).toLocal8Bit().constData()),
              0);

    EXPECT_EQ(FindWindow("TStale"), 0u);
    EXPECT_FALSE(QFile::exists(EntryFile(folder, 0x101)));
    EXPECT_FALSE(QFile::exists(folder + "/" + deadSocket));
    EXPECT_FALSE(QFile::exists(EntryFile(folder, 0x102)));
    for (HWND h : {0x101u, 0x102u, 0x103u, 0x104u, 0x105u})
        EXPECT_FALSE(ReadWindowEntry(folder, h)) << h;

    // The same entry with the right start time is live.
    ASSERT_TRUE(CreateWindowEntry(folder, entry(0x107, getpid(), myStart, "p1-4.sock")));
    EXPECT_EQ(FindWindow("TStale"), 0x107u);
    EXPECT_FALSE(CreateWindowEntry(folder, entry(0x107, getpid(), myStart, "p1-5.sock"))); // handle taken
    for (HWND h : {0x103u, 0x104u, 0x105u, 0x107u})
        RemoveWindowEntry(folder, h);
}

TEST(NamedMutex, OneHolderAcrossProgramsAndReleasedWithTheProcess) {
    EnsureApp();
    {
        std::optional<NamedMutex> first;
        first.emplace("Scribora 4");
        ASSERT_TRUE(first->IsOwner());
        EXPECT_TRUE(NamedMutex("Scribora 4").AlreadyExists()); // even within one program
        EXPECT_TRUE(NamedMutex("Lucetra2").IsOwner());         // another name is another mutex
        test::Peer second({"--mutex", "Scribora 4"});
        EXPECT_FALSE(second.ownsMutex());
        // A program started while the mutex is held does not inherit it.
        QProcess child;
        child.start("sleep", {"30"});
        ASSERT_TRUE(child.waitForStarted());
        first.reset();
        test::Peer third({"--mutex", "Scribora 4"});
        EXPECT_TRUE(third.ownsMutex());
        EXPECT_TRUE(NamedMutex("Scribora 4").AlreadyExists());
        third.process().kill(); // ended without tidying up: the system releases the lock
        third.process().waitForFinished();
        EXPECT_TRUE(NamedMutex("Scribora 4").IsOwner());
        child.kill();
        child.waitForFinished();
    }
    // Names are escaped into one plain file inside the folder.
    NamedMutex odd("../../etc/x");
    EXPECT_TRUE(odd.IsOwner());
    EXPECT_TRUE(QFile::exists(MessageFolder() + "/mutex-..%2F..%2Fetc%2Fx.lock"));
}
