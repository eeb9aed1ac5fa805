#include "platform/winmsg/messages.h"
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/arrow.h"
#include "whiteboard/widgets/popout_menu.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QRgb kBlackboard = 0xFF1E5B49;

struct InputFixture : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        ConfigInfo.MultiInputMode = false;
        CurrPenWidth = 3;
        CurrMediaPos = 0;
        NoteList = QStringList{"1.bmp", "2.bmp"};
        board = std::make_unique<TfrmCanvas>();
        board->SetDisplaySize({1024, 768}); // the screen the first showing lays the board out on
        board->setGeometry(0, 0, 1024, 768);
        board->show();
        // The first showing prepares a new project; these tests start from two bare notes.
        board->Events().ClearAllLists();
        NoteList = QStringList{"1.bmp", "2.bmp"};
        board->CreateMemBmp();
        board->pb->resize(board->MemBMP.size());
        board->SetCurrNote(1);
        board->SetPenColor(0x0000FF); // red
        board->SetEventKind(ekFree);
    }
    void TearDown() override { board.reset(); }

    TEventModel& M() { return board->Events(); }
    void Drag(std::initializer_list<QPoint> pts, Qt::MouseButton b = Qt::LeftButton) {
        auto it = pts.begin();
        board->pbMouseDown(b, Qt::NoModifier, b, it->x(), it->y());
        QPoint last = *it;
        for (++it; it != pts.end(); ++it) {
            board->pbMouseMove(b, Qt::NoModifier, it->x(), it->y());
            last = *it;
        }
        board->pbMouseUp(b, Qt::NoModifier, last.x(), last.y());
    }
    static uintptr_t Pack(int x, int y) { return (uintptr_t(x) << 16) | uintptr_t(y & 0xFFFF); }
    void Pen(int contact, int x, int y, int action) {
        const uint32_t msg = vx::msg::PointerPenMessage(contact);
        board->WndProc(msg, Pack(x, y), action);
    }
    static TTouchInput Touch(int id, int x, int y, uint32_t flags) {
        return TTouchInput{x * 100, y * 100, uint32_t(id), flags};
    }

    std::unique_ptr<TfrmCanvas> board;
};

} // namespace

TEST_F(InputFixture, FreePenMouseStrokeMakesOneEventAndDraws) {
    Drag({{100, 100}, {150, 120}, {200, 140}, {300, 180}});
    ASSERT_EQ(M().EMLists[0].Count(), 1);
    ASSERT_EQ(M().EDLists[0].Count(), 1);
    const TEventMaster& em = *M().EMLists[0][0];
    const TEventDetail& ed = *M().EDLists[0][0];
    EXPECT_EQ(em.Kind, ekFree);
    EXPECT_EQ(em.NoteName, "1");
    EXPECT_EQ(em.MediaPos, 0.0f); // nothing records: the current media time
    EXPECT_EQ(em.Scale, 1.0f);
    EXPECT_EQ(em.TouchIndex, 0);
    EXPECT_EQ(em.EventID, 0);
    EXPECT_EQ(em.StrData, 0xFFFF);
    EXPECT_EQ(ed.EventID, 0);
    EXPECT_EQ(ed.PenColor, 0x0000FF);
    EXPECT_EQ(ed.PenWidth, 3);
    EXPECT_EQ(ed.Transparent, 255);
    EXPECT_EQ(ed.NoteWidth, 1024);
    EXPECT_EQ(ed.NoteHeight, 768);
    EXPECT_EQ(ed.osP, (TMyPoint{100, 100}));
    EXPECT_EQ(ed.oeP, (TMyPoint{300, 180}));
    EXPECT_EQ(ed.BoundRF, (TMyRect{100, 100, 200, 80}));
    EXPECT_EQ(ed.OriginRF, ed.BoundRF);
    ASSERT_EQ(M().FreePtsLists[0].Count(), 5); // down, three moves, up
    EXPECT_EQ(M().FreePtsLists[0][0]->MouseAction, mobDown);
    EXPECT_EQ(M().FreePtsLists[0][4]->MouseAction, mobUp);
    for (const auto& p : M().FreePtsLists[0])
        EXPECT_EQ(p->EventID, 0);
    // The pen colour shows along the stroke (the smoothed path passes the middle point).
    bool red = false;
    for (int dy = -3; dy <= 3; ++dy)
        if (qRed(board->MemBMP.pixel(200, 140 + dy)) > 150 && qGreen(board->MemBMP.pixel(200, 140 + dy)) < 80)
            red = true;
    EXPECT_TRUE(red);
    EXPECT_TRUE(M().UndoList.empty()); // free-pen strokes are not undoable by the mouse path
    EXPECT_FALSE(M().SlotDrawing[0]);
}

TEST_F(InputFixture, BrushAndFiguresGoOnTheUndoListButAShortLineMakesNothing) {
    board->SetEventKind(ekBrush);
    Drag({{100, 300}, {102, 301}, {104, 302}, {106, 303}});
    ASSERT_EQ(M().UndoList.size(), 1u);
    EXPECT_EQ(M().UndoList[0], M().EMLists[0].Last());

    board->SetEventKind(ekLine);
    // The last move is within 10 pixels of the press: no line, however far the release.
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 400, 400);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 408, 405);
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 600, 600);
    EXPECT_EQ(M().EMLists[0].Count(), 1);
    EXPECT_EQ(M().UndoList.size(), 1u); // nothing older was pushed in its place

    Drag({{400, 400}, {450, 400}, {500, 400}});
    ASSERT_EQ(M().EMLists[0].Count(), 2);
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekLine);
    EXPECT_EQ(M().UndoList.size(), 2u);
    EXPECT_EQ(board->MemBMP.pixel(450, 400), qRgb(255, 0, 0));

    board->SetEventKind(ekRect); // rectangles have no minimum size
    Drag({{700, 100}, {702, 102}});
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekRect);
    EXPECT_EQ(M().EDLists[0].Last()->BoundRF, (TMyRect{700, 100, 2, 2}));
}

TEST_F(InputFixture, BrushWidthSequence) {
    board->SetEventKind(ekFree);
    Drag({{50, 50}, {60, 60}}); // resets the slot's move count
    board->SetEventKind(ekBrush);
    CurrPenWidth = 4;
    std::vector<QPoint> pts{{100, 500}};
    for (int i = 1; i <= 12; ++i)
        pts.push_back({100 + i, 500}); // slow: segments under 10 px
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 100, 500);
    for (size_t i = 1; i < pts.size(); ++i)
        board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, pts[i].x(), pts[i].y());
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 112, 500);
    std::vector<float> press;
    const uint16_t id = M().EMLists[0].Last()->EventID;
    for (const auto& p : M().FreePtsLists[0])
        if (p->EventID == id && p->MouseAction == mobMove) press.push_back(p->Press);
    ASSERT_EQ(press.size(), 12u);
    double p = 0.3 * 4;
    for (int i = 0; i < 12; ++i) {
        if (i <= 5)
            p += 0.1 * p;
        else
            p += 0.7;
        p = std::min(p, 6.0); // width + 2
        EXPECT_NEAR(press[i], p, 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(press.back(), 6.0f);
}

TEST_F(InputFixture, RecordingThinsPointsToOnePerMillisecond) {
    board->SetRecState(rcRecording);
    CurrMediaPos = 1.0;
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 100, 100);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 110, 100);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 120, 100); // same millisecond: dropped
    CurrMediaPos = 1.0004;                                        // still the same millisecond
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 130, 100);
    CurrMediaPos = 1.002;
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 140, 100);
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 150, 100);
    EXPECT_EQ(M().FreePtsLists[0].Count(), 3); // down, one move at 1.002, up
}

TEST_F(InputFixture, PenMessagesDrawOnTheirSlotWithScrollOffsets) {
    board->pb->resize(2048, 1536);
    board->ScrollBox1->horizontalScrollBar()->setValue(40);
    board->ScrollBox1->verticalScrollBar()->setValue(30);
    ASSERT_EQ(board->HScrollPos(), 40);
    Pen(5, 500, 100, 50);
    Pen(5, 520, 110, 10);
    Pen(5, 540, 130, 60);
    ASSERT_EQ(M().EMLists[5].Count(), 1);
    EXPECT_EQ(M().EMLists[5][0]->TouchIndex, 5);
    EXPECT_EQ(M().EDLists[5][0]->osP, (TMyPoint{540, 130}));
    EXPECT_EQ(M().EDLists[5][0]->oeP, (TMyPoint{580, 160}));
    EXPECT_TRUE(M().EMLists[0].IsEmpty());
    EXPECT_TRUE(M().UndoList.empty());

    // With multi-input mode on, further pens come as touch: contacts 1..9 are dropped.
    ConfigInfo.MultiInputMode = true;
    Pen(6, 500, 100, 50);
    Pen(6, 540, 130, 60);
    EXPECT_TRUE(M().EMLists[6].IsEmpty());
    Pen(0, 300, 300, 50); // contact 0 still draws
    Pen(0, 340, 300, 60);
    EXPECT_EQ(M().EMLists[0].Count(), 1);
}

TEST_F(InputFixture, ExtraUserLayoutDropsContactsAboveThree) {
    board->mnuMultiUserClick(4); // areas of 256 pixels
    ASSERT_EQ(board->UserAreaRects()[1], QRect(256, 0, 256, 768));
    board->SetUserPenColor(2, 0xFF0000);          // blue
    board->PopoutMenuChosen(mkUserWidths + 1, 7); // user 2's width menu
    Pen(4, 300, 300, 50);
    Pen(4, 320, 300, 60);
    EXPECT_TRUE(M().EMLists[4].IsEmpty());
    Pen(1, 300, 300, 50); // user 2's area
    Pen(1, 330, 310, 10);
    Pen(1, 360, 320, 60);
    ASSERT_EQ(M().EDLists[1].Count(), 1);
    EXPECT_EQ(M().EDLists[1][0]->PenColor, 0xFF0000);
    EXPECT_EQ(M().EDLists[1][0]->PenWidth, 7);
}

TEST_F(InputFixture, TouchSlotsAreTakenLowestFirstAndFreedOnUp) {
    ConfigInfo.MultiInputMode = true;
    std::vector<TTouchInput> down;
    for (int id = 0; id < 11; ++id)
        down.push_back(Touch(100 + id, 50 + 60 * id, 200, TOUCHEVENTF_DOWN));
    board->TouchFrame(down);
    for (int s = 0; s < kSlotCount; ++s) {
        EXPECT_EQ(board->VTouchIndex()[s], 100 + s);
        EXPECT_EQ(M().EMLists[s].Count(), 1);
    }
    // The mouse is locked out while contacts are down.
    board->SetEventKind(ekFree);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 500, 600);
    EXPECT_EQ(M().EMLists[0].Count(), 1);

    // Contacts 102 and 107 go up; the next down takes slot 2 (the lowest free).
    board->TouchFrame({Touch(102, 170, 220, TOUCHEVENTF_UP), Touch(107, 470, 220, TOUCHEVENTF_UP)});
    EXPECT_EQ(board->VTouchIndex()[2], -1);
    EXPECT_EQ(board->VTouchIndex()[7], -1);
    board->TouchFrame({Touch(200, 700, 400, TOUCHEVENTF_DOWN)});
    EXPECT_EQ(board->VTouchIndex()[2], 200);
    EXPECT_EQ(M().EMLists[2].Count(), 2);

    // Every contact up: all slots free, and the mouse draws again.
    std::vector<TTouchInput> up;
    for (int id : {100, 101, 200, 103, 104, 105, 106, 108, 109})
        up.push_back(Touch(id, 10, 10, TOUCHEVENTF_UP));
    board->TouchFrame(up);
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(board->VTouchIndex()[s], -1) << s;
    Drag({{500, 600}, {550, 620}});
    EXPECT_EQ(M().EMLists[0].Count(), 2);
}

TEST_F(InputFixture, UpOfAContactWithNoStrokeStillFreesItsSlot) {
    ConfigInfo.MultiInputMode = true;
    board->TouchFrame({Touch(5, 100, 100, TOUCHEVENTF_DOWN)});
    M().SlotDrawing[0] = false; // its stroke was ended elsewhere
    board->TouchFrame({Touch(5, 100, 100, TOUCHEVENTF_UP)});
    EXPECT_EQ(board->VTouchIndex()[0], -1);
}

TEST_F(InputFixture, SwipeRemovesOnlyTheStrokeOfItsOwnPress) {
    board->mnuGesture->setChecked(true);
    Drag({{100, 100}, {200, 100}}); // an earlier stroke that must survive
    board->SetEventKind(ekSelect);  // a tool that creates nothing
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 800, 300);
    for (int x = 800; x >= 500; x -= 30)
        board->WMGesturePoint((uintptr_t(x) << 16) | 300u);
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 500, 300);
    // Drawn objects only: showing the next note records a note change event of its own.
    auto drawn = [&] {
        int n = 0;
        for (const auto& em : M().EMLists[0])
            n += em->Kind != ekNoteChange;
        return n;
    };
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(M().EMLists[0][0]->Kind, ekFree);
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekNoteChange);

    // With the free pen the swipe's own stroke goes, the earlier one stays.
    board->SetEventKind(ekFree);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 800, 300);
    for (int x = 800; x >= 500; x -= 30) {
        board->WMGesturePoint((uintptr_t(x) << 16) | 300u);
        board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, x, 300);
    }
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 500, 300);
    EXPECT_EQ(drawn(), 1);
    EXPECT_TRUE(board->tmrGesture->isActive()); // a following note exists: the page changed
}

TEST(DominantDirection, TiesGoRightOverLeftOverUpOverDown) {
    struct Case {
        std::vector<uint8_t> dirs; // entry 0 is not counted
        uint8_t expected;
    } cases[] = {
        {{9, 3, 3, 4, 4}, 4}, {{9, 3, 3, 4}, 3}, {{9, 1, 2}, 1}, {{9, 2}, 2}, {{9}, 0},
        {{9, 0, 0, 3}, 3}, // other codes do not count towards the largest
        {{9, 0, 3}, 0},    // ... but win when their count equals it
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmCanvas::DominantDirection(c.dirs), c.expected);
}

TEST_F(InputFixture, RightButtonEndsTheStrokeAndASmartFigureTapMakesNothing) {
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 100, 100);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 150, 150);
    board->pbMouseDown(Qt::RightButton, Qt::NoModifier, Qt::RightButton, 200, 200);
    board->mnuPopup->hide();
    ASSERT_EQ(M().FreePtsLists[0].Count(), 3);
    EXPECT_EQ(M().FreePtsLists[0].Last()->MouseAction, mobUp);
    EXPECT_EQ(M().EDLists[0].Last()->oeP, (TMyPoint{200, 200}));

    board->SetEventKind(ekSmartFigure);
    const int before = M().EMLists[0].Count();
    Drag({{400, 400}});
    EXPECT_EQ(M().EMLists[0].Count(), before);
}

TEST_F(InputFixture, HighlighterStrokeStoresPressAndReleaseAndWidthPlusFive) {
    board->SetPenTrans(ptLight);
    board->SetToolPosition(fpBottom);
    Drag({{100, 600}, {200, 600}, {300, 600}});
    const TEventDetail& ed = *M().EDLists[0].Last();
    EXPECT_EQ(ed.Transparent, 127);
    EXPECT_EQ(ed.PenWidth, 3 + 5);
    EXPECT_EQ(ed.osP, (TMyPoint{100, 600}));
    EXPECT_EQ(ed.oeP, (TMyPoint{300, 600}));
    const QColor c = QColor::fromRgb(board->MemBMP.pixel(200, 600));
    EXPECT_GT(c.red(), 100);
    EXPECT_LT(c.red(), 200); // blended, not opaque
}

// The wide pen as a teacher uses it: a mouse drag over the paint box with the pen at width 10.
// The stroke shows under the pen as it is drawn, and the note redrawn from its records shows it
// the same: the redraw strokes the whole line at once, and the live drawing, made piece by piece,
// must not build up heavier edges where its pieces overlap.
TEST_F(InputFixture, WidePenMouseDragShowsTheSameStrokeLiveAndAfterTheRedraw) {
    CurrPenWidth = 10;
    auto y = [](int x) { return int(std::lround(300 + 60 * std::sin(x / 90.0))); };
    auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, y(x));
        QMouseEvent e(type, at, board->pb->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(board->pb, &e);
    };
    send(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    for (int x = 108; x <= 900; x += 8)
        send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 900, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(M().EDLists[0].Count(), 1);
    EXPECT_EQ(M().EDLists[0][0]->PenWidth, 10);
    const QImage live = board->MemBMP.copy();
    // The note drawn afresh from its records, as after a change of note or zoom.
    board->CreateMemBmp();
    board->DrawBS();
    const QImage redrawn = board->MemBMP.copy();

    const QRgb red = qRgb(255, 0, 0);
    for (const QImage* shown : {&live, &redrawn}) {
        SCOPED_TRACE(shown == &live ? "live" : "redrawn");
        // Along the line the pen's colour, 3 pixels to either side too; 9 pixels off the note.
        for (int x = 120; x <= 880; x += 40) {
            EXPECT_EQ(shown->pixel(x, y(x)), red) << x;
            EXPECT_EQ(shown->pixel(x, y(x) - 3), red) << x;
            EXPECT_EQ(shown->pixel(x, y(x) + 3), red) << x;
            EXPECT_EQ(shown->pixel(x, y(x) - 9), kBlackboard) << x;
            EXPECT_EQ(shown->pixel(x, y(x) + 9), kBlackboard) << x;
        }
    }
    // Pixel by pixel: the inked pixels, those that differ by more than a tenth of the range in a
    // colour channel, and the mean difference over the ink.
    int ink = 0, far = 0;
    int64_t sum = 0;
    for (int py = 0; py < live.height(); ++py)
        for (int px = 0; px < live.width(); ++px) {
            const QRgb a = live.pixel(px, py), b = redrawn.pixel(px, py);
            if (a == kBlackboard && b == kBlackboard) continue;
            ++ink;
            int largest = 0;
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
            sum += largest;
            far += largest > 24;
        }
    EXPECT_GT(ink, 10 * 800);
    EXPECT_LE(far, ink / 100);
    EXPECT_LE(double(sum) / ink, 1.5);
}
