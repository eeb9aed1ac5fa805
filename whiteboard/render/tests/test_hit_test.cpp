// Hit tests over hand-made records: which object a point, a dragged band or the eraser's square finds.
#include "whiteboard/render/hit_test.h"
#include "whiteboard/render/tests/varied_note.h"

#include <gtest/gtest.h>

namespace {

struct HitFixture : ::testing::Test {
    HitFixture() : note(model, "/nonexistent/", 800, 600) {
        note.Add(ekRect, {100, 100, 200, 100}, 0x0000FF);
        rect = model.EMLists[0].Last();
        note.Add(ekFillEllipse, {400, 100, 100, 100}, 0xFF0000, 5, 1);
        ellipse = model.EMLists[1].Last();
        note.Stroke(ekFree, 100, 300, 201, 1.0, 0.0, 0x00FF00, 5); // (100, 300) to (300, 300)
        stroke = model.EMLists[0].Last();
        note.Add(ekLine, {100, 400, 200, 0}, 0x00FF00);
        line = model.EMLists[0].Last();
        note.Add(ekFillRect, {600, 100, 100, 100}, 0)->Deleted = true;
        note.Add(ekFillRect, {600, 300, 100, 100}, 0, 5, 0, 255, "2"); // another note's square
    }
    TEventMaster* At(int x, int y) { return ObjectAtPoint(model, page, &entry, x, y); }
    std::vector<TEventMaster*> InRect(QPoint a, QPoint b, bool select) {
        std::vector<TEventMaster*> taken;
        ForEachObjectInRect(model, page, &entry, a, b, select,
                            [&](TEventMaster& em, TEventDetail&) { taken.push_back(&em); });
        return taken;
    }

    TEventModel model;
    vx::testing::TVariedNote note;
    const QSize page{800, 600};
    const QString entry = "1.bmp";
    TEventMaster *rect = nullptr, *ellipse = nullptr, *stroke = nullptr, *line = nullptr;
};

} // namespace

TEST_F(HitFixture, ObjectAtPoint) {
    struct Case {
        QPoint at;
        TEventMaster* HitFixture::*expected; // null member: nothing
    } cases[] = {
        {{100, 150}, &HitFixture::rect},
        {{104, 150}, &HitFixture::rect}, // on the outline
        {{200, 150}, nullptr},
        {{106, 150}, nullptr}, // hollow inside
        {{450, 150}, &HitFixture::ellipse},
        {{403, 103}, nullptr}, // filled, its box's corner
        {{200, 305}, &HitFixture::stroke},
        {{200, 309}, &HitFixture::stroke},
        {{200, 311}, nullptr},
        {{250, 408}, &HitFixture::line},
        {{650, 150}, nullptr},
        {{650, 350}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.at.x(), c.at.y()), c.expected ? this->*c.expected : nullptr)
            << c.at.x() << "," << c.at.y();
    // Without a current note nothing is hit.
    EXPECT_EQ(ObjectAtPoint(model, page, nullptr, 450, 150), nullptr);
}

TEST_F(HitFixture, SlotZeroWinsWhateverTheDrawingOrder) {
    note.Add(ekFillRect, {380, 80, 140, 140}, 0, 5, 2); // a square of slot 2 over the ellipse
    EXPECT_EQ(At(450, 150), ellipse);                   // slot 1 before slot 2
    note.Add(ekFillRect, {380, 80, 140, 140}, 0, 5, 0);
    EXPECT_EQ(At(450, 150), model.EMLists[0].Last()); // slot 0 before all
    EXPECT_EQ(At(385, 85), model.EMLists[0].Last());
}

TEST_F(HitFixture, BandSelectsOrErases) {
    // A band wholly inside the hollow rectangle selects it but does not touch its outline.
    EXPECT_EQ(InRect({150, 120}, {250, 180}, true), std::vector<TEventMaster*>{rect});
    EXPECT_TRUE(InRect({150, 120}, {250, 180}, false).empty());
    // Across the stroke and the line, in slot order then list order.
    EXPECT_EQ(InRect({190, 290}, {210, 410}, false), (std::vector<TEventMaster*>{stroke, line}));
    // Everything of the note, none of the deleted or other note's squares.
    EXPECT_EQ(InRect({0, 0}, {800, 600}, true), (std::vector<TEventMaster*>{rect, stroke, line, ellipse}));
    // An empty band takes no figure.
    EXPECT_TRUE(InRect({450, 150}, {450, 150}, true).empty());
}

TEST_F(HitFixture, EraserSquare) {
    std::vector<TEventMaster*> hits;
    ObjectsUnderEraserSquare(model, page, &entry, 200, 290, 20, hits); // reaches the stroke's upper edge
    EXPECT_EQ(hits, std::vector<TEventMaster*>{stroke});
    ObjectsUnderEraserSquare(model, page, &entry, 200, 290, 20, hits); // found once only
    EXPECT_EQ(hits.size(), 1u);
    hits.clear();
    ObjectsUnderEraserSquare(model, page, &entry, 200, 330, 20, hits);
    EXPECT_TRUE(hits.empty());
    ObjectsUnderEraserSquare(model, page, &entry, 450, 150, 20, hits);
    EXPECT_EQ(hits, std::vector<TEventMaster*>{ellipse});
}
