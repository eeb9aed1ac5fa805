// The live drawing of single masters during play: highlighters, brushes, figures, pictures and
// erasers, on the note and in the view, and the view following a portrait note.
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/tests/replay_lesson.h"
#include "whiteboard/render/arrow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using replay_lesson::IsRed;

// Plays short lessons step by step against a fake media clock and checks the note bitmap, the view
// and the playback's own state. A test first adds masters, details and points in time order, then
// calls Start(), sets media.Pos past the events and runs Steps() to play what is due.
// PlayCursors[0] counts the masters of slot 0 already passed, including the start-of-recording
// master that SetUp adds at index 0. Several tests also seek with JumpContents43, which must show
// the same picture as playing up to that time.
struct Live : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    TFakeMedia media;
    // Declared last and so destroyed first, before the lesson, surface and media it was built
    // from.
    std::unique_ptr<TPlayback43> pb;

    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        // The note's image has to exist on disk before playback starts; a failure here ends the
        // set-up.
        ASSERT_TRUE(replay_lesson::WhiteNotes(L, {"N1"}));
        pb = replay_lesson::Playback(L, S, media);
        replay_lesson::Master(L, ekStartRec, 0.0f);
    }
    // Adds the master as well as the detail, both under the same id, so one call gives a complete
    // object.
    TEventDetail& Detail(TEventKind k, uint16_t id, float t, TMyRect r = {}, TMyPoint s = {},
                         TMyPoint e = {}) {
        replay_lesson::Master(L, k, t, 0, "N1", id);
        TEventDetail& d = replay_lesson::RedDetail(L, id);
        d.OriginRF = d.BoundRF = r;
        d.osP = d.msP = s;
        d.oeP = d.meP = e;
        return d;
    }
    void Point(uint16_t id, float t, TMouseBtn a, int x, int y, float press = 0.0f) {
        TFreePenPoints p;
        p.EventID = id;
        p.MediaPos = t;
        p.MouseAction = a;
        p.Press = press;
        p.oP = p.mP = TMyPoint{x, y};
        L.Events.FreePtsLists[0].Add(p);
    }
    // Rewinds and draws the state at time 0 before the media is set to playing, so the steps that
    // follow start from a known picture.
    void Start() {
        pb->RewindLesson43();
        media.Pos = 0.0;
        pb->JumpContents43(false, 0.0);
        media.State = mpsPlaying;
    }
    // The number of steps matters: one step plays a single point of a stroke or one whole figure,
    // even if more is already due.
    void Steps(int n) {
        for (int k = 0; k < n; ++k)
            pb->PlayStep43(0);
    }
};

TEST_F(Live, HighlighterShowsAsPreviewUntilItsUpPoint) {
    TEventDetail& d = Detail(ekFree, 1, 1.0f);
    d.Transparent = 127;
    // A stroke that crosses itself at (200, 150).
    Point(1, 1.0f, mobDown, 100, 100);
    Point(1, 1.01f, mobMove, 300, 200);
    Point(1, 1.02f, mobMove, 300, 100);
    Point(1, 1.03f, mobUp, 100, 200);
    Start();
    media.Pos = 2.0;
    Steps(3); // down and two moves
    // Until the up point the stroke is kept on a separate overlay and the note stays clean. Drawn
    // piece by piece on the note, the crossing would be tinted twice.
    EXPECT_EQ(S.MemBmp.pixel(200, 150), qRgb(255, 255, 255));
    ASSERT_FALSE(pb->PreviewOverlay.isNull());
    EXPECT_GT(qAlpha(pb->PreviewOverlay.pixel(200, 150)), 0);
    Steps(1);
    EXPECT_TRUE(pb->PreviewOverlay.isNull());
    // Half-transparent red over white, the crossing no darker than the rest of the stroke.
    const QRgb cross = S.MemBmp.pixel(200, 150), single = S.MemBmp.pixel(150, 125);
    // Red has no green, so white's 255 falls by the opacity of 127 to 128. The point (150, 125)
    // lies on the first leg alone and serves for comparison.
    EXPECT_NEAR(qGreen(cross), 128, 12);
    EXPECT_EQ(qGreen(cross), qGreen(single));
    EXPECT_EQ(pb->PlayCursors[0], 2);
}

TEST_F(Live, BrushWidthFollowsEachPointsPressure) {
    // The same brush at two pressures: thin along y 100, thick along y 200.
    for (auto [id, y, press] : {std::tuple{uint16_t(1), 100, 4.0f}, {uint16_t(2), 200, 20.0f}}) {
        const float t = float(id);
        Detail(ekBrush, id, t);
        Point(id, t, mobDown, 50, y);
        for (int k = 1; k <= 6; ++k)
            Point(id, t + 0.01f * k, mobMove, 50 + 50 * k, y, press);
        Point(id, t + 0.07f, mobUp, 350, y, press);
    }
    Start();
    media.Pos = 3.0;
    // Two strokes of eight points need 16 steps; the spare ones must do no harm.
    Steps(20);
    EXPECT_EQ(pb->PlayCursors[0], 3);
    // The note and the view are checked at the same coordinates, since the view is not scaled or
    // scrolled here. The thin stroke must not reach 6 pixels from its line, while the thick one
    // must reach 7.
    for (const QImage* bmp : {&S.MemBmp, &S.CanvasBmp}) {
        EXPECT_TRUE(IsRed(bmp->pixel(150, 100)));
        EXPECT_FALSE(IsRed(bmp->pixel(150, 106)));
        EXPECT_TRUE(IsRed(bmp->pixel(150, 207)));
    }
}

TEST_F(Live, ArrowsGetTheirHeadsAtOnce) {
    Detail(ekBArrow, 1, 1.0f, TMyRect{100, 50, 200, 1}, TMyPoint{100, 50}, TMyPoint{300, 50});
    Detail(ekEArrow, 2, 1.0f, TMyRect{100, 200, 200, 1}, TMyPoint{100, 200}, TMyPoint{300, 200});
    Start();
    media.Pos = 2.0;
    Steps(2); // one step per figure
    EXPECT_EQ(pb->PlayCursors[0], 3);
    QPoint w1, w2;
    CalcArrow(QPoint(100, 50), QPoint(300, 50), w1, w2, true);
    // Halfway between the wing's tip and the arrow's point lies on the wing itself. It is about 8
    // pixels off the shaft, so the shaft's own ink cannot make the check pass.
    const QPoint endWing = (w1 + QPoint(300, 50)) / 2;
    CalcArrow(QPoint(100, 50), QPoint(300, 50), w1, w2, false);
    const QPoint startWing = (w1 + QPoint(100, 50)) / 2;
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(endWing)));
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(startWing)));
    // The second arrow is the same one 150 pixels lower. It has a head at its end but none at its
    // start, while the first has both.
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(endWing + QPoint(0, 150))));
    EXPECT_FALSE(IsRed(S.MemBmp.pixel(startWing + QPoint(0, 150))));
    EXPECT_FALSE(pb->TakeScreenDirty().isEmpty());
}

TEST_F(Live, ErasersRestoreDrawnPictures) {
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    ASSERT_TRUE(pic.save(L.WorkFolder + "pic.png"));
    L.Events.StrDataList = {"pic.png"};
    L.Events.EMLists[0][0]->StrData = 0xFFFF;
    Detail(ekImage, 1, 1.0f, TMyRect{100, 100, 100, 100});
    // The image's master exists once Detail() has run, so its text index is set afterwards. Index
    // 0 is the start-of-recording master, which names no picture.
    L.Events.EMLists[0][1]->StrData = 0;
    Detail(ekFillRect, 2, 1.1f, TMyRect{100, 100, 200, 100});
    TEventDetail& e = Detail(ekFreeEraser, 3, 1.2f);
    // Width 10 along y 150 clears about 145 to 155, which leaves the rectangle's pixel at y 120
    // untouched.
    e.PenWidth = 10;
    for (auto [t, a, x] : {std::tuple{1.2f, mobDown, 120}, {1.21f, mobMove, 280}, {1.22f, mobUp, 280}}) {
        TErasePoints p;
        p.EventID = 3;
        p.MediaPos = t;
        p.MouseAction = a;
        p.oP = TMyPoint{x, 150};
        L.Events.ErasePtsLists[0].Add(p);
    }
    Start();
    media.Pos = 2.0;
    // One step each for the picture and the rectangle, then three for the eraser's points.
    Steps(5);
    EXPECT_EQ(pb->PlayCursors[0], 4);
    EXPECT_EQ(qBlue(S.MemBmp.pixel(150, 150)), 255); // the picture is back under the eraser
    EXPECT_LT(qRed(S.MemBmp.pixel(150, 150)), 50);
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(150, 120)));             // the rectangle beside its path stays
    EXPECT_EQ(S.MemBmp.pixel(250, 150), qRgb(255, 255, 255)); // the clean note beyond the picture
    // A seek to the same time shows the same.
    pb->JumpContents43(false, 2.0);
    EXPECT_EQ(qBlue(S.MemBmp.pixel(150, 150)), 255);
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(150, 120)));
}

TEST_F(Live, MissingDetailCountsAsPlayed) {
    // This master gets no detail. The cursor must still pass it, or the masters after it in the
    // slot would never be played.
    replay_lesson::Master(L, ekRect, 1.0f, 0, "N1", 42);
    Start();
    media.Pos = 2.0;
    Steps(1);
    EXPECT_EQ(pb->PlayCursors[0], 2);
}

TEST_F(Live, PortraitNoteScrollsHalfAPageOn) {
    pb->Header.CanvasWidth = 300;
    pb->Header.CanvasHeight = 900;
    pb->BoxWidth = 300;
    pb->BoxHeight = 900;
    // The view shows 400 of the note's 900 pixels, so a stroke at y 700 begins out of sight.
    pb->Scroll.Height = 400;
    TEventDetail& d = Detail(ekFree, 1, 1.0f);
    d.NoteWidth = 300;
    d.NoteHeight = 900;
    Point(1, 1.0f, mobDown, 100, 700);
    Point(1, 1.01f, mobUp, 120, 700);
    // Without its image the note keeps the header's size.
    ASSERT_TRUE(QFile::remove(L.WorkFolder + "N1.jpg"));
    Start();
    media.Pos = 2.0;
    Steps(1);
    // One step scrolls by half the view's height, 400 / 2 = 200, even though y 700 is still below
    // the visible 200 to 600.
    EXPECT_EQ(pb->Scroll.Position, 200);
}

} // namespace

namespace {

TEST_F(Live, MoveShowsTheNoteAsTheMoveLeftIt) {
    Detail(ekFillRect, 1, 1.0f, TMyRect{50, 50, 60, 60});
    replay_lesson::Master(L, ekMove, 2.0f, 0, "N1", 2);
    TModifyEvent me;
    me.MediaPos = 2.0f;
    // The record names the rectangle by its detail's id, 1, while the move's own master has id 2.
    // Both carry the time 2.0.
    me.DetailID = 1;
    me.Kind = ekFillRect;
    me.BoundRF = TMyRect{250, 150, 60, 60};
    me.TouchIndex = 0;
    L.Events.ModifyEventLists[0].Add(me);
    Start();
    media.Pos = 2.5;
    Steps(3);
    EXPECT_EQ(media.Pauses, 1); // the media waits while the note is rebuilt
    EXPECT_EQ(media.State, mpsPlaying);
    // The results of live play are kept, so that the seek below is compared with what was really
    // shown.
    const bool liveOld = IsRed(S.MemBmp.pixel(80, 80)), liveNew = IsRed(S.MemBmp.pixel(280, 180));
    EXPECT_FALSE(liveOld);
    EXPECT_TRUE(liveNew);
    pb->JumpContents43(false, 2.5);
    EXPECT_EQ(IsRed(S.MemBmp.pixel(80, 80)), liveOld);
    EXPECT_EQ(IsRed(S.MemBmp.pixel(280, 180)), liveNew);
    // Before the move the rectangle is at its first place.
    media.Pos = 1.5;
    // Seeking back to 1.5, between the drawing at 1.0 and the move at 2.0, must undo the move.
    pb->JumpContents43(false, 1.5);
    EXPECT_TRUE(IsRed(S.MemBmp.pixel(80, 80)));
}

TEST_F(Live, NoteTimesForTheNoteList) {
    ASSERT_TRUE(replay_lesson::WhiteNotes(L, {"N2", "N3"}));
    // N2 was shown only before the recording; N3 first at 75.5 s.
    auto pre = std::make_unique<TEventMaster>();
    pre->Kind = ekNoteChange;
    pre->MediaPos = -1.0f;
    pre->NoteName = "N2";
    // Inserted at the front, because the masters are kept in time order and -1 comes before the
    // start at 0.
    L.Events.EMLists[0].Insert(0, std::move(pre));
    replay_lesson::Master(L, ekNoteChange, 75.5f, 0, "N3");
    EXPECT_EQ(pb->GetNoteTime43(2), "--:--");
    // Whole seconds are shown and the half is dropped: 75.5 becomes 1 minute 15.
    EXPECT_EQ(pb->GetNoteTime43(3), "0:01:15");
    EXPECT_EQ(pb->GetNotePos43(0), -1.0); // the start note at exactly 0
    // GetNotePos43 counts notes from 0 and GetNoteTime43 from 1, so index 2 here and number 3
    // above are both N3.
    EXPECT_DOUBLE_EQ(pb->GetNotePos43(2), 75.5);
    // A number past the end of the note list gives an empty text, unlike the dashes for a note
    // without a time.
    EXPECT_EQ(pb->GetNoteTime43(9), "");
}

} // namespace
