// The stroke replay of the 4.1 readers, point by point: the highlighter's preview and its one
// half-opacity path, the click dot, and the turn of strokes and figures by stream.
#include "player/readers/playback41.h"
#include "player/readers/stroke41.h"
#include "player/readers/tests/lesson41_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fills in only the fields these tests vary, with the same pen width as the object in the fixture.
TPtsInfo Point(TMouseAction A, int X, int Y) {
    TPtsInfo p;
    p.MouseAction = A;
    p.mPX = X;
    p.mPY = Y;
    p.PenWidth = 6;
    return p;
}

// A drawer with one stroke and its targets. The member order matters: D is built from S and
// folder, and Drawer from D, and members are initialised in the order they are declared. T points
// at the bitmaps inside S, so a copy of this struct would still draw on the bitmaps of the first
// one.
struct Strokes41 {
    TPlayerSurface S;
    QString folder;
    TDraw41 D{S, folder};
    TStrokeDrawer41 Drawer{D};
    TStroke41 St;
    TDrawInfo O;
    TStrokeTarget41 T;
    Strokes41() {
        // Note, view and the object's recorded size are all 200 x 100, so one coordinate can be
        // checked on both bitmaps without scaling.
        S.ResizeMemBmp(200, 100, 0xFFFFFF);
        S.ViewMode = vmNormal;
        S.ResizeCanvasBmp(200, 100);
        O.Kind = ntFree;
        O.NoteWidth = 200;
        O.NoteHeight = 100;
        O.PenColor = 0x0000FF;
        O.PenWidth = 6;
        T.Note = &S.MemBmp;
        T.View = &S.CanvasBmp;
        T.Live = true;
    }
    // Returns true when the point has ended the stroke.
    bool Free(TMouseAction A, int X, int Y) { return Drawer.FreePoint(St, O, Point(A, X, Y), T); }
};

} // namespace

TEST(Stroke41, HighlighterIsPreviewedThenDrawnOnceAtHalfOpacity) {
    Strokes41 s;
    s.O.Trans = true;
    EXPECT_FALSE(s.Free(makDown, 10, 50));
    EXPECT_FALSE(s.Free(makMove, 60, 50));
    EXPECT_FALSE(s.Free(makMove, 110, 50));
    EXPECT_FALSE(s.Drawer.PreviewOverlay.isNull());
    // x 80 lies between the two move points, 60 and 110, so the preview already shows that
    // segment.
    EXPECT_GT(qAlpha(s.Drawer.PreviewOverlay.pixel(80, 50)), 0);
    EXPECT_TRUE(White(s.S.MemBmp, 80, 50)) << "nothing on the note before the up point";
    EXPECT_TRUE(s.Free(makUp, 150, 50));
    EXPECT_TRUE(s.Drawer.PreviewOverlay.isNull());
    for (const QImage* img : {&s.S.MemBmp, &s.S.CanvasBmp}) {
        const QColor c = img->pixelColor(80, 50);
        EXPECT_GT(c.red(), 250);
        // Red at half opacity over white keeps red at 255 and halves green to about 128. Segments
        // laid over each other would bring green down to about 64, so this value also shows that
        // the path was painted once.
        EXPECT_NEAR(c.green(), 128, 4);
    }
    // The path starts at the first move point, not at the down point.
    EXPECT_TRUE(White(s.S.MemBmp, 30, 50));
}

// The down point leaves the note white; the dot appears with the up point at the same place, which
// also clears InProgress in the stroke state.
TEST(Stroke41, AClickDrawsTheDotAndOnlyTheUpPointEndsTheStroke) {
    Strokes41 s;
    EXPECT_FALSE(s.Free(makDown, 100, 50));
    EXPECT_TRUE(White(s.S.MemBmp, 100, 50));
    EXPECT_TRUE(s.Free(makUp, 100, 50));
    EXPECT_TRUE(Red(s.S.MemBmp, 100, 50));
    EXPECT_FALSE(s.St.InProgress);
}

TEST(Stroke41, AQuickStrokeEndsAtItsUpPointOnTheNoteAndInTheView) {
    // Mouse, brush and the older format's plain brush: a flick of 30 pixels per point lifted at
    // x 190 reaches x 190, not the smoothed point trailing behind it.
    for (int kind = 0; kind < 3; ++kind) {
        // A new fixture for each kind, so that paint from one kind cannot satisfy the check of the
        // next.
        Strokes41 s;
        s.O.Kind = kind == 0 ? ntFree : ntBrush;
        auto point = [&](TMouseAction A, int X) {
            const TPtsInfo p = Point(A, X, 50);
            if (kind == 0) return s.Drawer.FreePoint(s.St, s.O, p, s.T);
            if (kind == 1) return s.Drawer.BrushPoint(s.St, s.O, p, s.T);
            return s.Drawer.PlainBrushPoint(s.St, s.O, p, s.T);
        };
        point(makDown, 10);
        for (int x = 40; x <= 190; x += 30)
            point(makMove, x);
        // The last move was already at 190, so the up point brings no new position and must still
        // close the gap the smoothing left. The check at 188 is just short of that end.
        EXPECT_TRUE(point(makUp, 190)) << kind;
        EXPECT_TRUE(Red(s.S.MemBmp, 188, 50)) << kind;
        if (kind < 2) {
            EXPECT_TRUE(Red(s.S.CanvasBmp, 188, 50)) << kind;
        }
    }
}

// Flat, the bar covers x 80 to 120 and y 45 to 55; turned, it covers x 95 to 105 and y 30 to 70.
// So (100, 35) is painted only when it was turned and (87, 50) only when it was not.
TEST(Stroke41, MainStreamTurnsItsObjectsAndUserStreamRectanglesStayUpright) {
    // A bar of 40 x 10 around (100, 50) turned by 90 degrees.
    auto bar = [](uint8_t kind) {
        lesson41_bytes::Shape g;
        g.bx = 80;
        g.by = 45;
        g.bw = 40;
        g.bh = 10;
        g.angle = 90.0f;
        g.width = 4;
        // End points for the line cases: 30 pixels through the same centre, so a turned line
        // reaches from y 35 to 65 and the same two pixels can be checked.
        g.msx = 85;
        g.msy = 50;
        g.mex = 115;
        g.mey = 50;
        (void)kind;
        return g;
    };
    struct Case {
        int stream;
        uint8_t kind;
        // True when the bar ends up standing, that is, when the angle was applied. Only the filled
        // rectangle of stream 1 stays flat; a line in that stream is still turned.
        bool upright;
    } cases[] = {{0, ntFillRect, true}, {1, ntFillRect, false}, {0, ntLine, true}, {1, ntLine, true}};
    for (const Case& c : cases) {
        // The cast makes the kind print as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.stream << " " << int(c.kind));
        Lesson41Files f;
        auto& s0 = f.streams[0];
        s0.main = lesson41_bytes::Main(ntBackground, 1, 0.0, 1, "N1.png");
        s0.headers = lesson41_bytes::Header(1, 1, 0.0);
        // For stream 0 this is the same object as s0, so the shape must be appended to the
        // background's records, not assigned over them.
        auto& s = f.streams[size_t(c.stream)];
        s.main += lesson41_bytes::Main(c.kind, 2, 1.0, 1, "N1.png", bar(c.kind));
        s.details += lesson41_bytes::Detail(c.kind, c.kind, 2, 20, 1.0, 1, "N1.png", bar(c.kind));
        s.headers += lesson41_bytes::Header(2, 2, 1.0);
        f.Write();
        TLesson41 L;
        L.Load(f.Folder(), TFormat41::f41181);
        TPlayerSurface S;
        TFakeMedia media;
        TPlayback41 pb(L, S, media);
        pb.Header.CanvasWidth = 200;
        pb.Header.CanvasHeight = 100;
        pb.BoxWidth = 200;
        pb.BoxHeight = 100;
        pb.OpenLesson();
        // The background is due at 0.0 and the shape at 1.0, so stepping through both times puts
        // the note's picture down before the shape is drawn on it.
        for (double t : {0.0, 1.0}) {
            media.Pos = t;
            pb.PlayStreams();
        }
        EXPECT_EQ(Red(S.MemBmp, 100, 35), c.upright);
        EXPECT_EQ(Red(S.MemBmp, 87, 50), !c.upright);
    }
}
