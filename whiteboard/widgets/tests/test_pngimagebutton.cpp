/*
 * Exercises an image button whose face depends on enabled, down, hover and press state, then a
 * helper that puts a named picture on a label. Events go straight to the widget with sendEvent, so
 * faces and signal counts are checked at once. The fixture gives each state its own solid colour,
 * which lets one pixel identify the face. Tests about size or an absent picture build their own
 * button instead.
 */
#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/testing/qt_app.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

QImage Face(QColor c, int w = 20, int h = 10) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// The position matters here, unlike the button's enter and leave: the release point decides
// between a click and a cancelled press.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), b,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}
void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

struct ButtonFixture : ::testing::Test {
    // White is normal, black pressed, yellow hovered and gray disabled. All four are set so that a
    // wrong choice shows up as a wrong colour and not as an empty image.
    void SetUp() override {
        btn.SetPngNormal(Face(Qt::white));
        btn.SetPngPress(Face(Qt::black));
        btn.SetPngEnter(Face(Qt::yellow));
        btn.SetPngDisable(Face(Qt::gray));
    }
    QColor FaceColor() { return btn.CurrentFace().pixelColor(0, 0); }
    QApplication& app = vx::testing::TestApp(); // first member: the application must exist before any widget
    TPngImageButton btn;
};

} // namespace

TEST(PngImageButton, DefaultSizeAndSizeLock) {
    vx::testing::TestApp();
    TPngImageButton b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_TRUE(b.CurrentFace().isNull());
    b.SetPngNormal(Face(Qt::white, 32, 16));
    EXPECT_EQ(b.size(), QSize(32, 16));
    // Once a picture is set it dictates the size: a resize to 100 x 100 leaves 32 x 16 in place,
    // and only another picture changes it.
    b.resize(100, 100);
    EXPECT_EQ(b.size(), QSize(32, 16));
    b.SetPngNormal(Face(Qt::white, 40, 40));
    EXPECT_EQ(b.size(), QSize(40, 40));
}

TEST_F(ButtonFixture, DownStaysPressedThroughHoverAndRelease) {
    btn.SetDown(true);
    EXPECT_EQ(FaceColor(), QColor(Qt::black));
    Enter(&btn);
    Leave(&btn);
    EXPECT_EQ(FaceColor(), QColor(Qt::black));
    // A real press and release normally ends on the hover or normal face. With down set, both give
    // way to the pressed face until down is cleared.
    Send(&btn, QEvent::MouseButtonPress, {5, 5});
    Send(&btn, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(FaceColor(), QColor(Qt::black));
    btn.SetDown(false);
    EXPECT_EQ(FaceColor(), QColor(Qt::white));
}

// Precedence runs disabled, then down, then the rest. Down is kept while disabled, so enabling
// again brings back black and not white.
TEST_F(ButtonFixture, DisabledWinsOverDownAndLeaveStillNotifies) {
    int leaves = 0;
    QObject::connect(&btn, &TPngImageButton::OnMouseLeave, [&](TPngImageButton*) { ++leaves; });
    btn.SetDown(true);
    btn.SetEnabled(false);
    EXPECT_EQ(FaceColor(), QColor(Qt::gray));
    // Disabling freezes the face but not the notification: the leave signal must still reach its
    // listeners.
    Leave(&btn);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(FaceColor(), QColor(Qt::gray));
    btn.SetEnabled(true);
    EXPECT_EQ(FaceColor(), QColor(Qt::black));
}

TEST_F(ButtonFixture, HoverPressReleaseAndClick) {
    int clicks = 0;
    QObject::connect(&btn, &TPngImageButton::OnClick, [&](TPngImageButton*) { ++clicks; });
    Enter(&btn);
    EXPECT_EQ(FaceColor(), QColor(Qt::yellow));
    Send(&btn, QEvent::MouseButtonPress, {3, 3});
    EXPECT_EQ(FaceColor(), QColor(Qt::black));
    // Release on the far edge still counts as inside.
    Send(&btn, QEvent::MouseButtonRelease, {20, 10});
    // The face is 20 x 10, so its last pixel is (19, 9) and the release at (20, 10) lies one step
    // beyond. The bounds test includes that edge, giving a click and the hover face.
    EXPECT_EQ(FaceColor(), QColor(Qt::yellow));
    EXPECT_EQ(clicks, 1);
    Send(&btn, QEvent::MouseButtonPress, {3, 3});
    // At x = 50 the release is well past the width of 20, so the press is dropped: no click, and
    // the normal face although no leave event was sent.
    Send(&btn, QEvent::MouseButtonRelease, {50, 3});
    EXPECT_EQ(FaceColor(), QColor(Qt::white));
    EXPECT_EQ(clicks, 1);
    // The right button changes no face.
    Send(&btn, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
    EXPECT_EQ(FaceColor(), QColor(Qt::white));
}

// The two signals differ on purpose: the second press of a double click is reported as a mouse
// down, giving 2, but its release gives no click, leaving 1. The suppression must last for that
// one release only.
TEST_F(ButtonFixture, DoubleClickClicksOnce) {
    int clicks = 0, downs = 0;
    QObject::connect(&btn, &TPngImageButton::OnClick, [&](TPngImageButton*) { ++clicks; });
    QObject::connect(&btn, &TPngImageButton::OnMouseDown,
                     [&](TPngImageButton*, Qt::MouseButton, QPoint) { ++downs; });
    Send(&btn, QEvent::MouseButtonPress, {3, 3});
    Send(&btn, QEvent::MouseButtonRelease, {3, 3});
    Send(&btn, QEvent::MouseButtonDblClick, {3, 3});
    EXPECT_EQ(FaceColor(), QColor(Qt::black)); // the second press still looks pressed
    Send(&btn, QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(FaceColor(), QColor(Qt::yellow));
    // The next ordinary press and release clicks again.
    Send(&btn, QEvent::MouseButtonPress, {3, 3});
    Send(&btn, QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(clicks, 2);
}

TEST(PngImageButton, MissingHoverPictureDrawsNothingWhileHovered) {
    vx::testing::TestApp();
    // The parent's background shows through an empty face.
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::red);
    parent.setPalette(pal);
    parent.resize(40, 20);
    // The parent owns the button and deletes it, so no delete is needed. The button sits at (0, 0)
    // and covers 20 x 10, which puts the sampled pixel (5, 5) inside it.
    auto* b = new TPngImageButton(&parent);
    b->SetPngNormal(Face(Qt::white));
    b->SetPngPress(Face(Qt::black));
    Enter(b);
    EXPECT_EQ(b->State(), TBtnState::pbsMouseEntered);
    // An absent hover picture does not fall back to the normal one: the state is hovered, the face
    // is null and nothing is painted.
    EXPECT_TRUE(b->CurrentFace().isNull());
    EXPECT_EQ(parent.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    Leave(b);
    EXPECT_EQ(parent.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
}

TEST(ToolWindowPictures, ImageControlTakesTheResourceOrIsCleared) {
    vx::testing::TestApp();
    QImage drawn(8, 8, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::green);
    RegisterPngResource("GraphNote_Over", drawn);
    QLabel label;
    // Registered and requested names differ in case, so the lookup has to ignore it.
    EXPECT_TRUE(LoadPngResource(&label, "graphNOTE_over"));
    EXPECT_EQ(label.pixmap().size(), QSize(8, 8));
    // A failed lookup returns false and also removes the earlier picture, so a label never keeps a
    // stale image.
    EXPECT_FALSE(LoadPngResource(&label, "missing"));
    EXPECT_TRUE(label.pixmap().isNull());
}
