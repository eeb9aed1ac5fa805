/*
 * Draws small notes on a 1024 x 768 board and compares single pixels of the note bitmap with
 * colours and positions worked out by hand. Most tests write records straight into the event
 * model: a master and a detail that share an EventID, with stroke or eraser points in separate
 * lists tied to them by that same number. DrawBS then replays the records into MemBMP, which Px
 * reads. Other tests call one step directly, such as DrawBackground, DrawLogo or EraseLine. The
 * board reads global settings, so the fixture resets those before it creates the board.
 */
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr QRgb kBlackboard = 0xFF1E5B49; // $495B1E as ARGB: red 0x1E, green 0x5B, blue 0x49

struct RenderFixture : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        ConfigInfo.LogoPos = 9;
        ConfigInfo.LogoTrans = 255;
        // Names are appended without a separator, so the trailing slash is needed. The folder
        // starts empty: until a test saves 1.bmp, a redraw leaves the plain note colour behind the
        // figures.
        WorkFolder = dir.path() + "/";
        NoteList = QStringList{"1.bmp", "2.bmp"};
        board = std::make_unique<TfrmCanvas>();
        // The size has to be set before CreateMemBmp, because the note bitmap is made to the
        // board's size.
        board->resize(1024, 768);
        board->CreateMemBmp();
    }
    void TearDown() override {
        board.reset();
        NoteList.clear();
    }

    // Appends a drawable object (master and detail) to a slot, in note coordinates of 1024 x 768.
    TEventDetail* Add(TEventKind kind, QRect r, uint32_t colour, int width = 5, int slot = 0,
                      uint8_t alpha = 255, const char* note = "1") {
        TEventModel& m = board->Events();
        auto em = std::make_unique<TEventMaster>();
        em->Kind = kind;
        em->NoteName = note;
        // Taken before the master is appended, so the first object of a slot gets 0. The number is
        // unique within its slot only, which is why points and erase records must go into the
        // lists of the same slot.
        em->EventID = uint16_t(m.EMLists[slot].Count());
        em->TouchIndex = uint8_t(slot);
        em->Scale = 1.0f;
        em->StrData = 0xFFFF;
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = em->EventID;
        ed->BoundRF = ed->OriginRF = TMyRect{r.x(), r.y(), uint16_t(r.width()), uint16_t(r.height())};
        ed->osP = ed->msP = TMyPoint{r.left(), r.top()};
        // The end point is x + width, not QRect::right(), which is one less: a box at x 100 with
        // width 200 ends at 300, not 299.
        ed->oeP = ed->meP = TMyPoint{r.x() + r.width(), r.y() + r.height()};
        // Record colours hold red in the lowest byte, the reverse of QRgb: 0x0000FF is drawn as
        // qRgb(255, 0, 0) and 0xFF0000 as blue.
        ed->PenColor = int32_t(colour);
        ed->PenWidth = int16_t(width);
        ed->Transparent = alpha;
        // The note size equals the bitmap size, so record coordinates can be probed as pixels
        // without scaling.
        ed->NoteWidth = 1024;
        ed->NoteHeight = 768;
        m.EMLists[slot].Add(std::move(em));
        // The lists own both records. The returned pointer lets a test adjust the detail, for
        // example its angle, before the redraw.
        return m.EDLists[slot].Add(std::move(ed));
    }
    QRgb Px(int x, int y) const { return board->MemBMP.pixel(x, y); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> board;
};

QImage Solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

TEST_F(RenderFixture, FreshNoteHasTheNoteColour) {
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
    EXPECT_EQ(Px(0, 0), kBlackboard);
    EXPECT_EQ(Px(1023, 767), kBlackboard);
    EXPECT_EQ(board->BackBmp.pixel(500, 500), kBlackboard);
    // The background copy does not share pixels with the note bitmap.
    EXPECT_NE(board->BackBmp.constBits(), board->MemBMP.constBits());
}

TEST_F(RenderFixture, BackgroundPlacement) {
    // Larger pictures shrink with their proportions kept, smaller ones stay as they are, and both
    // are centred. 800 x 1200 is scaled by 768 / 1200 = 0.64 to 512 x 768, with its left edge at
    // (1024 - 512) / 2 = 256. 100 x 50 keeps its size and lands at (462, 359).
    struct Case {
        QSize pic;
        QRect expected;
    } cases[] = {
        {{1024, 768}, {0, 0, 1024, 768}},  {{2000, 2000}, {128, 0, 768, 768}},
        {{800, 1200}, {256, 0, 512, 768}}, {{2048, 768}, {0, 192, 1024, 384}},
        {{100, 50}, {462, 359, 100, 50}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Solid(c.pic.width(), c.pic.height(), Qt::blue).save(WorkFolder + "1.bmp", "BMP"));
        // Black is neither the picture's blue nor the white expected around it, so both colours
        // must come from this call and not from the previous case.
        board->MemBMP.fill(Qt::black);
        TEventMaster em;
        em.NoteName = "1";
        board->DrawBackground(board->MemBMP, em);
        const QRect e = c.expected;
        // Probe inside the picture, away from the scaled edges, and outside it.
        EXPECT_EQ(Px(e.center().x(), e.center().y()), qRgb(0, 0, 255)) << c.pic.width();
        EXPECT_EQ(Px(e.left() + 2, e.top() + 2), qRgb(0, 0, 255)) << c.pic.width();
        EXPECT_EQ(Px(e.right() - 2, e.bottom() - 2), qRgb(0, 0, 255)) << c.pic.width();
        // A picture that reaches the left edge has no margin to probe; x would be negative there.
        if (e.left() > 2) {
            EXPECT_EQ(Px(e.left() - 2, e.center().y()), qRgb(255, 255, 255)) << c.pic.width();
        }
        if (e.top() > 2) {
            EXPECT_EQ(Px(e.center().x(), e.top() - 2), qRgb(255, 255, 255)) << c.pic.width();
        }
    }
}

TEST_F(RenderFixture, UnreadableNotePictureIsSkipped) {
    QFile f(WorkFolder + "1.bmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    Add(ekFillRect, {100, 100, 50, 50}, 0x0000FF);
    board->DrawBS();
    EXPECT_EQ(Px(10, 10), kBlackboard);       // background left as it was
    EXPECT_EQ(Px(125, 125), qRgb(255, 0, 0)); // the rest of the note still draws
}

TEST_F(RenderFixture, FiguresFromRecords) {
    Add(ekRect, {100, 100, 200, 100}, 0x0000FF, 6);        // red outline
    Add(ekFillEllipse, {400, 400, 100, 80}, 0xFF0000);     // blue filled ellipse
    Add(ekFillRect, {600, 100, 100, 100}, 0x00FF01, 1, 3); // lime, slot 3
    board->DrawBS();
    EXPECT_EQ(Px(200, 100), qRgb(255, 0, 0)); // top edge
    EXPECT_EQ(Px(100, 150), qRgb(255, 0, 0)); // left edge
    EXPECT_EQ(Px(200, 150), kBlackboard);     // hollow centre
    EXPECT_EQ(Px(450, 440), qRgb(0, 0, 255)); // ellipse centre
    // Relative to the centre (450, 440) and the radii 50 and 40, this point gives 0.92 + 0.90 =
    // 1.82, above 1 and so outside the curve.
    EXPECT_EQ(Px(402, 402), kBlackboard);     // outside the ellipse, inside its box
    EXPECT_EQ(Px(650, 150), qRgb(1, 255, 0)); // other slot drawn too
}

TEST_F(RenderFixture, HighlighterBlendsAboutHalf) {
    TEventDetail* ed = Add(ekFree, {100, 300, 400, 0}, 0x0000FF, 20, 0, 127);
    TEventModel& m = board->Events();
    for (int i = 0; i <= 10; ++i) {
        TFreePenPoints p;
        p.EventID = ed->EventID;
        p.MouseAction = i == 0 ? mobDown : i == 10 ? mobUp : mobMove;
        p.oP = p.mP = TMyPoint{100 + 40 * i, 300};
        m.FreePtsLists[0].Add(p);
    }
    board->DrawBS();
    // x = 300 is point i = 5, where two segments meet. The stroke must be blended as a whole:
    // blending each segment by itself would cover this pixel twice and raise red to about 198.
    const QColor c = QColor::fromRgb(Px(300, 300));
    // Half red over the blackboard green: red about (255 + 30) / 2, green about 91 / 2.
    EXPECT_NEAR(c.red(), 142, 6);
    EXPECT_NEAR(c.green(), 45, 6);
    EXPECT_EQ(Px(300, 330), kBlackboard);
}

TEST_F(RenderFixture, DeletedOrOtherNoteLeavesBitmapUnchanged) {
    TEventDetail* ed = Add(ekFillRect, {100, 100, 200, 200}, 0x0000FF);
    ed->Deleted = true;
    Add(ekFillRect, {400, 100, 200, 200}, 0x0000FF, 5, 0, 255, "2");
    // The whole image is compared afterwards, so a stray pixel anywhere fails the test, not just
    // one inside the two rectangles.
    const QImage before = board->MemBMP.copy();
    board->DrawBS();
    EXPECT_EQ(board->MemBMP, before);
}

TEST_F(RenderFixture, RotatedRectangleCoversSwappedBox) {
    TEventDetail* ed = Add(ekFillRect, {300, 350, 300, 60}, 0x0000FF);
    ed->Angle = 90.0f;
    board->DrawBS();
    // Centre (450, 380): rotated by 90 degrees it spans x 420..480 and y 230..530.
    EXPECT_EQ(Px(450, 250), qRgb(255, 0, 0));
    EXPECT_EQ(Px(450, 510), qRgb(255, 0, 0));
    // This point and the next lie in the unrotated box, x 300 to 600, but outside the turned one.
    EXPECT_EQ(Px(320, 380), kBlackboard);
    EXPECT_EQ(Px(580, 380), kBlackboard);
}

// A rectangle of zero size must still have zero size in its record after the replay, so any
// adjustment made for drawing has to stay out of the model.
TEST_F(RenderFixture, DrawingNeverChangesTheStoredDetail) {
    TEventDetail* ed = Add(ekFillRect, {100, 100, 0, 0}, 0x0000FF);
    ed->OriginRF.Width = 0;
    TEventModel& m = board->Events();
    // A partial-erase record makes the replay look at the rectangles.
    TEventDetail* er = Add(ekFreeEraser, {90, 90, 20, 20}, 0);
    TEventDetailSub es;
    es.EventID = ed->EventID;
    es.EraseID = er->EventID;
    es.Size = 10;
    m.EDSubLists[0].Add(es);
    board->DrawBS();
    EXPECT_EQ(ed->OriginRF.Width, 0);
    EXPECT_EQ(ed->BoundRF.Width, 0);
}

TEST_F(RenderFixture, PartialEraseShowsTheBackground) {
    TEventModel& m = board->Events();
    TEventDetail* rect = Add(ekFillRect, {100, 100, 200, 200}, 0x0000FF);
    TEventDetail* eraser = Add(ekFreeEraser, {100, 190, 200, 20}, 0);
    for (int x = 80; x <= 320; x += 10) {
        TErasePoints ep;
        ep.EventID = eraser->EventID;
        ep.MouseAction = x == 80 ? mobDown : mobMove;
        ep.oP = TMyPoint{x, 200};
        m.ErasePtsLists[0].Add(ep);
    }
    // A partial erase needs three parts: the object, the eraser with its path in ErasePtsLists,
    // and this record, which joins them through EventID and EraseID. The probes at y 130 and 270
    // are 70 pixels from the path, well beyond the size of 30.
    TEventDetailSub es;
    es.EventID = rect->EventID;
    es.EraseID = eraser->EventID;
    es.BoundRF = rect->BoundRF;
    es.Size = 30;
    m.EDSubLists[0].Add(es);
    board->DrawBS();
    EXPECT_EQ(Px(200, 200), kBlackboard); // on the eraser path
    EXPECT_EQ(Px(150, 200), kBlackboard);
    EXPECT_EQ(Px(200, 130), qRgb(255, 0, 0)); // above it the rectangle stays
    EXPECT_EQ(Px(200, 270), qRgb(255, 0, 0));
}

TEST_F(RenderFixture, MissingInsertedPictureSkipsOnlyThatObject) {
    TEventModel& m = board->Events();
    m.StrDataList << "missing.png";
    Add(ekImage, {100, 100, 50, 50}, 0)->EventID; // StrData set below
    // Add returns the detail, but StrData belongs to the master, so it is reached as the last one
    // in the list. 0 is the index of "missing.png" in StrDataList.
    m.EMLists[0].Last()->StrData = 0;
    Add(ekFillRect, {300, 100, 50, 50}, 0x0000FF);
    board->DrawBS();
    EXPECT_EQ(Px(125, 125), kBlackboard);
    EXPECT_EQ(Px(325, 125), qRgb(255, 0, 0));
}

TEST_F(RenderFixture, LogoPositions) {
    ASSERT_TRUE(Solid(100, 50, Qt::yellow).save(dir.path() + "/logo.png"));
    ConfigInfo.LogoFile = dir.path() + "/logo.png";
    board->DrawLogo(board->MemBMP);
    // The logo sits 10 pixels from the right and bottom edges: 1024 - 100 - 10 = 914 and 768 - 50
    // - 10 = 708. Its last pixel is (1013, 757).
    EXPECT_EQ(Px(914, 708), qRgb(255, 255, 0));
    EXPECT_EQ(Px(1013, 757), qRgb(255, 255, 0));
    EXPECT_EQ(Px(913, 708), kBlackboard);
    EXPECT_EQ(Px(1014, 758), kBlackboard);
}

TEST_F(RenderFixture, EraseLineSteps) {
    // The line takes as many steps as the longer of its two distances and includes both ends; a
    // line of no length gives one point. Halves round away from zero: towards (-2, -4) the first
    // step is (-0.5, -1), which becomes (-1, -1).
    struct Case {
        QPoint from, to;
        std::vector<QPoint> centres;
    } cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{5, 5}, {5, 5}, {{5, 5}}},
        {{0, 0}, {-2, -4}, {{0, 0}, {-1, -1}, {-1, -2}, {-2, -3}, {-2, -4}}},
    };
    for (const auto& c : cases) {
        board->FreeEraserDown(c.from.x(), c.from.y(), 0, ekFreeEraser); // the eraser's last point
        std::vector<QPoint> pts;
        QPainterPath path;
        // With a path given, the results are the top-left corners of the eraser box: the 4 gives
        // the offset 2 in y and the 6 the offset 3 in x.
        board->EraseLine(c.to.x(), c.to.y(), pts, true, &path, 4, 6);
        ASSERT_EQ(pts.size(), c.centres.size());
        for (size_t i = 0; i < pts.size(); ++i)
            EXPECT_EQ(pts[i], c.centres[i] - QPoint(3, 2));
        // The line also moves the eraser's last point to its end, so the next call continues from
        // there.
        EXPECT_EQ(board->LastErasePt(), c.to);
    }
    // Without a path the line restores the background picture into the note bitmap.
    board->BackBmp.fill(Qt::white);
    board->FreeEraserDown(100, 100, 0, ekFreeEraser);
    std::vector<QPoint> pts;
    board->EraseLine(140, 100, pts, false, nullptr, 10, 10);
    // The box of 10 around y = 100 covers this point but ends well before y = 110.
    EXPECT_EQ(Px(120, 100), qRgb(255, 255, 255));
    EXPECT_EQ(Px(120, 110), kBlackboard);
}

// Press and release share one position, so there is no line to draw and the pixel can only come
// from the dot.
TEST_F(RenderFixture, ReplayedFreeStrokeEndsWithADot) {
    TEventDetail* ed = Add(ekFree, {200, 200, 1, 1}, 0x0000FF, 8);
    TFreePenPoints p;
    p.EventID = ed->EventID;
    p.MouseAction = mobDown;
    p.oP = p.mP = TMyPoint{200, 200};
    board->Events().FreePtsLists[0].Add(p);
    p.MouseAction = mobUp;
    board->Events().FreePtsLists[0].Add(p);
    board->DrawBS();
    EXPECT_EQ(Px(200, 200), qRgb(255, 0, 0));
}

TEST_F(RenderFixture, ReplayedStrokeStartsAtItsFirstPoint) {
    // A stroke's path must not begin at the corner of its working box (0, 0 of the snapshot).
    TEventDetail* ed = Add(ekFree, {300, 300, 200, 60}, 0xFFFFFF, 5);
    for (int i = 0; i <= 20; ++i) {
        TFreePenPoints p;
        p.EventID = ed->EventID;
        p.MouseAction = i == 0 ? mobDown : i == 20 ? mobUp : mobMove;
        p.oP = p.mP = TMyPoint{300 + 10 * i, 300 + 3 * i};
        board->Events().FreePtsLists[0].Add(p);
    }
    board->DrawBS();
    // The probes follow the diagonal from the box's corner to the first point and stop at (297,
    // 297), before the 5-pixel pen at (300, 300) can reach them.
    for (int t = 2; t < 18; ++t)
        EXPECT_EQ(Px(280 + t, 280 + t), kBlackboard) << t;
    EXPECT_EQ(Px(400, 330), qRgb(255, 255, 255));
}
