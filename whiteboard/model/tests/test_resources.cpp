#include "platform/testing/qt_app.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/trace.h"

#include <gtest/gtest.h>

TEST(Resources, PicturesByNameWithoutRegardToCase) {
    vx::testing::TestApp();
    for (const char* name : {"AddNote_Down", "AddNote_down", "addnote_down", "ADDNOTE_DOWN"}) {
        const QImage img = FindPngResource(name);
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.size(), QSize(4, 3));
        EXPECT_EQ(qRed(img.pixel(0, 0)), 255);
    }
    EXPECT_TRUE(FindPngResource("NoSuchPicture").isNull());
    EXPECT_TRUE(FindPngResource("").isNull());

    // A picture drawn in code is registered under its name and found like the others; it takes
    // the place of a file of the same name.
    QImage drawn(8, 8, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::green);
    RegisterPngResource("GraphNote_Over", drawn);
    EXPECT_EQ(FindPngResource("graphnote_over").size(), QSize(8, 8));
    RegisterPngResource("ADDNOTE_down", drawn);
    EXPECT_EQ(FindPngResource("AddNote_Down").size(), QSize(8, 8));
}

TEST(Resources, BoardCursors) {
    vx::testing::TestApp();
    QImage rotate(12, 12, QImage::Format_ARGB32_Premultiplied);
    rotate.fill(Qt::black);
    RegisterCursorResource("cr_rotate", rotate, QPoint(1, 2));
    LoadBoardCursors();
    // From the resource folder, with its hot spot from the picture's text keys.
    EXPECT_EQ(ScreenCursor(crDotPen).hotSpot(), QPoint(3, 5));
    EXPECT_EQ(ScreenCursor(crDotPen).pixmap().size(), QSize(16, 16));
    EXPECT_EQ(ScreenCursor(crRotate).hotSpot(), QPoint(1, 2));
    // No picture yet for the erasers: the arrow.
    EXPECT_EQ(ScreenCursor(crEraser1).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ScreenCursor(99).shape(), Qt::ArrowCursor);
}

namespace {
QStringList traced;
void Capture(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg) traced << msg;
}
} // namespace

TEST(Trace, GoesToTheDebugOutput) {
    QtMessageHandler old = qInstallMessageHandler(Capture);
    TraceLine("isDrawing Return True");
    qInstallMessageHandler(old);
    EXPECT_EQ(traced, QStringList{"isDrawing Return True"});
}
