// The replay statements of the HTML5 lesson page, against texts written by hand: free strokes,
// erasers, figures, arrows, pictures, edits, note changes, formatting and the moved-point mapping.
#include "whiteboard/documents/html5_statements.h"
#include "whiteboard/documents/html5_text.h"
#include "whiteboard/documents/tests/html5_lesson.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace html5_test;

namespace {

// Calls the statement makers one at a time and compares their output with lines written by hand. A
// test fills a lesson, builds a THtml5Source on it once the lesson is complete, and passes one
// event with a THtml5State to a maker. The state collects the result across calls: function texts
// in JSEvent, timers in JSRoot, function names in FuncNames, and Html5EventCount, which decides
// when a synchronisation line is due. A test that makes several calls therefore sees their output
// joined, unless it clears the lists in between.
QStringList Q(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

} // namespace

// Times are truncated to milliseconds: 1.5004 and 1.5009 both give 1500, so the second point is
// dropped; 1.5012 gives 1501 and 1.5205 gives 1520. Two functions of one name would replace each
// other in the script. The first function sets up the pen and begins the path, and the last one
// lifts the pen.
TEST(Html5Statements, FreeStrokeDropsPointsOfTheSameMillisecondAndClosesItsPath) {
    Lesson L;
    L.Stroke("n1", {{1.5004f, 10, 20}, {1.5009f, 11, 21}, {1.5012f, 12, 22}, {1.5205f, 13, 23}});
    const THtml5Source S(L.M);
    THtml5State G;
    MakeHtml5_Free(S, *L.M.EMLists[0][0], G, -1);
    EXPECT_EQ(G.FuncNames, Q({"free_1500()", "free_1501()", "free_1520()"}));
    EXPECT_EQ(
        G.JSEvent,
        Q({"function free_1500() {", "setCanvas(context, -1, 1, \"round\",\"round\",\"4\",\"#FF0000\"); ",
           "dp(10, 20);", "context.beginPath();}", "function free_1501() {", "mp(context, 12, 22, Xs, Ys);}",
           "function free_1520() {", "mp(context, 13, 23, Xs, Ys);", "UpPen(context, 13, 23); }"}));
    // The first function of a chunk is due for synchronisation; later ones are not (count 1, 2).
    EXPECT_EQ(G.JSRoot, Q({"setTimeout(function(){ syncMedia(1500); }, calcTime(1500 - bt));",
                           "setTimeout(\"free_1500()\", calcTime(1500 - bt));",
                           "setTimeout(\"free_1501()\", calcTime(1501 - bt));",
                           "setTimeout(\"free_1520()\", calcTime(1520 - bt));"}));
    // Counts functions, not points: four points went in and one was dropped. The synchronisation
    // line is not counted either.
    EXPECT_EQ(G.Html5EventCount, 3);
}

TEST(Html5Statements, MasterWithoutDetailOrPointsWritesNothing) {
    Lesson L;
    // A master alone, without a detail; the next one has a detail but no points. The makers must
    // cope with both.
    TEventMaster* lone = L.Master(ekRect, 2.0f, "n1");
    TEventMaster* bare = L.Figure(ekFree, 3.0f, "n1", {0, 0, 5, 5});
    const THtml5Source S(L.M);
    THtml5State G;
    MakeHtml5_Rect(S, *lone, G, -1);
    MakeHtml5_Free(S, *bare, G, -1);
    MakeHtml5_Image(S, *lone, G, -1);
    EXPECT_TRUE(G.FuncNames.isEmpty());
    EXPECT_TRUE(G.JSEvent.isEmpty());
    EXPECT_TRUE(G.JSRoot.isEmpty());
}

TEST(Html5Statements, FormattingOfColoursAlphaAndAnglesIgnoresTheLocale) {
    // Red sits in the lowest byte, so 0x123456 is written as 563412. The last row has its top byte
    // set, which is a negative number, and that byte is dropped.
    struct {
        int32_t color;
        const char* hex;
    } colours[] = {{255, "FF0000"},
                   {16711680, "0000FF"},
                   {0x00FF00, "00FF00"},
                   {0x123456, "563412"},
                   {int32_t(0xFF0A0B0C), "0C0B0A"}};
    for (const auto& c : colours)
        EXPECT_EQ(ColorToHex(c.color), c.hex) << c.color;
    TEventDetail d;
    d.Transparent = 255;
    EXPECT_EQ(GetTransparent(d), "1");
    // 127 / 255 is about 0.498 and is written as 0.5.
    d.Transparent = 127;
    EXPECT_EQ(GetTransparent(d), "0.5");

    // Takes a copy of the default locale before it is changed, to put it back at the end for the
    // tests that follow in this process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null when the German locale is not installed. The C library then keeps its locale,
    // and only the Qt default above puts the decimal point to the test.
    const char* c = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Html5AngleText(12.5f), "12.50");
    EXPECT_EQ(Html5AngleText(-7.5f), "-7.50");
    EXPECT_EQ(Html5AngleText(33.333f), "33.33");
    // An angle that is not a number becomes 0.00, as the text goes straight into a script.
    EXPECT_EQ(Html5AngleText(std::numeric_limits<float>::quiet_NaN()), "0.00");
    if (c) std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
}

TEST(Html5Statements, HighlighterAndRedrawWidths) {
    Lesson L;
    L.NoteChange(0.0f, "n1");
    // Size 3 is drawn live with width 4 but redrawn with width 3; the two expected setCanvas lines
    // below show the pair.
    L.Stroke("n1", {{2.0f, 0, 0}, {2.1f, 5, 5}}, 16711680, 3, 127);
    L.NoteChange(30.0f, "n2");
    TEventMaster* back = L.NoteChange(40.0f, "n1");
    const THtml5Source S(L.M);
    THtml5State G;
    MakeHtml5_Free(S, *L.M.EMLists[0][1], G, -1);
    EXPECT_EQ(G.JSEvent[1], "setCanvas(context, -1, 0.5, \"round\",\"round\",\"4\",\"#0000FF\"); ");
    G.JSEvent.clear();
    G.JSRoot.clear();
    // The stroke's two functions left the count at 2, at which no synchronisation is due, and the
    // first expected timer line below would be missing.
    G.Html5EventCount = 0; // as the generator leaves it at a note change
    MakeHtml5_PrevNoteEvent(S, *back, G, -1);
    // A redraw puts the whole stroke into one function: it is drawn on mdContext, copied to the
    // visible canvas in one step, and mdContext is cleared for the next use.
    EXPECT_EQ(G.JSEvent, Q({"function changeNote_40000(time) {", "changeNote(bgContext, -1, \"./n1.jpg\");",
                            "setCanvas(mdContext, -1, 0.5, \"round\",\"round\",\"3\",\"#0000FF\");",
                            "dp(0, 0);", "mdContext.beginPath();", "mp(mdContext, 5, 5, Xs, Ys);",
                            "UpPen(mdContext, 5, 5);", "context.drawImage(mdCanvas, 0, 0);",
                            "mdContext.clearRect(0, 0, canvas.width, canvas.height);", "}"}));
    EXPECT_EQ(G.ChangeNoteFuncNames, Q({"changeNote_40000"}));
    // The same note change is listed under two spellings: changeNote_ in its own list, noteChange_
    // with its argument here.
    EXPECT_EQ(G.FuncNames.last(), "noteChange_40000(time)");
    // The counter was reset by the note change: due after the first second.
    EXPECT_EQ(
        G.JSRoot,
        Q({"setTimeout(function(){ syncMedia(40000); }, calcTime(40000 - bt));",
           "setTimeout(function(){ changeNote_40000(calcTime(40000 - bt)); }, calcTime(40000 - bt));"}));
}

TEST(Html5Statements, FiguresLinesAndArrows) {
    Lesson L;
    TEventMaster* rect = L.Figure(ekFillRect, 2.5f, "n1", {10, 20, 30, 40}, 0x00FF00);
    // The times are eighths of a second, which a float holds exactly, so truncation gives the
    // expected milliseconds.
    TEventMaster* ellipse = L.Figure(ekEllipse, 2.625f, "n1", {1, 2, 3, 4});
    TEventMaster* line = L.Figure(ekLine, 2.75f, "n1", {0, 0, 100, 50});
    TEventMaster* earrow = L.Figure(ekEArrow, 2.875f, "n1", {0, 0, 100, 0});
    TEventMaster* barrow = L.Figure(ekBArrow, 3.0f, "n1", {0, 0, 100, 0});
    const THtml5Source S(L.M);
    THtml5State G;
    // Starting at 1 keeps synchronisation lines out: the five figures are counted from 1 to 5 and
    // none is due.
    G.Html5EventCount = 1;
    MakeHtml5_Rect(S, *rect, G, -1);
    MakeHtml5_Ellipse(S, *ellipse, G, -1);
    MakeHtml5_Line(S, *line, G, -1);
    MakeHtml5_Arrow(S, *earrow, G, -1);
    MakeHtml5_Arrow(S, *barrow, G, -1);
    // Lines and arrows turn position and size into end points, (0, 0) and (100, 50) for the line.
    // An arrow head lies 20 back from the tip and 15 to either side, so a tip at (100, 0) gives
    // (80, 15) and (80, -15). The arrow with two heads adds (20, -15) and (20, 15) at its start.
    EXPECT_EQ(G.JSEvent,
              Q({"function rect_2500() {",
                 "drawShape(context, -1, \"rect\", 0, 1, 1, 3, \"#00FF00\", 10, 20, 30, 40, 0, 0); }",
                 "function ellipse_2625() {",
                 "drawShape(context, -1, \"ellipse\", 0, 1, 0, 3, \"#FF0000\", 1, 2, 3, 4, 0, 0); }",
                 "function line_2750() {", "var xArr = new Array(0, 100);", "var yArr = new Array(0, 50);",
                 "drawShape(context, -1, \"line\", 0, 1, 0, 3, \"#FF0000\", 0, 0, 0, 0, xArr, yArr); }",
                 "function arrow_2875() {", "var xArr = new Array(0, 100, 80, 80);",
                 "var yArr = new Array(0, 0, 15, -15);",
                 "drawShape(context, -1, \"arrow\", 0, 1, 0, 3, \"#FF0000\", 0, 0, 0, 0, xArr, yArr); }",
                 "function arrow_3000() {", "var xArr = new Array(0, 100, 80, 80, 20, 20);",
                 "var yArr = new Array(0, 0, 15, -15, -15, 15);",
                 "drawShape(context, -1, \"arrow\", 0, 1, 0, 3, \"#FF0000\", 0, 0, 0, 0, xArr, yArr); }"}));
    EXPECT_EQ(G.JSRoot.first(), "setTimeout(\"rect_2500()\", calcTime(2500 - bt));");
    EXPECT_EQ(G.FuncNames.last(), "arrow_3000()");
}

TEST(Html5Statements, ErasersSkipTheirOwnMillisecondAndSchedule) {
    Lesson L;
    // The first point is the pen going down and gets a function of its own name, so the second
    // point may share its millisecond 3000. The third point also truncates to 3000 and is skipped,
    // since eraser_3000 exists by then.
    L.Eraser("n1", {{3.0f, 5, 6}, {3.0004f, 7, 8}, {3.0005f, 9, 9}, {3.25f, 10, 10}}, 20);
    const THtml5Source S(L.M);
    THtml5State G;
    MakeHtml5_FreeEraser(S, *L.M.EMLists[0][0], G, -1);
    EXPECT_EQ(G.JSEvent,
              Q({"function eraserDown_3000(x, y) {", "prevEraserPos[0] = x;", "prevEraserPos[1] = y;}",
                 "function eraser_3000() {", "\tdoEraser(context, -1, 7, 8, 20); }",
                 "function eraser_3250() {", "\tdoEraser(context, -1, 10, 10, 20); }"}));
    // The eraser's first position travels as arguments in the timer's text. Both moves get a
    // synchronisation line, although the second is not due by the count that paces the strokes.
    EXPECT_EQ(G.JSRoot, Q({"setTimeout(\"eraserDown_3000(5, 6)\", calcTime(3000 - bt));",
                           "setTimeout(function(){ syncMedia(3000); }, calcTime(3000 - bt));",
                           "setTimeout(\"eraser_3000()\", calcTime(3000 - bt));",
                           "setTimeout(function(){ syncMedia(3250); }, calcTime(3250 - bt));",
                           "setTimeout(\"eraser_3250()\", calcTime(3250 - bt));"}));
    // eraserDown_3000 is scheduled but not listed among the function names.
    EXPECT_EQ(G.FuncNames, Q({"eraser_3000()", "eraser_3250()"}));
}

TEST(Html5Statements, ModifyRedrawsExactlyTheObjectsOfItsTime) {
    Lesson L;
    TEventMaster* a = L.Figure(ekRect, 5.0f, "n1", {0, 0, 10, 10});
    TEventMaster* b = L.Stroke("n1", {{6.0f, 0, 0}, {6.1f, 100, 50}});
    TEventMaster* c = L.Picture(7.0f, "n1", "pic.png", {50, 50, 20, 20});
    // A change at another time than the move at 20 s. Nothing of this rectangle may appear in the
    // expected text.
    L.Modify(a, 10.0f, {5, 5, 10, 10});
    TEventMaster* move = L.Master(ekMove, 20.0f, "n1");
    L.Modify(b, 20.0f, {100, 100, 200, 100});
    L.Modify(c, 20.0f, {60, 60, 20, 20}, 90.0f);
    const THtml5Source S(L.M);
    THtml5State G;
    // At a count of 3 no synchronisation is due, so the modify timer stands alone in JSRoot.
    G.Html5EventCount = 3;
    MakeHtml5_Modify(S, *move, G, -1);
    // The stroke's box grows from 100 x 50 to 200 x 100 at (100, 100), so its end (100, 50) goes
    // to 100 + 2 * 100 = 300 and 100 + 2 * 50 = 200. The picture lies on the background, so the
    // note's own image is put there again before the picture is drawn.
    EXPECT_EQ(
        G.JSEvent,
        Q({"function modify_20000(noteIndex) {", "context.clearRect(0, 0, canvas.width, canvas.height);",
           "setCanvas(mdContext, -1, 1, \"round\",\"round\",\"3\",\"#FF0000\");", "dp(100, 100);",
           "mdContext.beginPath();", "mp(mdContext, 300, 200, Xs, Ys);", "UpPen(mdContext, 300, 200);",
           "context.drawImage(mdCanvas, 0, 0);", "mdContext.clearRect(0, 0, canvas.width, canvas.height);",
           "changeNote(bgContext, -1, \"./n1.jpg\");",
           "drawImage(bgContext, -1, 90.00, 60, 60, 20, 20, \"./pic.png\");",
           "context.drawImage(mdCanvas, 0, 0);", "mdContext.clearRect(0, 0, canvas.width, canvas.height);",
           "}"}));
    EXPECT_EQ(G.JSRoot, Q({"setTimeout(\"modify_20000(-1)\", calcTime(20000 - bt));"}));
    EXPECT_EQ(G.FuncNames, Q({"modify_20000()"}));
}

TEST(Html5Statements, MovedPointMapping) {
    // A point is scaled from the first box into the new one, each axis by itself, then turned
    // about the new box's centre. In the second row (0, 0) goes to (100, 100), which is (-100,
    // -50) from the centre (200, 150); the quarter turn makes that (50, -100), so (250, 50). In
    // the last row the width is zero, so x is 10 + 3 = 13, while y is scaled by 2: 20 + 4 * 2 =
    // 28.
    struct {
        TMyPoint p;
        TMyRect origin, bound;
        float angle;
        QPoint expected;
    } cases[] = {
        {{50, 25}, {0, 0, 100, 50}, {100, 100, 200, 100}, 0.0f, {200, 150}},
        {{0, 0}, {0, 0, 100, 50}, {100, 100, 200, 100}, 90.0f, {250, 50}}, // a quarter turn clockwise
        {{1, 1}, {0, 0, 4, 4}, {0, 0, 2, 2}, 0.0f, {0, 0}},                // 0.5 goes to the even 0
        {{3, 3}, {0, 0, 4, 4}, {0, 0, 2, 2}, 0.0f, {2, 2}},                // 1.5 goes to the even 2
        {{5, 7}, {0, 0, 0, 0}, {10, 20, 0, 0}, 0.0f, {15, 27}},            // zero first size: scale 1
        {{5, 7}, {2, 3, 0, 10}, {10, 20, 30, 20}, 0.0f, {13, 28}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Html5TransformPoint(c.p, c.origin, c.bound, c.angle), c.expected)
            << c.p.X << "," << c.p.Y << " angle " << c.angle;
}

TEST(Html5Statements, NoteChangeRedrawsTheNoteAsItStoodThen) {
    Lesson L;
    // A stroke from before the recording is still on the note, so the redraw has to include it.
    TEventMaster* early = L.Stroke("n1", {{-1.0f, 1, 1}, {-1.0f, 2, 2}}); // before the recording
    L.NoteChange(0.0f, "n1", ekStartRec);
    L.Stroke("n2", {{1.0f, 9, 9}, {1.1f, 8, 8}}); // another note
    TEventMaster* box = L.Figure(ekRect, 2.0f, "n1", {0, 0, 10, 20});
    L.Modify(box, 3.0f, {100, 0, 10, 20}, 45.0f);
    L.Modify(box, 50.0f, {500, 0, 10, 20}); // after the note change: not yet
    L.Figure(ekLine, 4.0f, "n1", {1, 2, 3, 4});
    TEventMaster* eraser = L.Eraser("n1", {{5.0f, 1, 1}, {5.1f, 4, 4}}, 16);
    // Ties the eraser to the box, with a size of its own. The cut is redrawn right after the box
    // and moves with it: the eraser point (1, 1) is shifted to (101, 1) and turned by 45 degrees
    // about (105, 10), which rounds to (109, 1). The eraser itself follows later at its own points
    // with size 16.
    auto sub = std::make_unique<TEventDetailSub>();
    sub->EventID = box->EventID;
    sub->EraseID = eraser->EventID;
    sub->Size = 12;
    L.M.EDSubLists[0].Add(std::move(sub));
    L.Figure(ekRect, 9.0f, "n1", {7, 7, 7, 7}); // after the note change
    // Added last although the rectangle at 9 s is already in the list, so that rectangle can be
    // left out only by its time, not by its place.
    TEventMaster* change = L.NoteChange(6.0f, "n1");
    const THtml5Source S(L.M);
    THtml5State G;
    MakeHtml5_PrevNoteEvent(S, *change, G, -1);
    EXPECT_EQ(G.JSEvent,
              Q({"function changeNote_6000(time) {",
                 "changeNote(bgContext, -1, \"./n1.jpg\");",
                 "setCanvas(mdContext, -1, 1, \"round\",\"round\",\"3\",\"#FF0000\");",
                 "dp(1, 1);",
                 "mdContext.beginPath();",
                 "mp(mdContext, 2, 2, Xs, Ys);",
                 "UpPen(mdContext, 2, 2);",
                 "drawShape(mdContext, -1, \"rect\", 45.00, 1, 0, 3, \"#FF0000\", 100, 0, 10, 20, 0, 0);",
                 "prevEraserPos[0] = 109;",
                 "prevEraserPos[1] = 1;",
                 "doEraser(mdContext, -1, 109, 5, 12);",
                 "var xArr = new Array(1, 4);",
                 "var yArr = new Array(2, 6);",
                 "drawShape(mdContext, -1, \"line\", 0, 1, 0, 3, \"#FF0000\", 0, 0, 0, 0, xArr, yArr);",
                 "prevEraserPos[0] = 1;",
                 "prevEraserPos[1] = 1;",
                 "doEraser(mdContext, -1, 4, 4, 16);",
                 "context.drawImage(mdCanvas, 0, 0);",
                 "mdContext.clearRect(0, 0, canvas.width, canvas.height);",
                 "}"}));
    (void)early;
}

TEST(Html5Statements, NoteChangesAtTheStartGetDifferentNumbersFromTheirSource) {
    Lesson L;
    TEventMaster* first = L.NoteChange(0.0f, "n1", ekStartRec);
    TEventMaster* second = L.NoteChange(0.0f, "n2");
    const THtml5Source S(L.M);
    THtml5State G;
    // The first change takes 777. The second draws 777 again, finds it in use and draws once more;
    // 65535 + 42 is reduced to 42. Both calls together must get by with these three draws.
    const uint32_t draws[] = {777, 777, 65535 + 42};
    int next = 0;
    G.Random = [&] { return draws[next++]; };
    MakeHtml5_PrevNoteEvent(S, *first, G, -1);
    MakeHtml5_PrevNoteEvent(S, *second, G, -1);
    EXPECT_EQ(G.ChangeNoteFuncNames, Q({"changeNote_777", "changeNote_42"}));
    // Neither change gets a synchronisation line although the count starts at 0, because both lie
    // in the first second.
    EXPECT_EQ(G.JSRoot, Q({"setTimeout(function(){ changeNote_777(calcTime(0)); }, calcTime(0));",
                           "setTimeout(function(){ changeNote_42(calcTime(0)); }, calcTime(0));"}));
}

TEST(Html5Statements, NamesAreEscapedForTheirContext) {
    EXPECT_EQ(Html5JsFileRef("Note 20240101_1.jpg"), "./Note 20240101_1.jpg");
    EXPECT_EQ(Html5JsFileRef("a\"b</script>.png"), "./a\\\"b\\x3C/script\\x3E.png");
    // Characters with a meaning in an address are percent-coded, the percent sign itself included,
    // or a name such as 50%25 would be read as another file.
    EXPECT_EQ(Html5JsFileRef("50%#1?.png"), "./50%25%231%3F.png");
    EXPECT_EQ(Html5JsFileRef("a\\b\nc"), "./a%5Cb%0Ac");
    // U+2028 ends a line in older JavaScript, even inside a string, so it is written as an escape.
    // The Korean letters stay as they are.
    EXPECT_EQ(Html5JsFileRef(QString::fromUtf8("교실\u2028.png")), QString::fromUtf8("./교실\\u2028.png"));
    EXPECT_EQ(Html5HtmlText("Lesson <1> & \"2\""), "Lesson &lt;1&gt; &amp; &quot;2&quot;");
    EXPECT_EQ(Html5HtmlText("Plain lesson 3"), "Plain lesson 3");
}

TEST(Html5Statements, NoteChangeRedrawTakesAMoveUpToItsOwnTime) {
    // A stroke moved from (0, 0)-(10, 10) to (100, 100) one millisecond before, exactly at, or one
    // millisecond after the note change back to its note: the redraw shows it moved only when
    // the move had happened by then.
    struct {
        // The third row is the next float after 6: it truncates to the same millisecond 6000, yet
        // counts as later. The comparison must therefore use the unrounded time.
        float MoveAt;
        const char* Down;
    } rows[] = {
        {5.999f, "dp(100, 100);"},
        {6.0f, "dp(100, 100);"},
        {std::nextafter(6.0f, 7.0f), "dp(0, 0);"},
        {6.001f, "dp(0, 0);"},
    };
    for (const auto& r : rows) {
        Lesson L;
        L.NoteChange(0.0f, "n1", ekStartRec);
        TEventMaster* s = L.Stroke("n1", {{1.0f, 0, 0}, {1.1f, 10, 10}});
        L.NoteChange(2.0f, "n2");
        L.Master(ekMove, r.MoveAt, "n1");
        L.Modify(s, r.MoveAt, {100, 100, 10, 10});
        // Comes after the move in the list in every row, so only the times can decide whether the
        // move is taken.
        TEventMaster* back = L.NoteChange(6.0f, "n1");
        const THtml5Source S(L.M);
        THtml5State G;
        MakeHtml5_PrevNoteEvent(S, *back, G, -1);
        // Stops before JSEvent[3] is read from a list that is too short. That entry is the
        // pen-down line, after the function head, the note image and the pen setup.
        ASSERT_GE(G.JSEvent.size(), 4) << r.MoveAt;
        EXPECT_EQ(G.JSEvent[3], r.Down) << "move at " << r.MoveAt;
        // The stroke must be drawn once, not in both its old and its new place.
        EXPECT_EQ(G.JSEvent.count(QString::fromLatin1(r.Down)), 1) << "move at " << r.MoveAt;
    }
}
