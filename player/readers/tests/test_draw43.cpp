// Whole-object and modify-geometry drawing of format 4.3 objects on a bitmap.
#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "player/readers/player_surface.h"
#include "whiteboard/render/arrow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small lessons in memory, draws single objects from them and checks a few chosen pixels of
// the result. The fixture's helpers append masters, details, pen points and eraser points to the
// lists of one slot, where a shared EventID ties them together. DrawEventWhole43 then paints an
// object from its detail, while DrawModified43 takes the same detail with a modify record that
// gives a new rectangle and angle. Both paint on S.MemBmp and do not clear it, so a test that
// draws twice fills it with white in between. The last test calls the eraser's segment walk
// directly, without a lesson.
constexpr QRgb kWhite = 0xFFFFFFFF;

struct Objects : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        // The bitmap has the 400 by 300 size that Detail() gives the note, so record coordinates
        // can be read directly as pixels.
        S.ResizeMemBmp(400, 300, 0xFFFFFF);
    }
    // The default strData of 0xFFFF is for masters without a text; a picture's master passes an
    // index into StrDataList instead.
    TEventMaster& Master(TEventKind kind, uint16_t id, int slot = 0, float media = 1.0f,
                         uint16_t strData = 0xFFFF) {
        TEventMaster em;
        em.Kind = kind;
        em.EventID = id;
        em.TouchIndex = uint8_t(slot);
        em.MediaPos = media;
        em.StrData = strData;
        em.NoteName = "N1";
        return *L.Events.EMLists[slot].Add(em);
    }
    // The original and the moved geometry start out equal, which describes an object that has not
    // been moved yet.
    TEventDetail& Detail(uint16_t id, TMyRect r, TMyPoint s, TMyPoint e, int slot = 0, int width = 4) {
        TEventDetail ed;
        ed.EventID = id;
        ed.OriginRF = ed.BoundRF = r;
        ed.osP = ed.msP = s;
        ed.oeP = ed.meP = e;
        // Red sits in the lowest byte here, the reverse of QRgb, so a missing swap would show as
        // blue and fail Red().
        ed.PenColor = 0x0000FF; // red
        ed.PenWidth = int16_t(width);
        ed.Transparent = 255;
        // The note size must not be zero: a detail with NoteWidth 0 draws nothing.
        ed.NoteWidth = 400;
        ed.NoteHeight = 300;
        // The reference is to the list's own item, so a test can change the detail afterwards and
        // the next drawing sees it.
        return *L.Events.EDLists[slot].Add(ed);
    }
    void Point(uint16_t id, TMouseBtn a, int x, int y, int slot = 0) {
        TFreePenPoints p;
        p.EventID = id;
        p.MouseAction = a;
        p.oP = p.mP = TMyPoint{x, y};
        L.Events.FreePtsLists[slot].Add(p);
    }
    void ErasePoint(uint16_t id, TMouseBtn a, int x, int y, int slot = 0) {
        TErasePoints p;
        p.EventID = id;
        p.MouseAction = a;
        p.oP = TMyPoint{x, y};
        L.Events.ErasePtsLists[slot].Add(p);
    }
    // Only the rectangle and the angle are set here; a test with a line must fill in msP and meP
    // itself.
    TModifyEvent Modify(uint16_t detail, TEventKind kind, TMyRect r, float angle, uint16_t strData = 0xFFFF) {
        TModifyEvent me;
        me.DetailID = detail;
        me.Kind = kind;
        me.BoundRF = r;
        me.Angle = angle;
        me.StrData = strData;
        return me;
    }
    // Limits instead of an exact colour let a slightly blended pixel still count as red.
    static bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
};

} // namespace

TEST_F(Objects, RectangleRotatedNinetyDegreesTurnsAboutItsCentre) {
    const TEventMaster& em = Master(ekFillRect, 1);
    TEventDetail& ed = Detail(1, {100, 100, 100, 20}, {100, 100}, {200, 120});
    // The record keeps the unturned rectangle next to the angle. Turned about (150, 110), the 100
    // by 20 shape covers x 140 to 160 and y 60 to 160, so (110, 110) and (190, 110), inside the
    // unturned shape, must stay white.
    const TModifyEvent me = Modify(1, ekFillRect, {100, 100, 100, 20}, 90.0f);
    DrawModified43(S.MemBmp, ekFillRect, ed, me, Master(ekRotate, 2, 0, 3.0f), L, &S);
    // Centre (150, 110): now 20 wide and 100 high.
    EXPECT_TRUE(Red(S.MemBmp.pixel(150, 65)));
    EXPECT_TRUE(Red(S.MemBmp.pixel(150, 155)));
    EXPECT_EQ(S.MemBmp.pixel(110, 110), kWhite);
    EXPECT_EQ(S.MemBmp.pixel(190, 110), kWhite);
    (void)em;
}

TEST_F(Objects, ErasedThenMovedObjectKeepsItsHole) {
    Master(ekFillRect, 1);
    TEventDetail& ed = Detail(1, {100, 100, 100, 40}, {100, 100}, {200, 140});
    // A free eraser (event 5) cut a 10-pixel wide band at x = 150 while the object stood there.
    TEventDetailSub es;
    // The sub-record joins the two sides: EventID names the object that was cut and EraseID the
    // eraser points that cut it. Event 5 needs no master or detail of its own here.
    es.EventID = 1;
    es.EraseID = 5;
    // This is where the object stood when it was erased. The hole is shifted by the difference to
    // the current rectangle, here 100 right and 50 down, so the band at x 145 to 155 lands at 245
    // to 255.
    es.BoundRF = ed.BoundRF;
    es.Size = 10;
    L.Events.EDSubLists[0].Add(es);
    // The path runs from y 90 to 150, past both edges of the object at 100 and 140, so the band
    // cuts it right through.
    ErasePoint(5, mobDown, 150, 90);
    ErasePoint(5, mobMove, 150, 150);
    ErasePoint(5, mobUp, 150, 150);
    // Moved 100 to the right and 50 down.
    const TModifyEvent me = Modify(1, ekFillRect, {200, 150, 100, 40}, 0.0f);
    DrawModified43(S.MemBmp, ekFillRect, ed, me, Master(ekMove, 2, 0, 3.0f), L, &S);
    EXPECT_TRUE(Red(S.MemBmp.pixel(220, 170)));
    EXPECT_TRUE(Red(S.MemBmp.pixel(280, 170)));
    EXPECT_EQ(S.MemBmp.pixel(250, 170), kWhite); // the hole moved with the object
    EXPECT_EQ(S.MemBmp.pixel(150, 120), kWhite); // nothing at the old place

    // Turned by 90 degrees about its centre (250, 170): the band now lies across it.
    S.MemBmp.fill(Qt::white);
    // The turned shape covers x 230 to 270 and y 120 to 220, and the band becomes a strip at y 165
    // to 175. The points (250, 140) and (260, 200) lie on either side of it, and outside the
    // unturned rectangle.
    const TModifyEvent turned = Modify(1, ekFillRect, {200, 150, 100, 40}, 90.0f);
    DrawModified43(S.MemBmp, ekFillRect, ed, turned, Master(ekRotate, 3, 0, 4.0f), L, &S);
    EXPECT_EQ(S.MemBmp.pixel(250, 170), kWhite);
    EXPECT_TRUE(Red(S.MemBmp.pixel(250, 140)));
    EXPECT_TRUE(Red(S.MemBmp.pixel(260, 200)));
}

TEST_F(Objects, MovedPictureThenFreeEraserRestoresThePicture) {
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    pic.save(dir.path() + "/pic.png", "PNG");
    L.Events.StrDataList << "pic.png";
    // The last argument is the index of pic.png in StrDataList.
    Master(ekImage, 1, 0, 1.0f, 0);
    TEventDetail& ed = Detail(1, {10, 10, 40, 40}, {10, 10}, {50, 50});
    DrawModified43(S.MemBmp, ekImage, ed, Modify(1, ekImage, {100, 100, 40, 40}, 0.0f, 0),
                   Master(ekMove, 2, 0, 2.0f), L, &S);
    EXPECT_EQ(qBlue(S.MemBmp.pixel(120, 120)), 255);
    // A red stroke across the picture, then a free eraser along it.
    Master(ekFree, 3, 0, 3.0f);
    Detail(3, {90, 120, 60, 1}, {90, 120}, {150, 120});
    Point(3, mobDown, 90, 120);
    for (int x = 95; x < 150; x += 5)
        Point(3, mobMove, x, 120);
    Point(3, mobUp, 150, 120);
    // Index 2 is the stroke: the picture's master is 0, and the move master added inside the
    // DrawModified43 call above is 1.
    DrawEventWhole43(S.MemBmp, *L.Events.EMLists[0][2], true, L, &S);
    // The stroke must really cover the blue first, or the check after the eraser would pass
    // without any erasing.
    EXPECT_FALSE(qBlue(S.MemBmp.pixel(110, 120)) == 255 && qRed(S.MemBmp.pixel(110, 120)) == 0);
    const TEventMaster& eraser = Master(ekFreeEraser, 4, 0, 4.0f);
    // A width of 16 along y 120 reaches from about 112 to 128, enough to take away the 4-pixel
    // stroke.
    Detail(4, {80, 110, 80, 20}, {80, 120}, {160, 120}, 0, 16);
    ErasePoint(4, mobDown, 80, 120);
    ErasePoint(4, mobMove, 160, 120);
    ErasePoint(4, mobUp, 160, 120);
    DrawEventWhole43(S.MemBmp, eraser, true, L, &S);
    EXPECT_EQ(S.MemBmp.pixel(110, 120), qRgb(0, 0, 255)); // the picture is back
    EXPECT_EQ(S.MemBmp.pixel(95, 120), kWhite);           // the paper outside it too
}

TEST_F(Objects, VerticalLineDrawsWholeAndModified) {
    const TEventMaster& em = Master(ekLine, 1);
    // An upright line has a rectangle of width 0, which must not be taken for an empty object or
    // used as a divisor for scaling.
    TEventDetail& ed = Detail(1, {200, 50, 0, 200}, {200, 50}, {200, 250});
    DrawEventWhole43(S.MemBmp, em, true, L, &S);
    EXPECT_TRUE(Red(S.MemBmp.pixel(200, 150)));
    S.MemBmp.fill(Qt::white);
    TModifyEvent me = Modify(1, ekLine, {100, 50, 0, 200}, 0.0f);
    // The moved ends go in separately, because Modify() sets just the rectangle.
    me.msP = {100, 50};
    me.meP = {100, 250};
    DrawModified43(S.MemBmp, ekLine, ed, me, Master(ekMove, 2, 0, 2.0f), L, &S);
    EXPECT_TRUE(Red(S.MemBmp.pixel(100, 150)));
    EXPECT_EQ(S.MemBmp.pixel(200, 150), kWhite);
}

TEST_F(Objects, DetailsWithoutNoteSizeOrDeletedDrawNothing) {
    const TEventMaster& em = Master(ekFillRect, 1);
    TEventDetail& ed = Detail(1, {10, 10, 50, 50}, {10, 10}, {60, 60});
    ed.NoteWidth = 0;
    DrawEventWhole43(S.MemBmp, em, true, L, &S);
    DrawModified43(S.MemBmp, ekFillRect, ed, Modify(1, ekFillRect, {10, 10, 50, 50}, 0.0f), em, L, &S);
    ed.NoteWidth = 400;
    ed.Deleted = true;
    DrawEventWhole43(S.MemBmp, em, true, L, &S);
    // A copy is changed, so the master in the list keeps its own time.
    TEventMaster before = em;
    before.MediaPos = -1.0f;
    DrawModified43(S.MemBmp, ekFillRect, ed, Modify(1, ekFillRect, {10, 10, 50, 50}, 0.0f), before, L, &S);
    // One check covers the four drawings above: the bitmap is not cleared between them, so any of
    // them would have left red here.
    EXPECT_EQ(S.MemBmp.pixel(30, 30), kWhite);
    // A master whose detail lies in another slot has none.
    const TEventMaster& other = Master(ekFillRect, 1, 1);
    // With the detail valid again, the slot is the one reason left for drawing nothing: both sides
    // have EventID 1, but the master is in slot 1 and the detail in slot 0.
    ed.Deleted = false;
    DrawEventWhole43(S.MemBmp, other, true, L, &S);
    EXPECT_EQ(S.MemBmp.pixel(30, 30), kWhite);
}

TEST_F(Objects, StrokesHighlighterDotsAndArrowWings) {
    // An opaque free stroke through the player's pen.
    const TEventMaster& free = Master(ekFree, 1);
    Detail(1, {20, 50, 100, 1}, {20, 50}, {120, 50});
    Point(1, mobDown, 20, 50);
    for (int x = 30; x <= 120; x += 10)
        Point(1, mobMove, x, 50);
    Point(1, mobUp, 120, 50);
    DrawEventWhole43(S.MemBmp, free, true, L, &S);
    EXPECT_TRUE(Red(S.MemBmp.pixel(60, 50)));
    // A highlighter click: a dot of the pen's width.
    const TEventMaster& light = Master(ekFree, 2);
    // A click has no length and an empty rectangle, so the dot's size comes from the pen. Width 20
    // means a radius of 10: 7 pixels below the centre is inked and 15 below is not.
    TEventDetail& ld = Detail(2, {200, 200, 0, 0}, {200, 200}, {200, 200}, 0, 20);
    ld.Transparent = 127;
    Point(2, mobDown, 200, 200);
    Point(2, mobUp, 200, 200);
    DrawEventWhole43(S.MemBmp, light, true, L, &S);
    EXPECT_NE(S.MemBmp.pixel(200, 207), kWhite);
    EXPECT_EQ(S.MemBmp.pixel(200, 215), kWhite);
    // A brush click in a modify record: the brush's dot.
    Master(ekBrush, 3);
    TEventDetail& bd = Detail(3, {300, 100, 0, 0}, {300, 100}, {300, 100}, 0, 10);
    Point(3, mobDown, 300, 100);
    Point(3, mobUp, 300, 100);
    DrawModified43(S.MemBmp, ekBrush, bd, Modify(3, ekBrush, {300, 100, 0, 0}, 0.0f),
                   Master(ekMove, 9, 0, 5.0f), L, &S);
    // Either side of the centre will do, so the test does not depend on how the small dot is
    // rounded to pixels.
    EXPECT_TRUE(Red(S.MemBmp.pixel(302, 100)) || Red(S.MemBmp.pixel(298, 100)));

    QPoint p1, p2;
    // The wings belong to the second point: each tip lies 20 back along the shaft and 15 to the
    // side, a wing length of 25.
    CalcArrow(QPoint(0, 0), QPoint(100, 0), p1, p2, true);
    EXPECT_EQ(p1, QPoint(80, 15));
    EXPECT_EQ(p2, QPoint(80, -15));
}

TEST(EraseSegment, WalksBresenhamStepsAndCopiesRectangles) {
    QImage src(50, 50, QImage::Format_ARGB32_Premultiplied), dst(50, 50, QImage::Format_ARGB32_Premultiplied);
    src.fill(Qt::green);
    dst.fill(Qt::black);
    // This point is both input and output: the call moves it to the segment's end, so the next
    // segment continues from there.
    QPoint prev(10, 10);
    std::vector<QPoint> steps;
    EraseSegment43(prev, 14, 12, 2, 2, &src, &dst, nullptr, &steps);
    EXPECT_EQ(prev, QPoint(14, 12));
    // Four steps in x share two in y, so y goes 10, 11, 11, 12, 12. Both ends are included.
    const std::vector<QPoint> expected = {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(dst.pixel(10, 10), src.pixel(10, 10));
    EXPECT_EQ(dst.pixel(30, 30), QColor(Qt::black).rgba());
    QPainterPath path;
    // Either output may be left out: here the bitmaps and the step list are null and just the path
    // is gathered, from (14, 12) down to (14, 20).
    EraseSegment43(prev, 14, 20, 4, 4, nullptr, nullptr, &path, nullptr);
    EXPECT_FALSE(path.isEmpty());
}
