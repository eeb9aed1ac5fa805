// The figures of the 4.1 readers on the note and the view: rotation, half-opacity fills, the
// screen region of a drawing and the paint box it goes to.
#include "player/readers/draw41.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The note is 200 wide and the view 100, so the scale is 0.5; the 50-pixel-high result is centred
// in 200 rows, which leaves (200 - 50) / 2 = 75 above it. The expected view pixels in the tests
// rest on these sizes.
struct Surface41 {
    TPlayerSurface S;
    QString folder;
    // Must stay below S and folder: members are initialised in declaration order, and D is built
    // from both.
    TDraw41 D{S, folder};
    Surface41() {
        S.ResizeMemBmp(200, 100, 0xFFFFFF);
        S.ViewMode = vmNormal;
        // The note at half size in the view, 75 pixels from the top: (0, 75, 100, 50).
        S.ResizeCanvasBmp(100, 200);
    }
};

// The bar covers x 80 to 120 and y 45 to 55, centred on (100, 50), the middle of the note. A
// quarter turn makes it x 95 to 105 and y 30 to 70.
TDrawInfo Bar(TDrawTool Kind, float Angle) {
    TDrawInfo o;
    o.Kind = Kind;
    o.NoteWidth = 200;
    o.NoteHeight = 100;
    // Longer than it is high, so that a quarter turn changes which pixels it covers.
    o.BoundRF = TRectF{80, 45, 40, 10};
    // Red sits in the low byte, unlike in a QRgb.
    o.PenColor = 0x0000FF;
    o.PenWidth = 2;
    o.Angle = Angle;
    return o;
}

bool Red(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() > 200 && c.green() < 80;
}

} // namespace

TEST(Draw41, TurnedAboutTheCentreOnBothBitmapsUnlessTheRulesSayNot) {
    struct Case {
        float angle;
        bool rotate;
        bool upright;
    } cases[] = {{0.0f, true, false}, {90.0f, true, true}, {90.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.rotate);
        // A new surface for each case, or the bar of the case before would still colour the probed
        // pixels.
        Surface41 s;
        TFigureRules41 rules;
        rules.Rotate = c.rotate;
        s.D.DrawRecFigure(Bar(ntFillRect, c.angle), true, rules);
        // (100, 32) lies only in the upright bar, (84, 50) only in the flat one.
        EXPECT_EQ(Red(s.S.MemBmp, 100, 32), c.upright);
        EXPECT_EQ(Red(s.S.MemBmp, 84, 50), !c.upright);
        // The same test on the view: (50, 93) is note point (100, 36), and (43, 100) is (86, 50).
        EXPECT_EQ(Red(s.S.CanvasBmp, 50, 93), c.upright);
        EXPECT_EQ(Red(s.S.CanvasBmp, 43, 100), !c.upright);
    }
}

TEST(Draw41, HighlighterFillIsHalfOpaqueWithoutOutline) {
    Surface41 s;
    TDrawInfo o = Bar(ntFillEllipse, 0.0f);
    o.Trans = true;
    o.BoundRF = TRectF{50, 20, 100, 60};
    s.D.DrawRecFigure(o, false, {});
    const QColor c = s.S.MemBmp.pixelColor(100, 50);
    // Half red over white leaves green at about 255 / 2, while red stays full.
    EXPECT_NEAR(c.green(), 128, 3);
    EXPECT_GT(c.red(), 250);
}

TEST(Draw41, AnArrowRefreshesBetweenItsEndsWhicheverWayItRuns) {
    // Both directions must give one rectangle, so the ends have to be put in order before the
    // region is grown.
    for (const bool backwards : {false, true}) {
        Surface41 s;
        TDrawInfo o = Bar(ntEArrow, 0.0f);
        o.msP = backwards ? QPoint(150, 80) : QPoint(50, 20);
        o.meP = backwards ? QPoint(50, 20) : QPoint(150, 80);
        s.D.DrawRecFigure(o, true, {});
        // (50, 20)..(150, 80) on the note is (25, 85)..(75, 115) on the view, grown by 20.
        EXPECT_EQ(s.D.TakeScreenDirty(), QRect(QPoint(5, 65), QPoint(95, 135)));
        EXPECT_EQ(s.D.ScreenTarget, TPaintBox41::MainBig);
    }
}

TEST(Draw41, PaintBoxOfTheRefreshByViewMode) {
    // The three vmEntireVideo rows differ only in prev: there the mode before decides the box.
    struct Case {
        TViewMode mode, prev;
        TPaintBox41 box;
    } cases[] = {
        {vmNormal, vmNone, TPaintBox41::MainBig},        {vmSwap, vmNormal, TPaintBox41::MainSmall},
        {vmEntireVideo, vmNormal, TPaintBox41::MainBig}, {vmEntireVideo, vmSwap, TPaintBox41::MainSmall},
        {vmEntireVideo, vmNone, TPaintBox41::None},      {vmEntireNote, vmNormal, TPaintBox41::FullScreenBig},
        {vmOriginNoteSize, vmNormal, TPaintBox41::None}, {vmNone, vmNormal, TPaintBox41::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefreshTarget41(c.mode, c.prev), c.box) << int(c.mode) << " " << int(c.prev);
}
