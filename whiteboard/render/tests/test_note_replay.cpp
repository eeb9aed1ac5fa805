// The note replay engine on its own: notes built from hand-made records drawn onto a QImage.
#include "whiteboard/render/note_replay.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/render/tests/varied_note.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QRgb kPaper = 0xFF204060;

struct ReplayFixture : ::testing::Test {
    ReplayFixture() : note(model, dir.path() + "/", 400, 300) { bmp.fill(kPaper); }

    QString Folder() const { return dir.path() + "/"; }
    void DrawNote(int threads = 1) {
        const QString entry = "1.bmp";
        TPageLook look;
        look.Folder = Folder();
        renderer.DrawNote(model, &entry, bmp, look, threads);
    }
    // A straight free-pen stroke of one point per pixel.
    TEventDetail* Line(QPoint a, QPoint b, uint32_t colour, int width) {
        const int n = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) + 1;
        return note.Stroke(ekFree, a.x(), a.y(), n, double(b.x() - a.x()) / (n - 1), 0.0, colour, width);
    }

    // The plain way: the note picture, then every object on its own in slot and list order.
    QImage SerialReplay(const TEventModel& m, QSize size) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(kPaper);
        for (const auto& em : m.EMLists[0])
            if (em->NoteName == "1") {
                renderer.DrawBackground(img, *em, Folder(), 1.0);
                break;
            }
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : m.EMLists[slot])
                renderer.DrawObject(m, *em, IsNoteOf(*em, "1.bmp"), img, Folder());
        return img;
    }

    QTemporaryDir dir;
    TEventModel model;
    vx::testing::TVariedNote note;
    TNoteRenderer renderer;
    QImage bmp{400, 300, QImage::Format_ARGB32_Premultiplied};
};

} // namespace

TEST_F(ReplayFixture, ObjectsOfTheNoteDrawWhereTheirRecordsSay) {
    note.Add(ekFillRect, {20, 20, 60, 40}, 0x0000FF);                   // red (Windows colours)
    Line({100, 150}, {300, 150}, 0x00FF00, 6);                          // green stroke
    note.Add(ekRect, {40, 200, 100, 60}, 0xFF0000, 4, 2);               // blue outline, slot 2
    note.Add(ekFillRect, {300, 20, 80, 80}, 0xFFFFFF)->Deleted = true;  // deleted
    note.Add(ekFillRect, {300, 200, 80, 80}, 0xFFFFFF, 5, 0, 255, "2"); // of another note
    DrawNote();

    struct Probe {
        QPoint at;
        QRgb expected;
    } probes[] = {
        {{50, 40}, qRgb(255, 0, 0)},
        {{21, 21}, qRgb(255, 0, 0)},
        {{78, 58}, qRgb(255, 0, 0)},
        {{18, 40}, kPaper},
        {{50, 62}, kPaper}, // just outside the rectangle
        {{150, 150}, qRgb(0, 255, 0)},
        {{200, 150}, qRgb(0, 255, 0)},
        {{250, 151}, qRgb(0, 255, 0)},
        {{200, 140}, kPaper},
        {{200, 160}, kPaper},
        {{90, 150}, kPaper}, // beside the stroke
        {{90, 200}, qRgb(0, 0, 255)},
        {{40, 230}, qRgb(0, 0, 255)},
        {{90, 230}, kPaper}, // hollow outline
        {{340, 60}, kPaper},
        {{340, 240}, kPaper}, // left out
    };
    for (const Probe& p : probes)
        EXPECT_EQ(bmp.pixel(p.at), p.expected) << p.at.x() << "," << p.at.y();
}

TEST_F(ReplayFixture, RotatedObjectTurnsAboutItsCentre) {
    // 200 x 20 turned a quarter round its centre (200, 110): 20 wide, 200 tall.
    note.Add(ekFillRect, {100, 100, 200, 20}, 0x0000FF)->Angle = 90.0f;
    DrawNote();
    EXPECT_EQ(bmp.pixel(200, 30), qRgb(255, 0, 0));
    EXPECT_EQ(bmp.pixel(200, 190), qRgb(255, 0, 0));
    EXPECT_EQ(bmp.pixel(120, 110), kPaper);
    EXPECT_EQ(bmp.pixel(280, 110), kPaper);
}

TEST_F(ReplayFixture, PartialEraseCutsTheObjectDownToThePaper) {
    TEventDetail* rect = note.Add(ekFillRect, {50, 50, 200, 100}, 0x0000FF);
    note.Erase(rect, {{20, 100}, {280, 100}}, 20);
    DrawNote();
    EXPECT_EQ(bmp.pixel(150, 100), kPaper); // on the eraser's path
    EXPECT_EQ(bmp.pixel(60, 95), kPaper);
    EXPECT_EQ(bmp.pixel(150, 60), qRgb(255, 0, 0)); // above and below it the rectangle stays
    EXPECT_EQ(bmp.pixel(150, 140), qRgb(255, 0, 0));
}

TEST_F(ReplayFixture, NotePictureUnderAndLogoOver) {
    QImage paper(400, 300, QImage::Format_RGB32);
    paper.fill(QColor(10, 20, 250));
    ASSERT_TRUE(paper.save(Folder() + "1.bmp", "BMP"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::yellow);
    ASSERT_TRUE(logo.save(Folder() + "logo.png"));
    note.Add(ekFillRect, {20, 20, 60, 40}, 0x0000FF);
    const QString entry = "1.bmp";
    TPageLook look{Folder(), 1.0, Folder() + "logo.png", 9, 255};
    renderer.DrawNote(model, &entry, bmp, look, 1);
    EXPECT_EQ(bmp.pixel(200, 150), qRgb(10, 20, 250));                     // the note's picture
    EXPECT_EQ(bmp.pixel(50, 40), qRgb(255, 0, 0));                         // the object over it
    EXPECT_EQ(bmp.pixel(400 - 10 - 20, 300 - 10 - 10), qRgb(255, 255, 0)); // logo at position 9
    EXPECT_EQ(bmp.pixel(400 - 10 - 41, 300 - 10 - 10), qRgb(10, 20, 250));

    // No current note: nothing but the logo.
    bmp.fill(kPaper);
    renderer.DrawNote(model, nullptr, bmp, look, 1);
    EXPECT_EQ(bmp.pixel(50, 40), kPaper);
    EXPECT_EQ(bmp.pixel(400 - 10 - 20, 300 - 10 - 10), qRgb(255, 255, 0));
}

// The note picture painted over the page is kept for the next redraw: the same page again,
// and a fresh painting whenever the zoom, the page size or the picture file changes.
TEST_F(ReplayFixture, NotePictureKeptFromRedrawToRedrawOnlyWhileNothingChanges) {
    note.Build(20);
    auto fresh = [&](QSize size, double scale) {
        TNoteRenderer other;
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(kPaper);
        for (const auto& em : model.EMLists[0])
            if (em->NoteName == "1") {
                other.DrawBackground(img, *em, Folder(), scale);
                break;
            }
        return img;
    };
    const TEventMaster& em = *model.EMLists[0].First();
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (double scale : {1.0, 1.0, 0.5, 1.0}) {
        page.fill(Qt::black);
        renderer.DrawBackground(page, em, Folder(), scale);
        EXPECT_TRUE(page == fresh({400, 300}, scale)) << scale;
    }
    QImage larger(500, 300, QImage::Format_ARGB32_Premultiplied);
    renderer.DrawBackground(larger, em, Folder(), 1.0);
    EXPECT_TRUE(larger == fresh({500, 300}, 1.0));
    // A new note picture under the same name.
    QImage paper(200, 150, QImage::Format_RGB32);
    paper.fill(QColor(10, 200, 30));
    ASSERT_TRUE(paper.save(Folder() + "1.bmp", "BMP"));
    renderer.DrawBackground(page, em, Folder(), 1.0);
    EXPECT_TRUE(page == fresh({400, 300}, 1.0));
    EXPECT_EQ(page.pixel(200, 150), qRgb(10, 200, 30));
}

TEST_F(ReplayFixture, EveryThreadCountGivesTheSerialReplayPixelForPixel) {
    TEventModel big;
    vx::testing::TVariedNote(big, Folder(), 1024, 768).Build(150);
    const TPageLook look{Folder(), 1.0, {}, 0, 255};
    const QString entry = "1.bmp";
    const QImage serial = SerialReplay(big, {1024, 768});
    QImage blank(serial.size(), serial.format());
    blank.fill(kPaper);
    int changed = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            changed += serial.pixel(x, y) != blank.pixel(x, y);
    EXPECT_GT(changed, 1024 * 768 / 2); // the note really was drawn

    for (int threads : {1, 2, 3, 16}) {
        QImage got(serial.size(), serial.format());
        got.fill(kPaper);
        renderer.DrawNote(big, &entry, got, look, threads);
        EXPECT_TRUE(got == serial) << threads << " threads";
    }
}

TEST_F(ReplayFixture, KeptFiguresAndEndDotsGiveTheSerialReplay) {
    // Every figure at outline widths from a hairline up, opaque and translucent, straight and
    // turned, overlapping one another, and free strokes of every end-dot width (a hairline dot
    // at width 2), some erased: drawn with their layers made, then from the kept layers, then
    // at another page size, each time as the plain replay draws them.
    TEventModel m;
    vx::testing::TVariedNote v(m, Folder(), 1024, 768);
    const TEventKind kinds[] = {ekLine, ekRect, ekFillRect, ekEllipse, ekFillEllipse, ekEArrow, ekBArrow};
    int i = 0;
    for (TEventKind kind : kinds)
        for (int width : {1, 2, 3, 6, 11})
            for (uint8_t alpha : {uint8_t(255), uint8_t(127)}) {
                const QRect r(30 + (i * 97) % 900, 20 + (i * 61) % 680, 40 + (i * 37) % 160,
                              20 + (i * 23) % 90);
                TEventDetail* ed = v.Add(kind, r, 0x203040u * uint32_t(i % 5 + 1), width, i % 3, alpha);
                if (i % 3 == 1) ed->Angle = 33.3f + float(i);
                ++i;
            }
    for (int width = 1; width <= 9; ++width) {
        TEventDetail* ed = v.Stroke(ekFree, 40 + width * 100, 300, 80, 1.1, 40.0, 0x00AAFF, width, width % 2);
        if (width % 3 == 0) ed->Angle = 21.0f;
        if (width % 4 == 1 && width % 2 == 0)
            v.Erase(ed, {{60 + width * 100, 240}, {80 + width * 100, 360}}, 10);
    }
    // Short strokes ending at many places: the end dots of the thin ones over other strokes.
    for (int k = 0; k < 40; ++k) {
        TEventDetail* ed = v.Stroke(ekFree, 40 + k * 23, 420 + (k % 7) * 9, 8 + k % 11, 0.9 + 0.1 * (k % 3),
                                    7.0, 0x1050F0u + 0x0A0B0Cu * uint32_t(k), 2 + k % 2, k % 3);
        if (k % 4 == 1) ed->Angle = 10.0f * float(k);
    }
    TEventDetail* erased = v.Stroke(ekFree, 100, 600, 120, 2.0, 30.0, 0xFF8800, 8);
    v.Erase(erased, {{150, 550}, {170, 650}}, 12);
    const QString entry = "1.bmp";
    const TPageLook look{Folder(), 1.0, {}, 0, 255, /*KeepLayers=*/true};
    for (QSize size : {QSize(1024, 768), QSize(1331, 998), QSize(1024, 768)}) {
        const QImage serial = SerialReplay(m, size);
        for (int threads : {1, 3, 16}) {
            for (int pass = 0; pass < 2; ++pass) {
                QImage got(size, QImage::Format_ARGB32_Premultiplied);
                got.fill(kPaper);
                renderer.DrawNote(m, &entry, got, look, threads);
                EXPECT_TRUE(got == serial)
                    << size.width() << " wide, " << threads << " threads, pass " << pass;
            }
        }
    }
    EXPECT_GT(renderer.KeptLayerBytes(), 0u);
}

TEST_F(ReplayFixture, BrushLayersMadeAfterTheRedrawKeepToWhatTheStrokesWereThen) {
    // The pressure brush's layers are made while the board goes on after the first redraw: an
    // edit made at once, or the renderer going away, must not reach them.
    TEventModel m;
    vx::testing::TVariedNote v(m, Folder(), 1024, 768);
    v.Add(ekFillRect, {100, 100, 600, 400}, 0x3366CC);
    v.Stroke(ekBrush, 120, 380, 160, 4.0, 300.0, 0x2288FF, 7, 1, 255, true)->Angle = 40.0f;
    v.Stroke(ekBrush, 80, 200, 150, 5.5, 120.0, 0xFF00FF, 6, 0, 255, true);
    const QSize size(1024, 768);
    const QString entry = "1.bmp";
    const TPageLook look{Folder(), 1.0, {}, 0, 255, /*KeepLayers=*/true};
    auto draw = [&] {
        QImage got(size, QImage::Format_ARGB32_Premultiplied);
        got.fill(kPaper);
        renderer.DrawNote(m, &entry, got, look, 16);
        return got;
    };
    EXPECT_TRUE(draw() == SerialReplay(m, size)) << "first";
    for (auto& fp : m.FreePtsLists[0]) // moved at once, while its layer is being made
        fp->mP = TMyPoint{fp->mP.X + 9, fp->mP.Y + 4};
    m.EDLists[0].Last()->BoundRF.X += 9;
    m.EDLists[0].Last()->BoundRF.Y += 4;
    const QImage moved = SerialReplay(m, size);
    EXPECT_TRUE(draw() == moved) << "moved";
    EXPECT_TRUE(draw() == moved) << "from the kept layers";
    EXPECT_GT(renderer.KeptLayerBytes(), 0u);

    // A renderer that goes away while it makes layers.
    {
        TNoteRenderer other;
        QImage got(size, QImage::Format_ARGB32_Premultiplied);
        got.fill(kPaper);
        other.DrawNote(m, &entry, got, look, 16);
        EXPECT_TRUE(got == moved);
    }
}

TEST_F(ReplayFixture, KeptBrushLayersFollowEditsOfTheirStrokes) {
    // Brush strokes only (so every kept layer is a brush's) over a figure and a picture: pressure
    // brushes (one turned, one tall enough to be replayed in bands, one over the note's edge),
    // opaque and translucent plain brushes crossing them, and a plain brush too thin to keep.
    TEventModel m;
    vx::testing::TVariedNote v(m, Folder(), 1024, 768);
    v.Add(ekFillRect, {100, 100, 600, 400}, 0x3366CC);
    v.Picture({500, 300, 300, 200}, {120, 80}, "pic.png");
    v.Stroke(ekBrush, 80, 200, 150, 5.5, 120.0, 0xFF00FF, 6, 0, 255, true);
    v.Stroke(ekBrush, 120, 380, 160, 4.0, 300.0, 0x2288FF, 7, 1, 255, true)->Angle = 40.0f;
    v.Stroke(ekBrush, 900, 700, 90, 2.0, 60.0, 0x22FF88, 9, 2, 255, true);
    v.Stroke(ekBrush, 60, 500, 200, 4.5, 90.0, 0x0000FF, 8);
    v.Stroke(ekBrush, 300, 150, 120, 3.0, 200.0, 0x00FFFF, 12, 3, 127);
    TEventDetail* thin = v.Stroke(ekBrush, 200, 600, 100, 5.0, 40.0, 0xFFFFFF, 2);
    for (auto& fp : m.FreePtsLists[0])
        if (fp->EventID == thin->EventID) fp->Press = 1.0f;
    const QSize size(1024, 768);
    const QString entry = "1.bmp";
    TPageLook look{Folder(), 1.0, {}, 0, 255, /*KeepLayers=*/true};

    auto forEachBrush = [&](const std::function<void(TEventDetail&, int)>& edit) {
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : m.EMLists[slot])
                if (em->Kind == ekBrush) edit(*m.FindDetailOfMaster(em.get()), slot);
    };
    int round = 0; // of the thread counts below
    struct Edit {
        const char* what;
        std::function<void(TEventDetail&, int)> apply;
    } edits[] = {
        {"moved",
         [&](TEventDetail& ed, int slot) {
             ed.BoundRF.X += 7;
             ed.BoundRF.Y -= 5;
             for (auto& fp : m.FreePtsLists[slot])
                 if (fp->EventID == ed.EventID) fp->mP = TMyPoint{fp->mP.X + 7, fp->mP.Y - 5};
         }},
        {"recoloured", [](TEventDetail& ed, int) { ed.PenColor ^= 0x00FF00; }},
        {"pressed harder",
         [&](TEventDetail& ed, int slot) {
             for (auto& fp : m.FreePtsLists[slot])
                 if (fp->EventID == ed.EventID) fp->Press += 3.0f;
         }},
        {"erased",
         [&](TEventDetail& ed, int slot) {
             // Across the stroke, lower each time (an earlier erase moves with its stroke).
             const QRect b(ed.BoundRF.X, ed.BoundRF.Y, ed.BoundRF.Width, ed.BoundRF.Height);
             const int y = b.top() + b.height() * round / 4;
             v.Erase(&ed, {{b.left() - 10, y - 20}, {b.center().x(), y}, {b.right() + 10, y + 20}}, 16, slot);
         }},
    };
    for (int threads : {1, 3, 16}) {
        ++round;
        QImage got(size, QImage::Format_ARGB32_Premultiplied);
        got.fill(kPaper);
        renderer.DrawNote(m, &entry, got, look, threads);
        EXPECT_GT(renderer.KeptLayerBytes(), 0u);
        const QImage first = got;
        got.fill(kPaper);
        renderer.DrawNote(m, &entry, got, look, threads); // from the kept layers
        EXPECT_TRUE(got == first) << threads << " threads, again";
        EXPECT_TRUE(got == SerialReplay(m, size)) << threads << " threads, again";
        QImage before = got;
        for (const Edit& e : edits) {
            forEachBrush(e.apply);
            got.fill(kPaper);
            renderer.DrawNote(m, &entry, got, look, threads);
            EXPECT_TRUE(got == SerialReplay(m, size)) << threads << " threads, " << e.what;
            EXPECT_FALSE(got == before) << e.what << ": the edit shows";
            before = got;
        }
    }
}

TEST(Paper, LogoPositions) {
    bool ok = false;
    EXPECT_EQ(LogoPosition(9, 1024, 768, 100, 50, &ok), QPoint(914, 708));
    EXPECT_TRUE(ok);
    EXPECT_EQ(LogoPosition(5, 1024, 768, 100, 50, &ok), QPoint(462, 359));
    EXPECT_EQ(LogoPosition(1, 1024, 768, 100, 50, &ok), QPoint(10, 10));
    LogoPosition(0, 1024, 768, 100, 50, &ok);
    EXPECT_FALSE(ok);
}
