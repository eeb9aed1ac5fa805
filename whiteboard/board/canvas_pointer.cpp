// Pens of the pointer programs (pen event messages for contacts 0..9), the pointer-pen state
// messages, the extra-user dispatch of presses, and touch contacts mapped to input slots.
#include "whiteboard/board/canvas.h"

#include "platform/numeric.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {
// Turns pen messages and touch frames into strokes, with one input slot for each contact.
// WMPointerPen and TouchFrame convert positions to note coordinates and pass a down, move or up
// action to PointerPenSingle or, with the multi-user tool bar, to PointerPenMulti. A down stores
// the stroke's kind for its slot and sets SlotDrawing; later actions rely on that state, so a down
// has to come first. In multi-user mode the area under the press decides whose kind, colour and
// width apply.
constexpr int kActMove = 10, kActDown = 50, kActUp = 60;
constexpr int kMaxTouchContacts = 11; // contacts read from one touch frame

// Left and top edges in, right and bottom edges out.
bool InRect(const QRect& r, QPoint p) {
    // A rectangle at x = 10 of width 5 holds 10 to 14, so areas side by side never both claim a
    // point. An empty rectangle holds none.
    return p.x() >= r.x() && p.y() >= r.y() && p.x() < r.x() + r.width() && p.y() < r.y() + r.height();
}
} // namespace

void TfrmCanvas::WMPointerPen(int Contact, uintptr_t WParam, intptr_t LParam) {
    if (!IsSlotIndex(Contact)) return;
    // The high word is x and the low word y, both in screen pixels: 0x03200258 means x = 800, y =
    // 600.
    const int x = int((WParam >> 16) & 0xFFFF), y = int(WParam & 0xFFFF);
    const int action = int(LParam);
    TEventModel& m = Events();
    // A pen over a tool bar, a palette or another program draws nothing.
    if (WindowClassAt(QPoint(x, y)) != QLatin1String("TScrollBox")) {
        // Clearing the flag makes PointerPenSingle ignore this contact's moves and release until
        // its next down.
        m.SlotDrawing[Contact] = false;
        return;
    }
    if (Contact == 0) {
        const QSize screen = ScreenSize();
        // Keeps contact 0 from drawing while it works a scroll bar: on a screen 1920 wide, x from
        // 1900 on is left alone when the vertical bar shows.
        if (ScrollBox1->verticalScrollBar()->isVisible() && x >= screen.width() - 20) return;
        if (ScrollBox1->horizontalScrollBar()->isVisible() && y >= screen.height() - 20) return;
    }
    // Adding the scroll offsets gives a note position, which takes the board's corner to be at the
    // screen's origin.
    const QPoint pt(x + HScrollPos(), y + VScrollPos());
    if (fToolBars.FToolPosition == fpMulti) {
        if (Contact <= 3) PointerPenMulti(pt, action, Contact);
        return;
    }
    // With MultiInputMode on, TouchFrame serves the contacts, so only contact 0 still draws from
    // here. With it off, TouchFrame does nothing and all the pens come this way.
    if (Contact == 0 || !ConfigInfo.MultiInputMode) PointerPenSingle(pt, action, Contact);
}

QSize TfrmCanvas::ScreenSize() const {
    // Falls back to the primary screen and then to the widget's own size, so the result is usable
    // even without a screen.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : size();
}

void TfrmCanvas::PointerPenSingle(const QPoint& Point, int Action, int Slot) {
    TEventModel& m = Events();
    const int x = Point.x(), y = Point.y();
    switch (Action) {
    case kActDown:
        // Only a pen or figure tool starts a stroke; a stroke once started ends with its own
        // kind even when the tool changes meanwhile.
        if (fTool.FEventKind < ekFree || fTool.FEventKind > ekEArrow) break;
        // Stored at the press, because moves and the release read the kind from here and not from
        // the tool.
        fStrokes.SlotKinds[Slot] = fTool.FEventKind;
        if (fTool.FEventKind == ekFree)
            FreePenDown(x, y, fTool.FPenColor, CurrPenWidth, Slot, ekFree);
        else if (fTool.FEventKind == ekBrush)
            BrushDown(x, y, fTool.FPenColor, CurrPenWidth, Slot, ekBrush);
        else
            FigureDown(x, y, Slot, fTool.FEventKind);
        m.SlotDrawing[Slot] = true;
        break;
    case kActMove:
        // Moves without an accepted press, such as a hovering pen or a press with another tool,
        // are dropped.
        if (!m.SlotDrawing[Slot]) break;
        // Each slot finishes its stroke with the kind it started with.
        switch (fStrokes.SlotKinds[Slot]) {
        case ekFree:
            FreePenMove(x, y, Slot, ekFree);
            break;
        case ekBrush:
            BrushMove(x, y, Slot, ekBrush);
            break;
        default:
            FigureMove(x, y, Slot, fStrokes.SlotKinds[Slot]);
            break;
        }
        break;
    case kActUp:
        if (!m.SlotDrawing[Slot]) break;
        switch (fStrokes.SlotKinds[Slot]) {
        case ekFree:
            // The width is the one current at release, while the kind is still that of the press.
            FreePenUp(x, y, CurrPenWidth, Slot, ekFree);
            break;
        case ekBrush:
            BrushUp(x, y, CurrPenWidth, Slot, ekBrush);
            break;
        default:
            FigureUp(x, y, fTool.FPenColor, CurrPenWidth, Slot, fStrokes.SlotKinds[Slot]);
            break;
        }
        // Cleared after the stroke is finished, so a second release for the slot does nothing.
        m.SlotDrawing[Slot] = false;
        break;
    default:
        break; // right click and click are accepted and have no effect
    }
}

void TfrmCanvas::PointerPenMulti(const QPoint& Point, int Action, int Slot) {
    TEventModel& m = Events();
    const int x = Point.x(), y = Point.y();
    // False when there is no pb, in which case moves and releases have no effect.
    const bool inPb = pb && QRect(QPoint(0, 0), pb->size()).contains(Point);
    // A reference, so what a press stores here is seen by the slot's later moves and its release.
    TMultiUserSlot& us = fStrokes.MultiUserSlots[Slot];
    auto freeKind = [](TEventKind k) { return k == ekFree || k == ekBrush; };
    switch (Action) {
    case kActMove:
        if (inPb && us.Active) {
            if (freeKind(us.Kind))
                FreePenMove(x, y, Slot, us.Kind);
            else
                FigureMove(x, y, Slot, us.Kind);
        }
        break;
    case kActDown: {
        const QPoint screenPt = pb ? pb->mapToGlobal(Point) : Point;
        const QString cls = WindowClassAt(screenPt);
        if (cls == QLatin1String("TScrollBox")) {
            if (!inPb) break;
            // UserAreaRects are measured in the visible board, so the scroll is taken off again: y
            // = 900 with a scroll of 600 is tested as 300.
            const QPoint sp = Point - QPoint(HScrollPos(), VScrollPos());
            for (int k = 0; k < 4; ++k) {
                // The first area that holds the point wins. A press outside all four starts
                // nothing.
                if (!InRect(fUsers.UserAreaRects[k], sp)) continue;
                // Areas are indexed from 0 but users are numbered from 1, hence k + 1 here and for
                // the colour.
                if (fToolBars.OnCloseUserMenu) fToolBars.OnCloseUserMenu(k + 1);
                const TEventKind K = fUsers.UserKinds[k];
                const uint32_t colour = UserPenColor(k + 1);
                const int width = fUsers.UserPenWidths[k];
                fStrokes.SlotKinds[Slot] = K;
                if (freeKind(K))
                    FreePenDown(x, y, colour, width, Slot, K);
                else
                    FigureDown(x, y, Slot, K);
                m.SlotDrawing[Slot] = true;
                // Keeps the user's settings as they were at the press, so a change of tool during
                // the stroke affects only the next one.
                us = TMultiUserSlot{K, colour, width, true};
                break;
            }
        } else if (cls == QLatin1String("TPanel")) {
            PointerPenPanelPress(screenPt);
        } else if (cls.startsWith(QLatin1String("TfrmMenu"))) {
            if (fToolBars.OnMenuPress) fToolBars.OnMenuPress(cls, screenPt);
        }
        break;
    }
    case kActUp:
        if (inPb) {
            if (us.Active) {
                if (freeKind(us.Kind))
                    FreePenUp(x, y, us.Width, Slot, us.Kind);
                else
                    FigureUp(x, y, us.Color, us.Width, Slot, us.Kind);
                m.SlotDrawing[Slot] = false;
            }
            us.Active = false;
        }
        break;
    default:
        break;
    }
}

// User counts from 1. A number outside 1 to 3 gets the fourth user's colour.
uint32_t TfrmCanvas::UserPenColor(int User) const {
    switch (User) {
    case 1:
        return fUsers.FUser1PenColor;
    case 2:
        return fUsers.FUser2PenColor;
    case 3:
        return fUsers.FUser3PenColor;
    default:
        return fUsers.FUser4PenColor;
    }
}

void TfrmCanvas::PointerPenPanelPress(const QPoint& ScreenPt) {
    for (int i = 0; i < int(fUsers.UserButtonRects.size()); ++i) {
        if (!InRect(fUsers.UserButtonRects[i], ScreenPt)) continue;
        // The rectangles lie in groups of four, one for each user: index 6 gives group 1, user 3.
        if (fToolBars.OnUserPanelButton) fToolBars.OnUserPanelButton(i / 4, i % 4 + 1); // group, user
        return;
    }
    for (int k = 0; k < 4; ++k) {
        // Reached only when no button was hit, so a press on the bare panel closes that user's
        // menu.
        if (pnlUser[k] &&
            QRect(pnlUser[k]->mapToGlobal(QPoint(0, 0)), pnlUser[k]->size()).contains(ScreenPt)) {
            if (fToolBars.OnCloseUserMenu) fToolBars.OnCloseUserMenu(k + 1);
            return;
        }
    }
}

// ---- Touch ----------------------------------------------------------------------------------

void TfrmCanvas::WMTouch(uintptr_t WParam, intptr_t LParam) {
    // lParam carries the frame's contact records, wParam (low word) their count.
    const auto* inputs = reinterpret_cast<const TTouchInput*>(LParam);
    // LParam must point to at least this many records, as they are all copied below.
    const int count = int(WParam & 0xFFFF);
    if (!inputs || count <= 0) return;
    TouchFrame(std::vector<TTouchInput>(inputs, inputs + count));
}

void TfrmCanvas::TouchFrame(const std::vector<TTouchInput>& Inputs) {
    if (!ConfigInfo.MultiInputMode) return;
    TEventModel& m = Events();
    // Notes which contact left which slot. Slots are freed only after the loop, so a down later in
    // the same frame cannot take one that is still being released.
    std::array<int, kSlotCount> released;
    released.fill(-1);
    bool anyReleased = false;
    const int n = std::min<int>(int(Inputs.size()), kMaxTouchContacts);
    const bool multi = fToolBars.FToolPosition == fpMulti;
    for (int c = 0; c < n; ++c) {
        const TTouchInput& t = Inputs[c];
        // Touch positions come in hundredths of a pixel: 12345 becomes 123.
        const QPoint screenPt(vx::RoundHalfEven(t.x / 100.0), vx::RoundHalfEven(t.y / 100.0));
        const QPoint pt = pb ? pb->mapFromGlobal(screenPt) : screenPt;
        int slot = -1;
        // Finds the slot this contact took at its down. It stays -1 for a contact that was never
        // given one.
        for (int i = 0; i < kSlotCount; ++i)
            if (fInput.VTouchIndex[i] >= 0 && fInput.VTouchIndex[i] == int(t.dwID)) {
                slot = i;
                break;
            }
        const bool tool = fTool.FEventKind >= ekFree && fTool.FEventKind <= ekEArrow;
        if (t.dwFlags & TOUCHEVENTF_DOWN) {
            // In multi-user mode each user has an own tool, so the common one is not asked.
            if (!multi && !tool) continue;
            if (fInput.bMouseDrawing) {
                // The mouse stroke the system derived from the same touch is dropped.
                fInput.bMouseDrawing = false;
                m.SlotDrawing[0] = false;
            }
            // A new press drops any slot found above and takes the first free one.
            slot = -1;
            for (int i = 0; i < kSlotCount; ++i)
                if (fInput.VTouchIndex[i] == -1) {
                    slot = i;
                    break;
                }
            if (slot < 0) continue; // an eleventh contact waits for a free slot
            fInput.VTouchIndex[slot] = int(t.dwID);
            if (multi)
                PointerPenMulti(pt, kActDown, slot);
            else
                PointerPenSingle(pt, kActDown, slot);
        } else if (t.dwFlags & TOUCHEVENTF_MOVE) {
            // A contact whose down was refused has no slot, and its moves are ignored.
            if (slot < 0) continue;
            if (multi)
                PointerPenMulti(pt, kActMove, slot);
            else if (m.SlotDrawing[slot])
                PointerPenSingle(pt, kActMove, slot);
        }
        // Not an else branch, so a record carrying both a down or move flag and an up flag has
        // both handled, in that order.
        if ((t.dwFlags & TOUCHEVENTF_UP) && slot >= 0) {
            // The slot is always freed at the end of this frame, even when no stroke is drawing
            // in it, so a held slot can never lock out the mouse.
            anyReleased = true;
            for (int i = 0; i < kSlotCount; ++i)
                if (fInput.VTouchIndex[i] == int(t.dwID)) released[i] = int(t.dwID);
            if (multi)
                PointerPenMulti(pt, kActUp, slot);
            else if (m.SlotDrawing[slot])
                PointerPenSingle(pt, kActUp, slot);
            fStrokes.SlotLastPts[slot] = QPoint(0, 0);
        }
    }
    if (anyReleased)
        for (int i = 0; i < kSlotCount; ++i)
            if (released[i] != -1 && fInput.VTouchIndex[i] == released[i]) fInput.VTouchIndex[i] = -1;
}
