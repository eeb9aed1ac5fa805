/*
 * Runs real child programs to check how processes are listed, found by name and ended.
 * StartChildProgram marks a child as this program's own, and KillProcessByName may end just those,
 * so a sleep started through QProcess serves as the stranger that must survive.
 */
#include "whiteboard/model/process_helpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

// Alive, and not a zombie waiting to be reaped.
bool Alive(pid_t pid) {
    // The stat line reads like "412 (sleep) S 1": the state letter stands two places after the
    // closing bracket. The last bracket is searched for because a program name may contain one
    // itself.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

} // namespace

TEST(Processes, ListsAndFindsRunningPrograms) {
    QList<TProcessEntry> list;
    ListProcesses(list);
    bool self = false;
    for (const TProcessEntry& p : list)
        if (p.Pid == getpid()) self = p.ExeName == "test_wb_model";
    EXPECT_TRUE(self);
    EXPECT_TRUE(IsProcessRunning("TEST_WB_MODEL"));
    EXPECT_FALSE(IsProcessRunning("no-such-program-here"));
}

TEST(Processes, KillEndsOnlyWhatThisProgramStarted) {
    // A "sleep" this program started, and one somebody else started (not registered).
    const pid_t ours = StartChildProgram("sleep", {"60"});
    ASSERT_GT(ours, 0);
    QProcess theirs;
    theirs.start("sleep", {"61"});
    ASSERT_TRUE(theirs.waitForStarted());
    const auto theirPid = static_cast<pid_t>(theirs.processId());

    EXPECT_TRUE(Alive(ours));
    EXPECT_TRUE(IsProcessRunning("sleep"));
    EXPECT_TRUE(KillProcessByName("  SLEEP ")); // trimmed, case ignored
    // Checked without a wait, so the kill must not return before the child has ended.
    EXPECT_FALSE(Alive(ours));
    EXPECT_TRUE(Alive(theirPid));
    // Ours is gone; theirs is not ours to end.
    EXPECT_FALSE(KillProcessByName("sleep"));
    EXPECT_TRUE(Alive(theirPid));
    EXPECT_FALSE(KillProcessByName("not-running-anywhere"));
    EXPECT_FALSE(KillProcessByName(""));

    theirs.kill();
    theirs.waitForFinished();
}

TEST(Processes, AFinishedChildIsForgotten) {
    const pid_t pid = StartChildProgram("true", {});
    ASSERT_GT(pid, 0);
    // Waits at most 200 times 10 ms, about two seconds, for the child to end by itself.
    for (int i = 0; i < 200 && Alive(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(KillProcessByName("true"));
    EXPECT_EQ(StartChildProgram("/no/such/program", {}), 0);
}
