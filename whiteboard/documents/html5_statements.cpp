/*
 * Turns recorded whiteboard events into the JavaScript text that replays them on a page.
 * THtml5Source first indexes the model's slot-0 lists; each writer then looks up the event's
 * detail and points there and, unless a needed detail is missing, appends function definitions to
 * JSEvent, timers to JSRoot and names to FuncNames. Live writers draw straight onto the stroke or
 * background canvas. MakeHtml5_Modify and MakeHtml5_PrevNoteEvent instead rebuild objects on the
 * work canvas and copy the result over. Call order matters, because the freehand and eraser
 * writers compare with the last name in FuncNames and a pen-up edits the last line of JSEvent.
 */
#include "whiteboard/documents/html5_statements.h"

#include "whiteboard/documents/html5_text.h"
#include "whiteboard/model/event_geometry.h"
#include "whiteboard/render/arrow.h"

#include "platform/numeric.h"

#include <cmath>

namespace {

QString N(int v) {
    return QString::number(v);
}
QLatin1StringView L1(const char* s) {
    return QLatin1StringView(s);
}

// ---- The index ------------------------------------------------------------------------------

template <class T>
const std::vector<const T*>& Found(const std::unordered_map<uint16_t, std::vector<const T*>>& m,
                                   uint16_t id) {
    // A reference is returned, so the empty answer must outlive the call. Callers can loop over
    // the result without testing whether the number was known.
    static const std::vector<const T*> kNone;
    const auto it = m.find(id);
    return it == m.end() ? kNone : it->second;
}

// ---- Statement pieces -------------------------------------------------------------------------

// Asks the host to bring its media to t, every tenth event of a chunk after the first second.
void Sync(THtml5State& G, int t) {
    // The test reads the count before the writer advances it, so counts 0, 10 and 20 emit a line.
    // A time of exactly 1000 does not qualify yet; 1001 does.
    if (t > 1000 && G.Html5EventCount % 10 == 0)
        G.JSRoot << Html5Cat(L1("setTimeout(function(){ syncMedia("), t, L1("); }, calcTime("), t,
                             L1(" - bt));"));
}

// The call is passed as text, which the browser evaluates in global scope when the timer fires, so
// the named function must be global. Name "free_1500" and t 1500 give setTimeout("free_1500()",
// calcTime(1500 - bt));
QString ScheduleLine(const QString& Name, int t) {
    return Html5Cat(L1("setTimeout(\""), Name, L1("()\", calcTime("), t, L1(" - bt));"));
}

// One function of a live drawing: its name, its opening line and body, its scheduling.
void LiveFunction(THtml5State& G, const QString& Word, int t, const QStringList& Body) {
    // The name joins the word and the millisecond, as in rect_1500. No closing brace is added
    // below, so the last line of Body has to bring it, which is why the callers end theirs with "
    // }".
    const QString name = Word + QLatin1Char('_') + N(t);
    G.FuncNames << name + QStringLiteral("()");
    G.JSEvent << QStringLiteral("function ") + name + QStringLiteral("() {");
    G.JSEvent << Body;
    Sync(G, t);
    G.JSRoot << ScheduleLine(name, t);
}

// drawShape(ctx, note, "type", angle, alpha, isFill, width, "#colour", x, y, w, h, xArr/0, yArr/0)
QString ShapeCall(const QString& Ctx, int NoteIndex, const char* Type, const QString& Angle,
                  const TEventDetail& D, bool Fill, const QString& Tail) {
    // Tail must supply exactly the last six arguments. With note 2, an opaque red pen of width 3
    // and a box at 10, 20 sized 30 by 40, the result is drawShape(context, 2, "rect", 0, 1, 0, 3,
    // "#FF0000", 10, 20, 30, 40, 0, 0);
    return QStringLiteral("drawShape(") + Ctx + QStringLiteral(", ") + N(NoteIndex) + QStringLiteral(", \"") +
           QLatin1StringView(Type) + QStringLiteral("\", ") + Angle + QStringLiteral(", ") +
           GetTransparent(D) + (Fill ? QStringLiteral(", 1, ") : QStringLiteral(", 0, ")) + N(D.PenWidth) +
           QStringLiteral(", \"#") + ColorToHex(D.PenColor) + QStringLiteral("\", ") + Tail +
           QStringLiteral(");");
}

// The two closing zeros fill the array arguments, which a box does not use. The box is written
// unturned; any turn travels in the separate angle argument.
QString RectTail(const TMyRect& R) {
    return N(R.X) + QStringLiteral(", ") + N(R.Y) + QStringLiteral(", ") + N(R.Width) + QStringLiteral(", ") +
           N(R.Height) + QStringLiteral(", 0, 0");
}

// Refers to the script variables xArr and yArr, so LineArrays or ArrowArrays must add their lines
// to the same function body before the drawShape call that uses this tail.
const QString kArrTail = QStringLiteral("0, 0, 0, 0, xArr, yArr");

// Values needs at least two numbers, because JavaScript reads new Array(5) as five empty places
// and not as a list holding 5. The callers pass 2, 4 or 6.
QString ArrayLine(const char* Name, std::initializer_list<int> Values) {
    QString s = QStringLiteral("var ") + QLatin1StringView(Name) + QStringLiteral(" = new Array(");
    bool first = true;
    for (int v : Values) {
        if (!first) s += QStringLiteral(", ");
        s += N(v);
        first = false;
    }
    return s + QStringLiteral(");");
}

// JavaScript lets var repeat a name within one function, so a body that redraws several lines just
// assigns both arrays anew before each drawShape.
void LineArrays(QStringList& Out, const TMyPoint& A, const TMyPoint& B) {
    Out << ArrayLine("xArr", {A.X, B.X}) << ArrayLine("yArr", {A.Y, B.Y});
}

// The shaft and the wings of the head at the end; for a double arrow also those at the start.
void ArrowArrays(QStringList& Out, TEventKind Kind, const TMyPoint& Start, const TMyPoint& End) {
    const QPoint dp(Start.X, Start.Y), mp(End.X, End.Y);
    QPoint p1, p2;
    CalcArrow(dp, mp, p1, p2, true);
    // Index i of both arrays is one point: 0 the start, 1 the end, 2 and 3 the wings at the end.
    // Only ekBArrow adds 4 and 5, the wings at the start, so the arrays hold four or six values.
    if (Kind == ekBArrow) {
        QPoint q1, q2;
        CalcArrow(dp, mp, q1, q2, false);
        Out << ArrayLine("xArr", {dp.x(), mp.x(), p1.x(), p2.x(), q1.x(), q2.x()})
            << ArrayLine("yArr", {dp.y(), mp.y(), p1.y(), p2.y(), q1.y(), q2.y()});
    } else {
        Out << ArrayLine("xArr", {dp.x(), mp.x(), p1.x(), p2.x()})
            << ArrayLine("yArr", {dp.y(), mp.y(), p1.y(), p2.y()});
    }
}

// Pictures go to the background canvas whichever writer asks, so clearing the stroke canvas does
// not remove them. The file name is already escaped for the quotes placed around it here.
QString ImageCall(int NoteIndex, const QString& Angle, const TMyRect& R, const QString& File) {
    return QStringLiteral("drawImage(bgContext, ") + N(NoteIndex) + QStringLiteral(", ") + Angle +
           QStringLiteral(", ") + N(R.X) + QStringLiteral(", ") + N(R.Y) + QStringLiteral(", ") + N(R.Width) +
           QStringLiteral(", ") + N(R.Height) + QStringLiteral(", \"") + Html5JsFileRef(File) +
           QStringLiteral("\");");
}

// The extension is added before escaping, so the whole name is encoded once: note "a#1" becomes
// "./a%231.jpg".
QString NotePictureCall(int NoteIndex, const QString& NoteName) {
    return QStringLiteral("changeNote(bgContext, ") + N(NoteIndex) + QStringLiteral(", \"") +
           Html5JsFileRef(NoteName + QStringLiteral(".jpg")) + QStringLiteral("\");");
}

// Head must run up to the x argument and Tail must start right after y: "dp(", the point 5, 7 and
// ");" give dp(5, 7);
QString PointCall(const char* Head, const QPoint& P, const char* Tail) {
    return Html5Cat(L1(Head), P.x(), L1(", "), P.y(), L1(Tail));
}

// The start of a redrawn stroke on the work canvas.
void RedrawStrokeDown(QStringList& Out, int NoteIndex, const TEventDetail& D, const QPoint& P) {
    Out << QStringLiteral("setCanvas(mdContext, ") + N(NoteIndex) + QStringLiteral(", ") + GetTransparent(D) +
               QStringLiteral(", \"round\",\"round\",\"") + N(D.PenWidth) + QStringLiteral("\",\"#") +
               ColorToHex(D.PenColor) + QStringLiteral("\");")
        << PointCall("dp(", P, ");") << QStringLiteral("mdContext.beginPath();");
}

// A press only stores the position in the script variable prevEraserPos, so it has to come before
// the moves of its stroke. A press without a move yields no doEraser call, and a release adds
// nothing.
void EraserStatements(QStringList& Out, int NoteIndex, TMouseBtn Action, const QPoint& P, int Size) {
    if (Action == mobDown) {
        Out << QStringLiteral("prevEraserPos[0] = ") + N(P.x()) + QLatin1Char(';')
            << QStringLiteral("prevEraserPos[1] = ") + N(P.y()) + QLatin1Char(';');
    } else if (Action == mobMove) {
        Out << QStringLiteral("doEraser(mdContext, ") + N(NoteIndex) + QStringLiteral(", ") + N(P.x()) +
                   QStringLiteral(", ") + N(P.y()) + QStringLiteral(", ") + N(Size) + QStringLiteral(");");
    }
}

QPoint Plain(const TMyPoint& P) {
    return QPoint(P.X, P.Y);
}

// Where and how an object is redrawn: as first drawn, or in the state of a modify record.
struct TPlacement {
    TEventKind Kind;
    TMyRect Rect;
    // Lines and arrows use these ends, while boxes and pictures use Rect. Freehand and eraser
    // points are not held here; RedrawObject fetches them by the detail's number.
    TMyPoint Start, End;
    QString Angle;
    uint16_t StrData;
    const TModifyEvent* Moved; // nullptr: the first drawing, points unmoved
};

// An object redrawn on the work canvas (pictures on the background canvas).
void RedrawObject(const THtml5Source& S, const TPlacement& At, const TEventDetail& D, int NoteIndex,
                  QStringList& Out) {
    // Only freehand and eraser points pass through here, since they are stored as first recorded.
    // The box and the line ends of a placement are used as given, with At.Angle handed to the page
    // to do the turning.
    const auto place = [&](const TMyPoint& P) {
        return At.Moved ? Html5TransformPoint(P, D.OriginRF, At.Moved->BoundRF, At.Moved->Angle) : Plain(P);
    };
    const QString work = QStringLiteral("mdContext");
    switch (At.Kind) {
    case ekImage:
        // Written to the background canvas at once, so CopyWorkCanvas does not carry it.
        Out << ImageCall(NoteIndex, At.Angle, At.Rect, S.StrData(At.StrData));
        break;
    case ekFree:
    case ekBrush:
        // The points must stay in recorded order: the press sets pen and path, the moves extend
        // the line and the release finishes it. All of them land in the one function being built,
        // without timers.
        for (const TFreePenPoints* P : S.Points(D.EventID)) {
            if (P->MouseAction == mobDown)
                RedrawStrokeDown(Out, NoteIndex, D, place(P->oP));
            else if (P->MouseAction == mobMove)
                Out << PointCall("mp(mdContext, ", place(P->oP), ", Xs, Ys);");
            else if (P->MouseAction == mobUp)
                Out << PointCall("UpPen(mdContext, ", place(P->oP), ");");
        }
        break;
    case ekLine:
        LineArrays(Out, At.Start, At.End);
        Out << ShapeCall(work, NoteIndex, "line", At.Angle, D, false, kArrTail);
        break;
    case ekRect:
    case ekFillRect:
        // Outline and filled kinds share one call; the comparison supplies the fill flag.
        Out << ShapeCall(work, NoteIndex, "rect", At.Angle, D, At.Kind == ekFillRect, RectTail(At.Rect));
        break;
    case ekEllipse:
    case ekFillEllipse:
        Out << ShapeCall(work, NoteIndex, "ellipse", At.Angle, D, At.Kind == ekFillEllipse,
                         RectTail(At.Rect));
        break;
    case ekEArrow:
    case ekBArrow:
        ArrowArrays(Out, At.Kind, At.Start, At.End);
        Out << ShapeCall(work, NoteIndex, "arrow", At.Angle, D, false, kArrTail);
        break;
    case ekFreeEraser:
        // An eraser stroke replayed as an object of its own takes its size from the detail's pen
        // width; EraserReplay uses the size stored with each cut instead.
        for (const TErasePoints* E : S.ErasePoints(D.EventID))
            EraserStatements(Out, NoteIndex, E->MouseAction, place(E->oP), D.PenWidth);
        break;
    // Kinds without a case add no statement, so the note-change loop can hand over any master
    // without filtering by kind.
    default:
        break;
    }
}

// An object in the state a modify record gives it; brush strokes and erasers are not redrawn
// from modify records.
void ModifiedObject(const THtml5Source& S, const TModifyEvent& ME, const TEventDetail& D, int NoteIndex,
                    QStringList& Out) {
    if (ME.Kind == ekBrush || ME.Kind == ekFreeEraser) return;
    // The values follow the field order of TPlacement, so a new field there must be matched here
    // and in FirstDrawnObject. Passing &ME switches on the point transform.
    RedrawObject(S, {ME.Kind, ME.BoundRF, ME.msP, ME.meP, Html5AngleText(ME.Angle), ME.StrData, &ME}, D,
                 NoteIndex, Out);
}

// An object as it was first drawn.
void FirstDrawnObject(const THtml5Source& S, const TEventMaster& M, const TEventDetail& D, int NoteIndex,
                      QStringList& Out) {
    // The null last value leaves the points where they were recorded, and the angle text "0"
    // leaves boxes unturned.
    RedrawObject(S, {M.Kind, D.OriginRF, D.osP, D.oeP, QStringLiteral("0"), M.StrData, nullptr}, D, NoteIndex,
                 Out);
}

// The partial erasers that cut the object, moved with it.
void EraserReplay(const THtml5Source& S, const TModifyEvent& ME, const TEventDetail& D, int NoteIndex,
                  QStringList& Out) {
    // Each sub record links the object's number to the number of an eraser stroke. Those points
    // get the same transform as the object, so the cuts stay in place on it. This has to run after
    // the object is redrawn and before the work canvas is copied.
    for (const TEventDetailSub* sub : S.Subs(D.EventID))
        for (const TErasePoints* E : S.ErasePoints(sub->EraseID))
            EraserStatements(Out, NoteIndex, E->MouseAction,
                             Html5TransformPoint(E->oP, D.OriginRF, ME.BoundRF, ME.Angle), sub->Size);
}

// The work canvas copied onto the stroke canvas and emptied again.
void CopyWorkCanvas(QStringList& Out) {
    // The copy must come before the clearing. Without the clearing, the next copy would paint
    // these objects a second time, including parts erased since.
    Out << QStringLiteral("context.drawImage(mdCanvas, 0, 0);")
        << QStringLiteral("mdContext.clearRect(0, 0, canvas.width, canvas.height);");
}

// A figure of the live replay: rectangle or ellipse, outlined or filled.
void LiveBox(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex, const char* Type,
             bool Fill) {
    // With no detail there is no box or pen to draw with, so nothing is added to any list.
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    LiveFunction(G, QLatin1StringView(Type), Html5EventMs(EM.MediaPos),
                 {ShapeCall(QStringLiteral("context"), NoteIndex, Type, QStringLiteral("0"), *D, Fill,
                            RectTail(D->OriginRF)) +
                  QStringLiteral(" }")});
}

} // namespace

// ---- THtml5Source -------------------------------------------------------------------------------

THtml5Source::THtml5Source(const TEventModel& M) : FModel(M) {
    // The index stores pointers into these lists and a reference to the model, so the model must
    // outlive this object and its lists must stay unchanged meanwhile.
    const auto& details = M.EDLists[0];
    // try_emplace keeps the first detail when a number occurs twice, just as a search from the
    // front would.
    for (int i = 0; i < details.Count(); ++i)
        FDetails.try_emplace(details[i]->EventID, details[i]);
    // Appending keeps list order within each number, which the stroke and eraser writers rely on
    // when they walk the points.
    const auto& points = M.FreePtsLists[0];
    for (int i = 0; i < points.Count(); ++i)
        FPoints[points[i]->EventID].push_back(points[i]);
    const auto& erase = M.ErasePtsLists[0];
    for (int i = 0; i < erase.Count(); ++i)
        FErase[erase[i]->EventID].push_back(erase[i]);
    const auto& subs = M.EDSubLists[0];
    for (int i = 0; i < subs.Count(); ++i)
        FSubs[subs[i]->EventID].push_back(subs[i]);
    const auto& modifies = M.ModifyEventLists[0];
    for (int i = 0; i < modifies.Count(); ++i) {
        const TModifyEvent* me = modifies[i];
        // Keyed by the number of the object that was changed, so all later states of one object
        // can be walked together.
        FModifyByDetail[me->DetailID].push_back(me);
        // A time that is not a number equals no master's time.
        if (!std::isnan(me->MediaPos)) FModifyByTime[me->MediaPos].push_back(me);
    }
}

// The index covers slot 0 only, so a master with another TouchIndex is searched through the model.
// Callers must test the result, as an unknown number gives nullptr.
const TEventDetail* THtml5Source::DetailOfMaster(const TEventMaster& EM) const {
    if (EM.TouchIndex != 0) return FModel.FindDetailOfMaster(&EM);
    const auto it = FDetails.find(EM.EventID);
    return it == FDetails.end() ? nullptr : it->second;
}

// Same split by TouchIndex, but the key is DetailID, the object the record changes.
const TEventDetail* THtml5Source::DetailOfModify(const TModifyEvent& ME) const {
    if (ME.TouchIndex != 0) return FModel.FindDetailOfModify(&ME);
    const auto it = FDetails.find(ME.DetailID);
    return it == FDetails.end() ? nullptr : it->second;
}

const std::vector<const TFreePenPoints*>& THtml5Source::Points(uint16_t EventID) const {
    return Found(FPoints, EventID);
}
const std::vector<const TErasePoints*>& THtml5Source::ErasePoints(uint16_t EventID) const {
    return Found(FErase, EventID);
}
const std::vector<const TEventDetailSub*>& THtml5Source::Subs(uint16_t EventID) const {
    return Found(FSubs, EventID);
}

const std::vector<const TModifyEvent*>& THtml5Source::ModifiesAt(float MediaPos) const {
    static const std::vector<const TModifyEvent*> kNone;
    // NaN is neither less nor greater than any key, so the map's search would take it as equal to
    // a stored time and return unrelated records.
    if (std::isnan(MediaPos)) return kNone;
    const auto it = FModifyByTime.find(MediaPos);
    return it == FModifyByTime.end() ? kNone : it->second;
}

const TModifyEvent* THtml5Source::ModifyOfMasterAt(const TEventMaster& EM, float MediaPos) const {
    const TModifyEvent* state = nullptr;
    for (const TModifyEvent* me : Found(FModifyByDetail, EM.EventID))
        if (me->MediaPos <= MediaPos) state = me;
    return state;
}

// A picture whose index is out of range therefore still gets a call, with the bare reference "./".
QString THtml5Source::StrData(uint16_t Index) const {
    return Index < FModel.StrDataList.size() ? FModel.StrDataList.at(Index) : QString();
}

// ---- The transform ----------------------------------------------------------------------------

QPoint Html5TransformPoint(const TMyPoint& P, const TMyRect& OriginRF, const TMyRect& BoundRF, float Angle) {
    // The products are exact integers; only the division is floating-point.
    const auto axis = [](int64_t d, int First, int Now, int Base) {
        // Example: x 30 in a box at 10 of width 40 has d = 20. A new box at 100 of width 80 gives
        // 20 * 80 / 40 = 40, plus 100 is 140. With a first width of 0 the offset 20 is kept, which
        // avoids dividing by zero.
        const double scaled = First == 0 ? double(d) : double(d * Now) / double(First);
        return vx::RoundHalfEven(scaled + double(Base));
    };
    // One operand is widened before the subtraction, so neither the difference nor the product is
    // formed in 32 bits.
    const QPoint moved(axis(int64_t(P.X) - OriginRF.X, OriginRF.Width, BoundRF.Width, BoundRF.X),
                       axis(int64_t(P.Y) - OriginRF.Y, OriginRF.Height, BoundRF.Height, BoundRF.Y));
    // Integer halves: a box at 100 of width 81 has its centre at 140. Turning comes after scaling
    // because this centre belongs to the new, unturned box, into which the points have just been
    // fitted.
    const QPoint centre(BoundRF.X + BoundRF.Width / 2, BoundRF.Y + BoundRF.Height / 2);
    QPoint out;
    RotatePoint(moved, centre, out, Angle);
    return out;
}

// ---- The writers --------------------------------------------------------------------------------

void MakeHtml5_Image(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    // A live picture takes its first box and no turn; later moves are written by MakeHtml5_Modify.
    LiveFunction(G, QStringLiteral("image"), Html5EventMs(EM.MediaPos),
                 {ImageCall(NoteIndex, QStringLiteral("0"), D->OriginRF, S.StrData(EM.StrData)) +
                  QStringLiteral(" }")});
}

// Filled and outlined boxes share the function word "rect"; only the fill flag tells them apart.
void MakeHtml5_Rect(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    LiveBox(S, EM, G, NoteIndex, "rect", EM.Kind == ekFillRect);
}

void MakeHtml5_Ellipse(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    LiveBox(S, EM, G, NoteIndex, "ellipse", EM.Kind == ekFillEllipse);
}

void MakeHtml5_Line(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    QStringList body;
    // The arrays go into the body first, since the drawShape line after them reads xArr and yArr.
    LineArrays(body, D->osP, D->oeP);
    body << ShapeCall(QStringLiteral("context"), NoteIndex, "line", QStringLiteral("0"), *D, false,
                      kArrTail) +
                QStringLiteral(" }");
    LiveFunction(G, QStringLiteral("line"), Html5EventMs(EM.MediaPos), body);
}

void MakeHtml5_Arrow(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    QStringList body;
    // The master's kind, not the detail, decides whether the start of the arrow gets wings too.
    ArrowArrays(body, EM.Kind, D->osP, D->oeP);
    body << ShapeCall(QStringLiteral("context"), NoteIndex, "arrow", QStringLiteral("0"), *D, false,
                      kArrTail) +
                QStringLiteral(" }");
    LiveFunction(G, QStringLiteral("arrow"), Html5EventMs(EM.MediaPos), body);
}

void MakeHtml5_Free(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    // The pen-up closes the last function written for this stroke, never one of another event.
    bool written = false;
    // A stroke is split into one timed function per press or move, so the page draws it at the
    // speed it was recorded.
    for (const TFreePenPoints* P : S.Points(EM.EventID)) {
        const int t = Html5EventMs(P->MediaPos);
        const QString name = Html5Cat(L1("free_"), t);
        if (P->MouseAction == mobDown) {
            G.FuncNames << name + QStringLiteral("()");
            // The closing brace has to be the very last character of the last line added, because
            // a pen-up cuts off exactly one character there.
            G.JSEvent << QStringLiteral("function ") + name + QStringLiteral("() {")
                      << QStringLiteral("setCanvas(context, ") + N(NoteIndex) + QStringLiteral(", ") +
                             GetTransparent(*D) + QStringLiteral(", \"round\",\"round\",\"") +
                             N(D->PenWidth + 1) + QStringLiteral("\",\"#") + ColorToHex(D->PenColor) +
                             QStringLiteral("\"); ")
                      << PointCall("dp(", Plain(P->oP), ");") << QStringLiteral("context.beginPath();}");
            // Called before the count goes up, so the first point of a chunk is tested with the
            // count that chunk started with.
            Sync(G, t);
            G.JSRoot << ScheduleLine(name, t);
            ++G.Html5EventCount;
            written = true;
        } else if (P->MouseAction == mobMove) {
            // A point in the millisecond of the function just written adds nothing the page could time.
            const QString call = Html5Cat(name, L1("()"));
            // Points at 1.2341 s and 1.2349 s both become free_1234, and a second function of that
            // name would replace the first in the script. The press counts as well, so a move in
            // its millisecond is dropped.
            if (!G.FuncNames.isEmpty() && G.FuncNames.last() == call) continue;
            G.JSEvent << Html5Cat(L1("function "), call, L1(" {"))
                      << PointCall("mp(context, ", Plain(P->oP), ", Xs, Ys);}");
            Sync(G, t);
            G.JSRoot << ScheduleLine(name, t);
            G.FuncNames << call;
            ++G.Html5EventCount;
            written = true;
        } else if (P->MouseAction == mobUp && written && !G.JSEvent.isEmpty()) {
            // The pen-up gets no timer of its own; it joins the last function. The line
            // "mp(context, 5, 7, Xs, Ys);}" loses its brace and "UpPen(context, 8, 9); }" follows.
            // The reference must not be used after the append, which may move the list's strings.
            QString& last = G.JSEvent.last();
            last.chop(1);
            // The smoothed line trails the pen; the pen-up draws on to the recorded end point.
            G.JSEvent << PointCall("UpPen(context, ", Plain(P->oP), "); }");
        }
    }
}

void MakeHtml5_Brush(const THtml5Source&, const TEventMaster&, THtml5State&, int) {}

void MakeHtml5_FreeEraser(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const TEventDetail* D = S.DetailOfMaster(EM);
    if (!D) return;
    for (const TErasePoints* P : S.ErasePoints(EM.EventID)) {
        const int t = Html5EventMs(P->MediaPos);
        if (P->MouseAction == mobDown) {
            // The position arrives as parameters, so the values stand in the timer text, as in
            // eraserDown_1500(40, 60). This name is not put into FuncNames, so the duplicate test
            // for moves does not see it.
            G.JSEvent << QStringLiteral("function eraserDown_") + N(t) + QStringLiteral("(x, y) {")
                      << QStringLiteral("prevEraserPos[0] = x;") << QStringLiteral("prevEraserPos[1] = y;}");
            G.JSRoot << QStringLiteral("setTimeout(\"eraserDown_") + N(t) + QStringLiteral("(") + N(P->oP.X) +
                            QStringLiteral(", ") + N(P->oP.Y) + QStringLiteral(")\", calcTime(") + N(t) +
                            QStringLiteral(" - bt));");
        } else if (P->MouseAction == mobMove) {
            const QString name = QStringLiteral("eraser_") + N(t);
            // A further move in the same millisecond is left out, as its function name would
            // already be taken.
            if (!G.FuncNames.isEmpty() && G.FuncNames.last() == name + QStringLiteral("()")) continue;
            G.JSEvent << QStringLiteral("function ") + name + QStringLiteral("() {")
                      << QStringLiteral("\tdoEraser(context, ") + N(NoteIndex) + QStringLiteral(", ") +
                             N(P->oP.X) + QStringLiteral(", ") + N(P->oP.Y) + QStringLiteral(", ") +
                             N(D->PenWidth) + QStringLiteral("); }");
            Sync(G, t);
            G.JSRoot << ScheduleLine(name, t);
            G.FuncNames << name + QStringLiteral("()");
        }
    }
}

void MakeHtml5_Modify(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    const int t = Html5EventMs(EM.MediaPos);
    const QString name = QStringLiteral("modify_") + N(t);
    G.FuncNames << name + QStringLiteral("()");
    // The whole stroke canvas is emptied first. What returns to it comes only from the modify
    // records found below for this exact time.
    G.JSEvent << QStringLiteral("function ") + name + QStringLiteral("(noteIndex) {")
              << QStringLiteral("context.clearRect(0, 0, canvas.width, canvas.height);");
    Sync(G, t);
    G.JSRoot << QStringLiteral("setTimeout(\"") + name + QStringLiteral("(") + N(NoteIndex) +
                    QStringLiteral(")\", calcTime(") + N(t) + QStringLiteral(" - bt));");
    for (const TModifyEvent* ME : S.ModifiesAt(EM.MediaPos)) {
        const TEventDetail* D = S.DetailOfModify(*ME);
        // A record without its detail is passed over and the others are still drawn.
        if (!D) continue;
        // A moved picture: the note picture first covers its old place.
        if (ME->Kind == ekImage) G.JSEvent << NotePictureCall(NoteIndex, EM.NoteName);
        ModifiedObject(S, *ME, *D, NoteIndex, G.JSEvent);
        EraserReplay(S, *ME, *D, NoteIndex, G.JSEvent);
        // Copied once per object, so the eraser cuts of the next one, made on the emptied work
        // canvas, cannot touch objects already on the stroke canvas.
        CopyWorkCanvas(G.JSEvent);
    }
    G.JSEvent << QStringLiteral("}");
}

void MakeHtml5_PrevNoteEvent(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex) {
    int t = Html5EventMs(EM.MediaPos);
    // Remembered now because t is replaced below by a number that serves only to name the
    // function; the schedule still has to be that of time 0.
    const bool atStart = t == 0;
    if (atStart) {
        // Several note changes at the start need different function names.
        do {
            // The remainder is 0 to 65534, so 70000 gives 4465. A name already taken causes
            // another draw, until the list holds 65535 names.
            t = G.Random ? int(G.Random() % 65535u) : 0;
        } while (G.ChangeNoteFuncNames.contains(QStringLiteral("changeNote_") + N(t)) &&
                 G.ChangeNoteFuncNames.size() < 65535);
    }
    const QString name = QStringLiteral("changeNote_") + N(t);
    G.FuncNames << QStringLiteral("noteChange_") + N(t) + QStringLiteral("(time)");
    // Kept so that a later note change at the start can see that this name is taken.
    G.ChangeNoteFuncNames << name;
    G.JSEvent << QStringLiteral("function ") + name + QStringLiteral("(time) {")
              << NotePictureCall(NoteIndex, EM.NoteName);

    // Masters are visited in list order, so later objects are painted over earlier ones.
    const auto& masters = S.Model().EMLists[0];
    for (int i = 0; i < masters.Count(); ++i) {
        const TEventMaster& M = *masters[i];
        // Keeps events of the same note at or before this time. The negated comparison also drops
        // a time that is not a number.
        if (!(M.MediaPos <= EM.MediaPos) || M.NoteName != EM.NoteName) continue;
        const TEventDetail* D = S.DetailOfMaster(M);
        if (!D) continue;
        // An object edited by this time is shown in that state only, with its eraser cuts moved
        // along; its first drawing is not written as well.
        if (const TModifyEvent* ME = S.ModifyOfMasterAt(M, EM.MediaPos)) {
            ModifiedObject(S, *ME, *D, NoteIndex, G.JSEvent);
            EraserReplay(S, *ME, *D, NoteIndex, G.JSEvent);
        } else {
            // Not edited by then, so recorded box and points are used unmoved. Eraser strokes in
            // the list come through here too and cut what is already on the work canvas.
            FirstDrawnObject(S, M, *D, NoteIndex, G.JSEvent);
        }
    }
    // One copy for the whole note, unlike MakeHtml5_Modify, because objects and eraser strokes
    // must meet on the same canvas.
    CopyWorkCanvas(G.JSEvent);
    G.JSEvent << QStringLiteral("}");

    if (!atStart) {
        Sync(G, t);
        // The inner calcTime runs when the timer fires and the outer one when it is set, so the
        // function receives a freshly computed time.
        G.JSRoot << QStringLiteral("setTimeout(function(){ ") + name + QStringLiteral("(calcTime(") + N(t) +
                        QStringLiteral(" - bt)); }, calcTime(") + N(t) + QStringLiteral(" - bt));");
    } else {
        // Uses 0 and not t: a function named changeNote_4465 still runs at the start.
        G.JSRoot << QStringLiteral("setTimeout(function(){ ") + name +
                        QStringLiteral("(calcTime(0)); }, calcTime(0));");
    }
}
