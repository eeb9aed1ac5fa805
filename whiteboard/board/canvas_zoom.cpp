// Zoom: the note bitmap itself is enlarged and everything redrawn into it; steps in and out,
// fixed scales, the zoom-rectangle tool and the zoom to a dragged rectangle, the navigator's
// placing, and the ekZoom event that lets a lesson replay each scale change.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/navi.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_faces.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <limits>
#include <new>

namespace {

// Upper bound for computed bitmap sides, so that they can be cast to int without loss.
constexpr int kMaxSide = std::numeric_limits<int32_t>::max();

bool Dual() {
    return ConfigInfo.UseDual && QGuiApplication::screens().size() > 1;
}

// A bitmap of the given size, or a null image when it cannot be allocated.
QImage TryAllocate(int W, int H) {
    try {
        return QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The sign tests come first, so H is never a zero divisor. Rounding down in the divisions does not
// change the answer for whole numbers.
bool WithinBudget(qint64 W, qint64 H) {
    // W * H * 4 <= budget, without a product that could overflow.
    return W > 0 && H > 0 && W <= TfrmCanvas::kZoomMemoryBudget / 4 / H;
}

} // namespace

TfrmNavi* TfrmCanvas::Navigator() const {
    return qobject_cast<TfrmNavi*>(fNavigator.data());
}

// ---- Scale and bitmap ---------------------------------------------------------------------------------

void TfrmCanvas::SetBGScale(float Value) {
    // Only the scale and the scroll bars change here; the bitmap keeps its size until ApplyZoom.
    // SetZoom relies on this to try a scale and take it back cheaply.
    fZoom.FBGScale = Value;
    auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (MemBMP.isNull()) {
        ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else if (Value != 1.0f) {
        ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ScrollBox1->setVerticalScrollBarPolicy(policy(MemBMP.height() != ScreenSize().height()));
    }
}

bool TfrmCanvas::IsCorrectZoom(float Scale) {
    return IsCorrectZoom(Scale, Dual() ? QGuiApplication::primaryScreen()->virtualGeometry().size()
                                       : fZoom.NoteRect.size());
}

// An empty base gives a side of 0 and so fails the budget test, whatever the scale.
bool TfrmCanvas::IsCorrectZoom(float Scale, QSize base) {
    if (!vx::IsUsable(Scale) || Scale <= 0) return false;
    const qint64 w = vx::RoundHalfEvenClamped(double(Scale) * base.width(), 0, kMaxSide);
    const qint64 h = vx::RoundHalfEvenClamped(double(Scale) * base.height(), 0, kMaxSide);
    // A bitmap above the budget would starve the program even when the system grants it.
    if (!WithinBudget(w, h)) return false;
    // The trial bitmap is dropped at once, so the answer holds only for this moment and
    // ResizeNoteBitmap can still fail later.
    return !TryAllocate(int(w), int(h)).isNull();
}

bool TfrmCanvas::ResizeNoteBitmap(int W, int H) {
    // Allocated before anything old is touched: on failure the caller still has the previous
    // bitmap with its painters.
    QImage back = TryAllocate(W, H);
    if (back.isNull()) return false;
    // The painters of the old bitmap must go before its pixels do.
    ReleaseSlotPainters();
    back.fill(vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255));
    // FCurrNote counts from 1; a value of 0 becomes -1 and fails the range test, which leaves the
    // plain note colour.
    const int note = fNotes.FCurrNote - 1;
    if (note >= 0 && note < NoteList.size()) {
        const QString name = NoteNameOf(NoteList[note]);
        for (const auto& em : Events().EMLists[0])
            if (em->NoteName == name) {
                DrawBackground(back, *em);
                break;
            }
    }
    MemBMP = back.copy(); // never shared: the slot painters draw into MemBMP's own pixels
    // BackBmp holds just colour and background. The drawings are missing from both bitmaps now, so
    // a caller must follow with UpdateCanvas.
    BackBmp = std::move(back);
    CreateSlotPens();
    if (pb) pb->resize(MemBMP.size());
    // The scroll box learns the new extent when it is shown; set it now for what follows.
    QScrollBar* hs = ScrollBox1->horizontalScrollBar();
    QScrollBar* vs = ScrollBox1->verticalScrollBar();
    // A bitmap 2880 wide in a viewport of 1920 scrolls from 0 to 960; a smaller one gets the range
    // 0 to 0.
    hs->setRange(0, std::max(0, MemBMP.width() - ScrollBox1->viewport()->width()));
    vs->setRange(0, std::max(0, MemBMP.height() - ScrollBox1->viewport()->height()));
    return true;
}

// Expects SetBGScale to have run. The size comes from NoteRect, the note at normal size, and not
// from the current bitmap, so rounding does not add up over several steps: a width of 1920 gives
// 2304 at 1.2 and 2765 at 1.44.
void TfrmCanvas::ApplyZoom() {
    if (fZoom.NoteRect.isEmpty()) fZoom.NoteRect = MemBMP.rect();
    const int w = vx::RoundHalfEven(double(fZoom.NoteRect.width()) * fZoom.FBGScale);
    const int h = vx::RoundHalfEven(double(fZoom.NoteRect.height()) * fZoom.FBGScale);
    if (!ResizeNoteBitmap(w, h)) {
        // Out of memory at this scale: the note stays at its normal size.
        SetBGScale(1.0f);
        ResizeNoteBitmap(fZoom.NoteRect.width(), fZoom.NoteRect.height());
    }
    // SetBGScale chose the bars while the old bitmap was still in place, so at normal scale they
    // are decided again from the new height.
    if (fZoom.FBGScale == 1.0f) {
        const bool fits = ScreenSize().height() == MemBMP.height();
        ScrollBox1->setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        ScrollBox1->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    }
    UpdateCanvas(true, false);
}

void TfrmCanvas::RecordZoom() {
    AppendMaster(ekZoom, 0, true); // no detail, no undo entry; recorded whether or not a lesson runs
}

// ---- Navigator -----------------------------------------------------------------------------------------

void TfrmCanvas::PlaceNavigator() {
    TfrmNavi* n = Navigator();
    if (!n) return;
    const int W = Dual() ? QGuiApplication::primaryScreen()->virtualGeometry().width() : width();
    const int nw = n->width(), nh = n->height();
    QPoint at;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
        // With W at 1920 and a navigator 200 wide, x is 1702; the height of the bottom bar is left
        // free below it.
        at = QPoint(W - nw - 18, height() - nh - pnlTopBottom->height());
        break;
    case fpTop:
    case fpLeft:
    case fpFloating:
        at = QPoint(W - nw - 18, height() - nh - 18);
        break;
    case fpRight:
        at = QPoint(W - nw - pnlLeftRight->width() - 18, height() - nh - 18);
        break;
    default:
        return; // the other layouts leave it where it is
    }
    // The positions above are in the board's own coordinates, while the window is moved in screen
    // coordinates.
    n->move(mapToGlobal(at));
}

void TfrmCanvas::ShowNavigator() {
    if (!Navigator()) {
        fNavigator = new TfrmNavi(this);
        SetFrmNavi(fNavigator);
    }
    TfrmNavi* n = Navigator();
    n->show();
    // Set on each call, since the navigator is kept between steps while the bitmap changes size.
    // ApplyZoom must therefore have run before.
    n->SetSourRect(MemBMP.rect());
    n->Tag = 0;
    PlaceNavigator();
    n->Timer1->start();
}

void TfrmCanvas::FreeNavigator() {
    if (TfrmNavi* n = Navigator()) {
        n->hide();
        delete n;
    }
    fNavigator = nullptr;
    // The pointer registered elsewhere is cleared together with the board's own, or it would refer
    // to the deleted window.
    SetFrmNavi(nullptr);
}

void TfrmCanvas::EnableZoomLayoutItems(bool On) {
    mnuPosition->menuAction()->setEnabled(On);
    mnuMultiUser->menuAction()->setEnabled(On);
    SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QStringLiteral("mnuPosition"), On);
    SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QStringLiteral("mnuMultiUser"), On);
}

// ---- Zoom steps ------------------------------------------------------------------------------------------

void TfrmCanvas::SetZoom(int Kind) {
    // Resizing the note bitmap under a live renderer would tear the stroke: no zoom while any
    // slot draws.
    if (Kind >= 1 && Kind <= 7 && Events().AnyTouchDrawing()) return;
    // Taken only at scale 1, when the bitmap has its normal size. An enlarged bitmap taken as the
    // base would be multiplied by the scale a second time.
    if (fZoom.FBGScale == 1.0f && !MemBMP.isNull()) fZoom.NoteRect = MemBMP.rect();
    auto hints = [this] {
        ApplyButtonHints();
        CallToolWindow(QStringLiteral("frmFloatMain"), "LoadHint");
    };
    auto tags = [this](int t) { btnZoom->Tag = btnZoomLR->Tag = t; };
    // Shared ending of a step in and of the fixed scales; the new scale and PrevEventKind must be
    // set before. ApplyZoom comes ahead of the navigator, because it replaces the bitmap and may
    // fall back to scale 1, and then no navigator is shown.
    auto commonEnd = [&] {
        ClearSelObjs();
        ApplyZoom();
        RecordZoom();
        if (fZoom.FBGScale > 1.0f) ShowNavigator();
        SetEventKind(fZoom.PrevEventKind);
        EnableZoomLayoutItems(false);
        hints();
    };
    switch (Kind) {
    case 1: {
        fZoom.PrevEventKind = fTool.FEventKind;
        tags(1);
        SetEventKind(ekZoomIn);
        const float old = fZoom.FBGScale;
        SetBGScale(float(double(old) * 1.2));
        // One step beyond the new scale must still be possible.
        if (!IsCorrectZoom(float(double(fZoom.FBGScale) * 1.2))) {
            DisplayMsg(LangText("Messages", 126), vx::MB_ICONINFORMATION, vx::MB_OK);
            // The bitmap has not been resized yet, so putting the scale back is enough to undo the
            // step.
            SetBGScale(old);
            tags(2);
            SetEventKind(fZoom.PrevEventKind);
            return;
        }
        commonEnd();
        break;
    }
    case 2:
        if (fZoom.FBGScale > 1.0f) {
            fZoom.PrevEventKind = fTool.FEventKind;
            // 0.8 is not the inverse of 1.2: from 1.44 the step leads to 1.152 and stays enlarged,
            // but from 1.2 it leads to 0.96 and ends at exactly 1 in the branch below.
            SetBGScale(float(double(fZoom.FBGScale) * 0.8));
            if (fZoom.FBGScale >= 1.0f) {
                tags(2);
                SetEventKind(ekZoomOut);
                ClearSelObjs();
                ApplyZoom();
                RecordZoom();
                // Tested again because ApplyZoom resets the scale to 1 when the bitmap cannot be
                // allocated.
                if (fZoom.FBGScale > 1.0f) {
                    ShowNavigator();
                } else {
                    // Exactly back at the normal size: as after any return to it.
                    FreeNavigator();
                    EnableZoomLayoutItems(true);
                }
                SetEventKind(fZoom.PrevEventKind);
            } else {
                SetBGScale(1.0f);
                tags(1);
                FreeNavigator();
                SetEventKind(ekZoomIn);
                ClearSelObjs();
                ApplyZoom();
                SetEventKind(fZoom.PrevEventKind);
                RecordZoom();
                DisplayMsg(LangText("Messages", 143), vx::MB_ICONINFORMATION, vx::MB_OK);
                EnableZoomLayoutItems(true);
            }
        }
        hints();
        break;
    case 3:
        fZoom.PrevEventKind = fTool.FEventKind;
        tags(3);
        // This only arms the tool; scale and bitmap stay as they are until ZoomToRect runs.
        SetEventKind(ekZoomRect);
        EnableZoomLayoutItems(false);
        hints();
        break;
    case 4:
        fZoom.PrevEventKind = fTool.FEventKind;
        SetEventKind(ekZoomFix);
        FreeNavigator();
        SetBGScale(1.0f);
        ClearSelObjs();
        ApplyZoom();
        ZoomFace(btnZoom, "ZOOMIN", false);
        ZoomFace(btnZoomLR, "ZOOMIN", false);
        SetEventKind(fZoom.PrevEventKind);
        RecordZoom();
        EnableZoomLayoutItems(true);
        hints();
        break;
    case 5:
    case 6:
    case 7: {
        // Kinds 5, 6 and 7 give the scales 2, 3 and 4.
        const float scale = float(Kind - 3);
        if (!IsCorrectZoom(scale)) return; // refused without a word
        fZoom.PrevEventKind = fTool.FEventKind;
        SetEventKind(ekZoomFix);
        SetBGScale(scale);
        commonEnd();
        break;
    }
    default:
        hints();
        break;
    }
}

// ---- Zoom to a dragged rectangle --------------------------------------------------------------------------

void TfrmCanvas::ZoomToRect() {
    if (Events().AnyTouchDrawing()) return;
    if (fZoom.FBGScale == 1.0f && !MemBMP.isNull()) fZoom.NoteRect = MemBMP.rect();
    // These are references: the corners of slot 0 are put in order in place, so a drag from
    // (500,400) to (100,200) leaves p1 at (100,200) and p2 at (500,400).
    QPoint& p1 = fStrokes.SlotDownPts[0];
    QPoint& p2 = fStrokes.SlotLastPts[0];
    const QPoint a = p1, b = p2;
    p1 = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    p2 = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    // A drag without width would divide by zero below. One without height is accepted, as the size
    // is derived from the width alone.
    if (p1.x() == p2.x() || MemBMP.isNull() || fZoom.NoteRect.isEmpty()) return;

    const float s0 = fZoom.FBGScale;
    const int winW = width(), winH = height();
    // The rectangle's width is stretched to the window's: 480 pixels of a 1920 wide bitmap in a
    // 1920 wide window give 7680. The height then follows the bitmap's proportions, 1080 becoming
    // 4320.
    const qint64 w = vx::RoundHalfEvenClamped(double(MemBMP.width()) * winW / (p2.x() - p1.x()), 0, kMaxSide);
    const qint64 h =
        vx::RoundHalfEvenClamped(double(MemBMP.height()) * double(w) / MemBMP.width(), 0, kMaxSide);
    auto refuse = [&] {
        DisplayMsg(LangText("Messages", 126), vx::MB_ICONINFORMATION, vx::MB_OK);
        SetBGScale(s0);
        SetEventKind(ekFree);
        if (fZoom.FBGScale == 1.0f) {
            mnuPosition->menuAction()->setEnabled(true);
            SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QStringLiteral("mnuPosition"), true);
        }
    };
    // Each side must stay below ten times the window's: at a width of 1920, 19200 is refused and
    // 19199 passes. FBGScale is still the scale from before this zoom.
    if (fZoom.FBGScale > 10.0f || w >= qint64(10) * winW || h >= qint64(10) * winH || !WithinBudget(w, h)) {
        refuse();
        return;
    }

    if (!Navigator()) {
        fNavigator = new TfrmNavi(this);
        SetFrmNavi(fNavigator);
    }
    TfrmNavi* n = Navigator();
    n->ZoomWidth = p2.x() - p1.x();
    n->ZoomHeight = p2.y() - p1.y();
    // Kept because ResizeNoteBitmap replaces MemBMP, and the scroll positions below need the old
    // size.
    const int W0 = MemBMP.width(), H0 = MemBMP.height();
    if (!ResizeNoteBitmap(int(w), int(h))) {
        refuse();
        FreeNavigator();
        return;
    }
    // Here the scale follows from the bitmap, the reverse of ApplyZoom. It is measured against the
    // normal width, so 7680 over 1920 gives 4 even if the note was already enlarged.
    SetBGScale(float(double(w) / fZoom.NoteRect.width()));
    ClearSelObjs();
    UpdateCanvas(true, false);
    n->SetSourRect(QRect(0, 0, int(w), int(h)));
    n->Tag = 0;
    n->show();
    PlaceNavigator();
    n->Timer1->start();
    RecordZoom(); // with the scroll positions before the view moves to the rectangle
    // The rectangle's corner is carried over to the new size: x 480 of 1920 becomes 1920 of 7680.
    // The scroll bar limits the value to the range set in ResizeNoteBitmap.
    ScrollBox1->horizontalScrollBar()->setValue(vx::RoundHalfEven(double(w) * p1.x() / W0));
    ScrollBox1->verticalScrollBar()->setValue(vx::RoundHalfEven(double(h) * p1.y() / H0));
    n->DrawNaviAtScrollPos();
    SetEventKind(ekFree);
}
