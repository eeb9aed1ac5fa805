// The whiteboard program itself on a virtual X server with a window manager: its round floating
// tool bar stays visible above the full-screen board after the board has been clicked (window
// managers raise a borderless screen-sized window into their full-screen layer, above every
// "stay on top" window they manage).
#include "platform/testing/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

namespace {

using vx::testing::RunProgram;

void Sleep(int Ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// The colour of one pixel of the screen, as ImageMagick's text form ("#1E1E5B5B4949").
std::string ScreenPixel(int X, int Y) {
    std::string out;
    RunProgram(
        {"import", "-window", "root", "-crop", "1x1+" + std::to_string(X) + "+" + std::to_string(Y), "txt:-"},
        &out);
    const auto hash = out.find('#', out.find('\n'));
    return hash == std::string::npos ? std::string() : out.substr(hash, out.find(' ', hash) - hash);
}

// The top-left corner of a mapped 185 x 185 window on the screen (the round tool bar), from the
// root window's children ("0x... (name): ()  185x185+X+Y  +X+Y").
bool FindRoundBar(int* X, int* Y) {
    std::string tree;
    RunProgram({"xwininfo", "-root", "-children"}, &tree);
    const auto at = tree.find(" 185x185+");
    if (at == std::string::npos) return false;
    return std::sscanf(tree.c_str() + at, " 185x185+%d+%d", X, Y) == 2;
}

} // namespace

TEST(BoardOnX, RoundToolBarStaysAboveTheBoardAfterTheBoardIsClicked) {
    vx::testing::TXvfbServer server;
    std::string error;
    if (!server.Start(1024, 768, &error)) GTEST_SKIP() << "no virtual X server: " << error;
    setenv("DISPLAY", server.Display().c_str(), 1);
    const pid_t wm = vx::testing::SpawnProgram({"openbox"});
    if (wm <= 0) GTEST_SKIP() << "no window manager";
    Sleep(800);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t board = vx::testing::SpawnProgram({std::string(getenv("VX_BIN_DIR")) + "/Scribora"});
    ASSERT_GT(board, 0);

    int x = 0, y = 0;
    bool found = false;
    for (int i = 0; i < 100 && !(found = FindRoundBar(&x, &y)); ++i)
        Sleep(150);
    ASSERT_TRUE(found) << "the round tool bar never showed";
    Sleep(1000);
    const std::string boardColour = ScreenPixel(300, 600);
    EXPECT_NE(ScreenPixel(x + 92, y + 92), boardColour) << "the tool bar is hidden at start";

    RunProgram({"xdotool", "mousemove", "300", "600", "click", "1"});
    Sleep(1000);
    EXPECT_NE(ScreenPixel(x + 92, y + 92), boardColour) << "the tool bar went behind the board";

    kill(board, SIGKILL);
    waitpid(board, nullptr, 0);
    kill(wm, SIGTERM);
    waitpid(wm, nullptr, 0);
}
