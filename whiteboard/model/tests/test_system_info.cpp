/*
 * Exercises the system queries with tables of made-up input, real files and a registered window.
 * The table tests feed version numbers or rectangles straight to the deciding functions, so their
 * results do not depend on the machine. The version test reads program files instead, starting
 * with this program itself, which is why the record declared below must agree with the texts
 * expected later. The window test follows one lookup through a window's life, so its steps build
 * on each other.
 */
#include "whiteboard/model/file_version.h"
#include "whiteboard/model/system_info.h"

#include "platform/testing/qt_app.h"
#include "platform/winmsg/messagehost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This test program carries a version record like the real programs do.
VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

TEST(SystemInfo, WindowsNames) {
    // The build number counts as a whole, high word included: 0x045A0BB8 holds 4 and 90 in its
    // high word and 3000 in its low word, and gives "Windows Me", while a bare 3000 gives
    // "Unknown". Versions past 6.2 and a platform id outside the known three also give "Unknown",
    // not the nearest name.
    struct Case {
        uint32_t platform, major, minor, build;
        // The leading space belongs to the value: " B" selects OSR 2, while " C" stays plain
        // "Windows 95".
        const char* csd;
        const char* name;
    } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, 0, "", "Windows 3.1"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, " B", "Windows 95 OSR 2"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, " C", "Windows 95"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, " A ", "Windows 98 SE"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, "", "Windows 98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0x045A0BB8, "", "Windows Me"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, "", "Unknown"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, 0, "", "Windows 9x"},
        {VER_PLATFORM_WIN32_NT, 3, 51, 0, "", "Windows NT 3.5"},
        {VER_PLATFORM_WIN32_NT, 4, 0, 0, "", "Windows NT 4"},
        {VER_PLATFORM_WIN32_NT, 5, 0, 0, "", "Windows 2000"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 0, "", "Windows XP"},
        {VER_PLATFORM_WIN32_NT, 5, 2, 0, "", "Windows NT"},
        {VER_PLATFORM_WIN32_NT, 6, 0, 0, "", "Vista"},
        {VER_PLATFORM_WIN32_NT, 6, 1, 7601, "Service Pack 1", "Win7"},
        {VER_PLATFORM_WIN32_NT, 6, 2, 9200, "", "Win8"},
        {VER_PLATFORM_WIN32_NT, 6, 3, 9600, "", "Unknown"},
        {VER_PLATFORM_WIN32_NT, 10, 0, 19045, "", "Unknown"},
        {7, 6, 1, 0, "", "Unknown"},
    };
    for (const Case& c : cases) {
        TOSVersionInfo v;
        v.dwPlatformId = c.platform;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        v.dwBuildNumber = c.build;
        v.szCSDVersion = c.csd;
        EXPECT_EQ(WindowsNameOf(v), c.name) << c.major << "." << c.minor;
    }
    // No version is passed here, yet a fixed name is expected from both forms of the call, so they
    // must agree with each other on whatever system runs the test.
    QString name;
    GetWindowsName(name);
    EXPECT_EQ(name, "Win8");
    EXPECT_EQ(GetWindowsName(), "Win8");
}

TEST(SystemInfo, FileVersionText) {
    // An empty path means the running program, so the numbers declared above come back joined with
    // dots.
    QString own;
    GetFileVersionText("", own);
    EXPECT_EQ(own, "4.3.0.55");

    QTemporaryDir dir;
    // A copy of this program under another name carries the same record.
    const QString copy = dir.path() + "/copy";
    // On Linux /proc/self/exe leads to the running program's file, wherever it was started from.
    ASSERT_TRUE(QFile::copy("/proc/self/exe", copy));
    QString v;
    GetFileVersionText(copy, v);
    EXPECT_EQ(v, "4.3.0.55");

    // Files without a record leave the text empty: a program without one, a text file, a cut-off
    // program (section table missing), an empty file, no file.
    QFile whole(copy);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The file header survives in the first 4096 bytes, but the section table it points to
    // normally lies near the end of a program, so the reader must cope with an offset past the end
    // of the file.
    const QByteArray head = whole.read(4096);
    QFile cut(dir.path() + "/cut");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(head);
    cut.close();
    QFile text(dir.path() + "/text.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text equals the expected version, so finding the digits somewhere in a file must not be
    // enough.
    text.write("4.3.0.55\n");
    text.close();
    QFile empty(dir.path() + "/empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QString& file : {QString(VX_FAKE_CONVERTER), cut.fileName(), text.fileName(), empty.fileName(),
                                dir.path() + "/missing"}) {
        QString none;
        GetFileVersionText(file, none);
        EXPECT_TRUE(none.isEmpty()) << file.toStdString() << " gave " << none.toStdString();
    }
}

// The bar is the strip of the screen that the available area leaves out. With a top bar and a
// bottom panel the strips are 24 and 1080 - (24 + 1000) = 56 high, and the wider one wins. With no
// strip at all the answer is an empty bar of height 0 on the bottom edge, at y = 1080.
TEST(SystemInfo, TaskBarFromTheReservedStrip) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect available;
        uint32_t edge;
        QRect rc;
    } cases[] = {
        {"bottom panel", QRect(0, 0, 1920, 1040), ABE_BOTTOM, QRect(0, 1040, 1920, 40)},
        {"top panel", QRect(0, 28, 1920, 1052), ABE_TOP, QRect(0, 0, 1920, 28)},
        {"left dock", QRect(64, 0, 1856, 1080), ABE_LEFT, QRect(0, 0, 64, 1080)},
        {"right dock", QRect(0, 0, 1856, 1080), ABE_RIGHT, QRect(1856, 0, 64, 1080)},
        {"top bar and wider bottom panel", QRect(0, 24, 1920, 1000), ABE_BOTTOM, QRect(0, 1024, 1920, 56)},
        {"no panel", screen, ABE_BOTTOM, QRect(0, 1080, 1920, 0)},
    };
    for (const Case& c : cases) {
        const TAppBarData d = TaskBarOf(screen, c.available);
        EXPECT_EQ(d.cbSize, 36u);
        EXPECT_EQ(d.uEdge, c.edge) << c.what;
        EXPECT_EQ(d.rc, c.rc) << c.what;
    }
}

TEST(SystemInfo, PointerProgramWindow) {
    vx::testing::TestApp();
    EXPECT_EQ(FindLucetra2Window(), 0u); // no such window yet
    vx::msg::MessageHost host;
    // This title is a beginning of the one searched for, so a prefix match would show up here.
    const vx::msg::HWND other =
        host.RegisterWindow("QWidget", "Lucetra", true, [](const vx::msg::Message&) { return 0; });
    EXPECT_EQ(FindLucetra2Window(), 0u) << "only the exact title counts";
    const vx::msg::HWND pointer =
        host.RegisterWindow("QWidget", "Lucetra 2", true, [](const vx::msg::Message&) { return 0; });
    ASSERT_NE(pointer, 0u);
    EXPECT_EQ(FindLucetra2Window(), uintptr_t(pointer));
    host.UnregisterWindow(pointer);
    host.UnregisterWindow(other);
    // The lookup must return to 0 once the window is gone, so a handle found earlier may not be
    // remembered.
    EXPECT_EQ(FindLucetra2Window(), 0u);
}
