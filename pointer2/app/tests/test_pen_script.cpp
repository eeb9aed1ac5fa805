// The simulated unit's pen script: reading it, and playing it against the clock and the board.
#include "pointer2/app/pen_script.h"

#include <gtest/gtest.h>

using namespace vx::p2;
using Clock = PenScriptPlayer::Clock;
using std::chrono::milliseconds;

namespace {

TEST(PenScript, LinesAndTheirFaults) {
    QString error;
    // The script mixes a whole-line comment, a trailing comment and a time that drops from 500 to
    // 0, which is allowed because a wait comes between.
    const auto ok =
        parsePenScript(QStringLiteral("# a stroke\n0 projector on\n100 down 10 20\n"
                                      "300 move 110 20 # glide\n400 up\n500 wait manual\n0 down 1 2\n"),
                       &error);
    ASSERT_TRUE(ok) << error.toStdString();
    // Seven lines give six entries, as the comment line leaves none; entry 0 is therefore the
    // projector line.
    ASSERT_EQ(ok->size(), 6u);
    EXPECT_EQ((*ok)[1].kind, PenScriptLine::Kind::Down);
    EXPECT_EQ((*ok)[2].x, 110);
    EXPECT_EQ((*ok)[4].kind, PenScriptLine::Kind::WaitManual);
    EXPECT_EQ((*ok)[5].ms, 0) << "after a wait the times start again";

    // In order: no time, a missing coordinate, an unknown action, a time running backwards, a
    // negative time, an unknown projector state, an unknown wait and a coordinate out of range.
    const char* bad[] = {"down 1 2", "10 down 1",        "10 jump 1 2",     "20 up\n10 up",
                         "-5 up",    "10 projector dim", "10 wait forever", "10 down 1 99999"};
    for (const char* text : bad) {
        // Cleared so that the message of an earlier text cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(parsePenScript(QString::fromLatin1(text), &error)) << text;
        EXPECT_TRUE(error.startsWith("line ")) << text;
    }
}

TEST(PenScript, PlaysInRealTimeGlidesAndWaitsForTheBoard) {
    const auto lines = parsePenScript(QStringLiteral("100 down 10 20\n300 move 110 20\n400 up\n"
                                                     "500 wait manual\n100 down 5 5\n200 projector off\n"),
                                      nullptr);
    ASSERT_TRUE(lines);
    simunit::ProjectedScreen screen;
    BoardShows board = BoardShows::Desktop;
    // The lambda reads board by reference, so the later assignment reaches the player.
    PenScriptPlayer player(*lines, screen, [&] { return board; });
    const Clock::time_point t0 = Clock::now();
    EXPECT_TRUE(player.spots(t0).empty());
    auto at = [&](int ms) { return player.spots(t0 + milliseconds(ms)); };
    auto spots = at(100);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_DOUBLE_EQ(spots[0].x, 10);
    // 200 is midway between the down at 100 and the move at 300, so x is 10 + 0.5 * 100 = 60.
    spots = at(200);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_DOUBLE_EQ(spots[0].x, 60) << "half way to the next move";
    EXPECT_DOUBLE_EQ(spots[0].y, 20);
    EXPECT_DOUBLE_EQ(at(300)[0].x, 110);
    EXPECT_TRUE(at(400).empty());
    EXPECT_TRUE(at(5000).empty()) << "waiting for the manual targets";
    // The player notices the change at its next call, 6000, and the times after the wait count
    // from there: down at 6100, projector off at 6200.
    board = BoardShows::ManualTargets;
    EXPECT_TRUE(at(6000).empty());
    EXPECT_EQ(at(6100).size(), 1u);
    EXPECT_TRUE(screen.content().projectorOn);
    at(6200);
    EXPECT_FALSE(screen.content().projectorOn);
    EXPECT_TRUE(player.finished());
}

} // namespace
