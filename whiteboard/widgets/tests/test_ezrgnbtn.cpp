/*
 * Drives a picture button with synthetic mouse, enter and leave events and checks which picture it
 * chooses, when it clicks and what region it masks. The helpers send their events synchronously,
 * so every effect can be read on the very next line without running an event loop. Each test gets
 * a fresh button from the fixture, which counts clicks through the button's signal. Pictures are
 * told apart by one pixel away from the key-coloured edge, so a test names the expected state by
 * its colour.
 */
#include "whiteboard/widgets/ezrgnbtn.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A 20 x 10 picture: the left column and the top-left corner carry the key colour.
QImage Pic(QColor c) {
    // The magenta ends after column 0, so pixel (5, 5) has the colour passed in and the tests
    // sample there. The format has no alpha channel, which leaves colour as the only way to mark
    // the part to cut.
    QImage img(20, 10, QImage::Format_RGB888);
    img.fill(c);
    for (int y = 0; y < 10; ++y)
        img.setPixelColor(0, y, Qt::magenta);
    return img;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos = {5, 5}) {
    // The held-buttons argument describes the state after the event, as Qt does: a release names
    // the left button as its cause but reports none still down.
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &e);
}
void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

struct RgnButton : ::testing::Test {
    // Members are initialised in declaration order, so the application is obtained before the
    // button is built. Moving btn above app would construct a widget first, which Qt does not
    // allow.
    RgnButton() : app(&vx::testing::TestApp()) {
        QObject::connect(&btn, &TEzRgnBtn::OnClick, [this] { ++clicks; });
    }
    QApplication* app;
    TEzRgnBtn btn;
    int clicks = 0;
};

} // namespace

TEST_F(RgnButton, EmptyButtonKeepsItsDefaultSize) {
    EXPECT_EQ(btn.size(), QSize(15, 15));
    EXPECT_TRUE(btn.ChosenPicture().isNull());
    EXPECT_TRUE(btn.Enabled());
    EXPECT_FALSE(btn.AutoRepeat());
}

TEST_F(RgnButton, PictureFollowsDownEnterAndEnabled) {
    btn.SetPicIdle(Pic(Qt::white));
    btn.SetPicDown(Pic(Qt::black));
    btn.SetPicUp(Pic(Qt::yellow));
    auto shown = [&] { return btn.ChosenPicture().pixelColor(5, 5); };
    EXPECT_EQ(shown(), QColor(Qt::white));
    Enter(&btn);
    EXPECT_EQ(shown(), QColor(Qt::yellow));
    Mouse(&btn, QEvent::MouseButtonPress);
    EXPECT_EQ(shown(), QColor(Qt::black));
    Leave(&btn);
    // Held but outside: the idle picture.
    EXPECT_EQ(shown(), QColor(Qt::white));
    // The press survives the trip outside: coming back before letting go makes the release count
    // as a click.
    Enter(&btn);
    Mouse(&btn, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);

    // Disabled without a disabled picture: the idle picture, and no click.
    btn.SetEnabled(false);
    // The pointer is still inside from the last enter, so seeing white rather than yellow also
    // shows that disabling overrides the hover picture.
    EXPECT_TRUE(btn.Disabled());
    Mouse(&btn, QEvent::MouseButtonPress);
    EXPECT_EQ(shown(), QColor(Qt::white));
    Mouse(&btn, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);
    btn.SetPicDsbld(Pic(Qt::gray));
    EXPECT_EQ(shown(), QColor(Qt::gray));
}

TEST_F(RgnButton, DownFlashesThePressedPicture) {
    btn.SetPicIdle(Pic(Qt::white));
    btn.SetPicDown(Pic(Qt::black));
    // The picture is read straight after the call, with no event loop turn in which a timer could
    // end the flash. An argument of 0 leaves an interval of 100, while 40 is taken as given.
    btn.Down(0);
    EXPECT_EQ(btn.ChosenPicture().pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(btn.DownInterval(), 100);
    btn.Down(40);
    EXPECT_EQ(btn.DownInterval(), 40);
}

TEST_F(RgnButton, AutoRepeatRunsOnlyWhileHeldInside) {
    btn.SetPicIdle(Pic(Qt::white));
    btn.SetAutoRepeat(true);
    EXPECT_EQ(btn.RepeatInterval(), 300);
    // Hovering alone must not start the repeat; it needs the button held as well. Leaving stops it
    // and re-entering while still held starts it again.
    Enter(&btn);
    EXPECT_FALSE(btn.RepeatRunning());
    Mouse(&btn, QEvent::MouseButtonPress);
    EXPECT_TRUE(btn.RepeatRunning());
    // Ticks are called by hand, so the test need not wait for the 300 interval. Two ticks give two
    // clicks, and the release makes the third.
    btn.RepeatTick();
    btn.RepeatTick();
    EXPECT_EQ(clicks, 2);
    Leave(&btn);
    EXPECT_FALSE(btn.RepeatRunning());
    Enter(&btn);
    EXPECT_TRUE(btn.RepeatRunning());
    // The ordinary click on release comes in addition.
    Mouse(&btn, QEvent::MouseButtonRelease);
    EXPECT_FALSE(btn.RepeatRunning());
    EXPECT_EQ(clicks, 3);
}

TEST_F(RgnButton, SecondPressOfADoubleClickIsSwallowed) {
    btn.SetPicIdle(Pic(Qt::white));
    Enter(&btn);
    Mouse(&btn, QEvent::MouseButtonPress);
    Mouse(&btn, QEvent::MouseButtonRelease);
    // Qt sends a double click as press, release, double-click event, release. The third event
    // stands in for a second press; since it does not put the button down, the release after it
    // has nothing to complete and the count stays at 1.
    Mouse(&btn, QEvent::MouseButtonDblClick);
    EXPECT_FALSE(btn.IsDown());
    Mouse(&btn, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RgnButton, CropCutsTheKeyColourAndUncropRestoresTheRectangle) {
    btn.SetPicIdle(Pic(Qt::white));
    btn.SetPaintMode(pmCrop);
    EXPECT_TRUE(btn.Croped());
    EXPECT_EQ(btn.size(), QSize(20, 10));
    // The exclusive-or of two regions is empty exactly when they cover the same pixels. Cutting
    // column 0 from a width of 20 leaves x = 1 to 19, which is 19 columns.
    EXPECT_TRUE((btn.mask() ^ QRegion(1, 0, 19, 10)).isEmpty());
    // A new idle picture while cropped cuts again.
    QImage wider = Pic(Qt::white);
    for (int y = 0; y < 10; ++y)
        wider.setPixelColor(1, y, Qt::magenta);
    btn.SetPicIdle(wider);
    EXPECT_TRUE((btn.mask() ^ QRegion(2, 0, 18, 10)).isEmpty());
    // Setting the mode that is already active must return early, so the repaint counter has to
    // stand still.
    const int repaints = btn.RepaintCount();
    btn.SetPaintMode(pmCrop);
    EXPECT_EQ(btn.RepaintCount(), repaints);
    btn.SetPaintMode(pmTransparent);
    EXPECT_FALSE(btn.Croped());
    // Leaving crop mode sets a mask over the full 20 x 10 picture; it does not clear the mask to
    // an empty region.
    EXPECT_EQ(btn.mask(), QRegion(0, 0, 20, 10));
}

TEST_F(RgnButton, AnImageListGivesTheFacesAsFarAsItReaches) {
    // Pictures 0 to 3 are the idle, hover, pressed and disabled faces.
    const TImageList four{Pic(Qt::white), Pic(Qt::yellow), Pic(Qt::black), Pic(Qt::gray)};
    // The button reports the same address it was given, so lists are compared by identity and not
    // by content. The lists here are locals, and the test ends by passing null.
    btn.SetImageList(&four);
    EXPECT_EQ(btn.ImageList(), &four);
    EXPECT_EQ(btn.PicIdle().pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(btn.PicUp().pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(btn.PicDown().pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(btn.PicDsbld().pixelColor(5, 5), QColor(Qt::gray));
    Enter(&btn);
    EXPECT_EQ(btn.ChosenPicture().pixelColor(5, 5), QColor(Qt::yellow));
    Leave(&btn);

    // A shorter list leaves the faces it has no picture for; the same list again changes nothing.
    const TImageList two{Pic(Qt::red), Pic(Qt::green)};
    btn.SetImageList(&two);
    EXPECT_EQ(btn.PicIdle().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(btn.PicUp().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(btn.PicDown().pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(btn.PicDsbld().pixelColor(5, 5), QColor(Qt::gray));
    const int repaints = btn.RepaintCount();
    btn.SetImageList(&two);
    EXPECT_EQ(btn.RepaintCount(), repaints);

    // No list, or an empty one, is remembered and copies nothing.
    const TImageList none;
    btn.SetImageList(&none);
    EXPECT_EQ(btn.ImageList(), &none);
    EXPECT_EQ(btn.PicIdle().pixelColor(5, 5), QColor(Qt::red));
    btn.SetImageList(nullptr);
    EXPECT_EQ(btn.ImageList(), nullptr);
    EXPECT_EQ(btn.PicIdle().pixelColor(5, 5), QColor(Qt::red));
}
