// The ScriboraPlayer program as started by the board or by a teacher: a second start with a
// lesson hands it to the running player and ends; closing the player writes the lesson's state
// back and tells the board.
#include "player/shell/tests/player_lesson.h"
#include "player/shell/tests/shell_test_helpers.h"

#include "player/files/bookmarks.h"
#include "player/files/player_folders.h"

#include "platform/testing/qt_app.h"
#include "platform/winmsg/winmsg.h"
#include "platform/zipfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using shell_test::WaitFor;

QString Player() {
    return qEnvironmentVariable("VX_BIN_DIR") + "/ScriboraPlayer";
}

TEST(PlayerProgram, SecondStartHandsOverAndTheBoardHearsTheClose) {
    vx::testing::TestApp();
    QTemporaryDir dir;
    const QString lesson = dir.filePath("lesson.qwt");
    ASSERT_TRUE(player_lesson::MakeLesson(dir.path(), lesson));
    vx::msg::MessageHost host;
    QList<uint32_t> boardGot;
    host.RegisterWindow(QStringLiteral("TfrmCanvas"), QStringLiteral("Scribora"), true,
                        [&](const vx::msg::Message& m) {
                            boardGot << m.message;
                            return vx::msg::LRESULT(0);
                        });
    QProcess first;
    first.start(Player(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString cls = QString::fromLatin1(vx::msg::CLASS_PLAYER_MAIN);
    ASSERT_TRUE(WaitFor([&] { return vx::msg::FindWindow(cls) != 0; }, 20000));

    QProcess second;
    second.start(Player(), {lesson});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first player opens the lesson (it enters the recent list, written at close).
    QThread::msleep(2500);
    vx::msg::PostMessage(vx::msg::FindWindow(cls), vx::msg::WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return first.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return boardGot.contains(vx::msg::WM_PLAYER_CLOSED); }, 5000));
    QFile recent(PlayerDataFolder() + "RecentFiles.dat");
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recent.readAll().contains("lesson.qwt"));
    // Its state went back into the archive: no bookmarks yet, and the view position.
    EXPECT_TRUE(vx::ZipEntryNames(lesson).contains("Bookmark.dat"));
    EXPECT_GT(ViewTimeFromBytes(vx::ZipReadEntry(lesson, "ViewTime.dat")), 0.5);
}

} // namespace
