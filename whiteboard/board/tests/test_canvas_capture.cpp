// Desktop capture into a note, on a virtual X server of the test's own whose desktop shows a
// known picture: the new note's place, its picture (frame band, desktop strokes and erasures)
// and its note change.
#include "platform/testing/xvfb_server.h"
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/documents/note_papers.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

using namespace notes_test;

namespace {

// The desktop picture: four coloured quarters.
QRgb DesktopColour(int x, int y) {
    if (y < 384) return x < 512 ? qRgb(200, 220, 240) : qRgb(240, 200, 160);
    return x < 512 ? qRgb(180, 240, 180) : qRgb(230, 230, 120);
}

// One X server for the whole test program, with the known desktop picture as the root
// window's background; the board then runs on it (xcb platform).
const std::string& Display() {
    static vx::testing::TXvfbServer server;
    static std::string display;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        if (server.Start(1024, 768, &error)) {
            QImage desk(1024, 768, QImage::Format_RGB32);
            for (int y = 0; y < 768; ++y)
                for (int x = 0; x < 1024; ++x)
                    desk.setPixel(x, y, DesktopColour(x, y));
            const QString file = ProcessFolder() + "/desktop.png";
            desk.save(file, "PNG");
            // "display" sets the root window's background and leaves (its exit code says nothing
            // useful); the tests read the result through the capture itself.
            if (vx::testing::RunProgram(
                    {"display", "-display", server.Display(), "-window", "root", file.toStdString()}) >= 0)
                display = server.Display();
        }
    }
    return display;
}

struct CaptureTest : Fixture {
    void SetUp() override {
        if (Display().empty()) GTEST_SKIP() << "no virtual X server with a desktop picture";
        if (!QCoreApplication::instance()) {
            setenv("DISPLAY", Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
        Fixture::SetUp();
        board->move(0, 0);
    }

    // A desktop stroke (kind ekFree or ekFreeEraser) from A to B.
    void DesktopStroke(TEventKind kind, QPoint a, QPoint b, uint32_t colour, int width,
                       bool deleted = false) {
        const uint16_t id = uint16_t(drawing.Masters.Count());
        auto em = std::make_unique<TEventMaster>();
        em->Kind = kind;
        em->EventID = id;
        drawing.Masters.Add(std::move(em));
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = id;
        ed->PenColor = int32_t(colour);
        ed->PenWidth = int16_t(width);
        ed->Deleted = deleted;
        drawing.Details.Add(std::move(ed));
        auto& points = kind == ekFree ? drawing.Points : drawing.ErasePoints;
        const int steps = 20;
        for (int i = 0; i <= steps; ++i) {
            auto p = std::make_unique<TFreePenPoints>();
            p->EventID = id;
            p->MouseAction = i == 0 ? mobDown : (i == steps ? mobUp : mobMove);
            p->oP = {a.x() + (b.x() - a.x()) * i / steps, a.y() + (b.y() - a.y()) * i / steps};
            points.Add(std::move(p));
        }
    }
    // The colour of the grey frame (alpha 150) over a desktop colour.
    static QRgb Framed(QRgb under) {
        auto mix = [](int grey, int u) { return (grey * 150 + u * 105 + 127) / 255; };
        return qRgb(mix(82, qRed(under)), mix(84, qGreen(under)), mix(84, qBlue(under)));
    }
    static bool Near(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
               std::abs(qBlue(a) - qBlue(b)) <= 3;
    }

    TDesktopDrawing drawing;
};

} // namespace

TEST_F(CaptureTest, DesktopWithFrameAndStrokesBecomesTheNoteAfterTheCurrentOne) {
    board->LoadNote(pkPlain);
    board->LoadNote(pkPlain);
    board->btnPrevMouseUp(); // three notes, the second current
    ASSERT_EQ(NoteList.size(), 3);
    ASSERT_EQ(board->CurrNote(), 2);
    const QString oldThird = NoteList[2];
    board->SetZoom(5); // zoomed: the capture goes back to 1.0 first
    ASSERT_EQ(board->BGScale(), 2.0f);
    CurrMediaPos = 12.5;

    DesktopStroke(ekFree, {300, 200}, {700, 200}, 0x0000FF, 12);       // red, across two quarters
    DesktopStroke(ekFree, {300, 600}, {700, 600}, 0xFF0000, 12, true); // blue, deleted on the desktop
    DesktopStroke(ekFreeEraser, {450, 200}, {480, 200}, 0, 20);        // erases a piece of the red
    board->DoCapture(false, drawing);

    // The fourth note now; the new one third and current.
    ASSERT_EQ(NoteList.size(), 4);
    EXPECT_EQ(board->CurrNote(), 3);
    EXPECT_EQ(NoteList[3], oldThird);
    const QString name = NoteList[2];
    EXPECT_TRUE(name.endsWith(".bmp"));
    EXPECT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(board->ClassState(), csNoteDraw);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(drawing.Masters.Count(), 0);
    EXPECT_EQ(drawing.Points.Count(), 0);

    // Its note change, after the zoom's return to 1.0.
    const TEventMaster* em = M().EMLists[0].Last();
    EXPECT_EQ(em->Kind, ekNoteChange);
    EXPECT_EQ(em->NoteName, name.section('.', 0, 0));
    EXPECT_EQ(em->EventID, M().EMLists[0].Count() - 1);
    EXPECT_FLOAT_EQ(em->MediaPos, 12.5f);
    EXPECT_EQ(em->StrData, 0xFFFF);
    EXPECT_EQ(em->VScroll, 0);
    EXPECT_EQ(em->HScroll, 0);

    // Its picture: the desktop, the band along the edges, the red stroke with its erased piece,
    // no blue stroke.
    const QImage pic = ReadPictureFile(WorkFolder + name);
    ASSERT_EQ(pic.size(), QSize(1024, 768));
    pic.save(RuntimeFolder() + "/capture.png");
    auto px = [&](int x, int y) { return pic.pixel(x, y) | 0xFF000000u; };
    EXPECT_EQ(px(100, 100), DesktopColour(100, 100));
    EXPECT_EQ(px(900, 700), DesktopColour(900, 700));
    EXPECT_TRUE(Near(px(5, 100), Framed(DesktopColour(5, 100)))) << std::hex << px(5, 100);
    EXPECT_TRUE(Near(px(600, 762), Framed(DesktopColour(600, 762)))) << std::hex << px(600, 762);
    EXPECT_EQ(px(20, 100), DesktopColour(20, 100)); // past the 15-pixel band
    EXPECT_EQ(px(350, 200), qRgb(255, 0, 0));
    EXPECT_EQ(px(650, 200), qRgb(255, 0, 0));
    EXPECT_EQ(px(465, 200), DesktopColour(465, 200)); // erased: the desktop again
    EXPECT_EQ(px(400, 600), DesktopColour(400, 600));
    // The board shows it.
    EXPECT_EQ(Px(350, 200), qRgb(255, 0, 0));
    EXPECT_EQ(Px(100, 100), DesktopColour(100, 100));
}

TEST_F(CaptureTest, WithoutStrokesTheNoteIsTheFramedDesktopAtTheEnd) {
    ASSERT_EQ(board->CurrNote(), 1);
    board->DoCapture(true, drawing);
    ASSERT_EQ(NoteList.size(), 2);
    EXPECT_EQ(board->CurrNote(), 2);
    const QImage pic = ReadPictureFile(WorkFolder + NoteList[1]);
    EXPECT_EQ(pic.pixel(700, 500) | 0xFF000000u, DesktopColour(700, 500));
    EXPECT_TRUE(Near(pic.pixel(1020, 500), Framed(DesktopColour(1020, 500))));
}
