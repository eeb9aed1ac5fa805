#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/floating_windows.h"

#include "platform/msgbox.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(DisplayMsg, CaptionCodesAndTheFloatingPaletteLayer) {
    vx::testing::TestApp();
    TfrmCanvas board;
    QWidget palette;
    palette.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetFrmFloatMain(&palette);
    board.FToolPosition = fpFloating;

    vx::MessageRequest seen;
    bool paletteOnTopDuringBox = true;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        seen = r;
        paletteOnTopDuringBox = palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return vx::IDNO;
    });
    EXPECT_EQ(board.DisplayMsg("Erase all?", vx::MB_ICONQUESTION, vx::MB_YESNO), vx::IDNO);
    EXPECT_EQ(seen.caption, "Scribora 4");
    EXPECT_EQ(seen.text, "Erase all?");
    EXPECT_EQ(seen.style, vx::MB_ICONQUESTION | vx::MB_YESNO | vx::MB_TOPMOST);
    EXPECT_FALSE(paletteOnTopDuringBox);                                   // out of the way of the box
    EXPECT_TRUE(palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // and back afterwards

    // Outside the floating layout the palette is left alone.
    board.FToolPosition = fpBottom;
    board.DisplayMsg("Saved", vx::MB_ICONINFORMATION, vx::MB_OK);
    EXPECT_TRUE(paletteOnTopDuringBox);
    vx::SetMessageAnswerer({});
    SetFrmFloatMain(nullptr);
}
