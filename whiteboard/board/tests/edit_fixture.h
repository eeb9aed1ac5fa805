// A shown board on note "1" (1024 x 768) whose objects are drawn through its own mouse
// handlers with the tool set, for the selection and editing tests.
#pragma once

#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/testing/qt_app.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>

struct EditFixture : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        CurrPenWidth = 3;
        ConfigInfo.EraserSize = 30; // the first showing takes the eraser size from the settings
        CurrMediaPos = 0;
        NoteList = QStringList{"1.bmp", "2.bmp"};
        board = std::make_unique<TfrmCanvas>();
        board->SetDisplaySize({1024, 768}); // the screen the first showing lays the board out on
        board->setGeometry(0, 0, 1024, 768);
        board->show();
        // Whatever the first showing prepared, the tests draw on note "1" of two notes, whose
        // picture a full redraw starts from.
        NoteList = QStringList{"1.bmp", "2.bmp"};
        WorkFolder = dir.path() + "/";
        QImage paper(1024, 768, QImage::Format_RGB32);
        paper.fill(QColor(0x1E, 0x5B, 0x49));
        paper.save(WorkFolder + "1.bmp", "BMP");
        board->CreateMemBmp();
        board->pb->resize(board->MemBMP.size());
        board->SetCurrNote(1);
        board->SetPenColor(0x0000FF);
        board->SetEventKind(ekFree);
    }
    void TearDown() override { board.reset(); }

    TEventModel& M() { return board->Events(); }

    // Chooses the tool as the tool bar does: only a change of tool is a new choice (choosing the
    // select tool again would drop the selection).
    void Tool(TEventKind tool) {
        if (board->EventKind() != tool) board->SetEventKind(tool);
    }
    // Presses, moves through and releases at the points with the tool, as the mouse does.
    void Drag(TEventKind tool, std::initializer_list<QPoint> pts,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Tool(tool);
        auto it = pts.begin();
        board->pbMouseDown(Qt::LeftButton, mods, Qt::LeftButton, it->x(), it->y());
        QPoint last = *it;
        for (++it; it != pts.end(); ++it) {
            board->pbMouseMove(Qt::LeftButton, mods, it->x(), it->y());
            last = *it;
        }
        board->pbMouseUp(Qt::LeftButton, mods, last.x(), last.y());
    }
    // A straight drag from A to B in steps of at most 10 pixels.
    void Line(TEventKind tool, QPoint a, QPoint b) {
        Tool(tool);
        board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, a.x(), a.y());
        const int steps = std::max(1, std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) / 10);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = a + (b - a) * i / steps;
            board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        }
        board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, b.x(), b.y());
    }
    // Draws a figure of the kind from A to B and returns its master.
    TEventMaster* Figure(TEventKind kind, QPoint a, QPoint b) {
        Line(kind, a, b);
        return M().EMLists[0].Last();
    }
    // Draws a free stroke through the points and returns its master.
    TEventMaster* Stroke(std::initializer_list<QPoint> pts) {
        Drag(ekFree, pts);
        return M().EMLists[0].Last();
    }
    // A click with the select tool.
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Drag(ekSelect, {p}, mods); }

    TEventDetail* Detail(const TEventMaster* em) { return M().FindDetailOfMaster(em); }
    std::vector<TEventMaster*> Selected() {
        std::vector<TEventMaster*> r;
        for (const auto& e : M().SelList)
            r.push_back(e->EM);
        return r;
    }
    std::vector<TFreePenPoints> PointsOf(const TEventMaster* em) {
        std::vector<TFreePenPoints> r;
        for (const auto& p : M().FreePtsLists[em->TouchIndex])
            if (p->EventID == em->EventID) r.push_back(*p);
        return r;
    }
    // The centre of a tracker square (1..11) of the single selected object or of the group.
    QPoint TrackerCentre(int k) {
        board->LayoutSelection();
        if (M().SelList.Count() == 1) {
            const TRectF& r = M().SelList[0]->Trackers[k - 1];
            return QPoint(int(r.X + r.Width / 2), int(r.Y + r.Height / 2));
        }
        return board->Trackers()[k - 1].center().toPoint();
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> board;
};
