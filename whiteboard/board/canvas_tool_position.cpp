// Where the board's tools sit: the bottom, top, left or right bar, the floating round palette or
// the extra-user panels along the bottom, and the start of the tools at the first showing.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

// A 36-pixel button in a 45-pixel bar or panel gets a top margin of 4 by integer division.
// canvas_toolbars.cpp repeats the bar, button and arrow sizes to place the buttons, while
// PlaceToolBars sizes the bars from these, so both sets must change together.
constexpr int kBarHeight = 45, kBarWidth = 49, kPanelHeight = 45;
constexpr int kBtnW = 40, kBtnH = 36, kArrow = 13, kGap = 2;

const char* const kFloatingWindows[] = {"frmFloatMain",   "frmFloatColor", "frmFloatPen", "frmFloatFigure",
                                        "frmFloatEraser", "frmFloatNote",  "frmFloatRec", "frmFloatZoom"};

// The same list without frmFloatMain, so that CloseFloatingPalettes shuts the palettes and leaves
// the round bar itself on the screen.
const char* const kFloatingPalettes[] = {"frmFloatColor", "frmFloatPen", "frmFloatFigure", "frmFloatEraser",
                                         "frmFloatNote",  "frmFloatRec", "frmFloatZoom"};

void HideFloatingWindows() {
    for (const char* w : kFloatingWindows)
        HideToolWindow(QLatin1String(w));
}

// True only when the setting asks for two screens and Qt sees more than one. With UseDual on and a
// single screen it is false, and the right bar stays at the edge of the board.
bool Dual() {
    return ConfigInfo.UseDual && QGuiApplication::screens().size() > 1;
}

int VirtualDesktopWidth(int Fallback) {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().width() : Fallback;
}

// Scaled contents let one picture fill a panel of any later width. A picture that is not found
// leaves the image as it was, and lower() puts it behind the buttons that share its parent.
void Background(TImage* Img) {
    const QImage p = FindPngResource(QStringLiteral("topbottom_bg"));
    Img->setScaledContents(true);
    if (!p.isNull()) Img->setPixmap(QPixmap::fromImage(p));
    Img->lower();
}

} // namespace

void TfrmCanvas::CloseFloatingPalettes() {
    for (const char* w : kFloatingPalettes)
        HideToolWindow(QLatin1String(w));
}

void TfrmCanvas::LayoutUserPanels() {
    pnlMulti->resize(pnlMulti->width(), kPanelHeight);
    // The width comes to 5 * 40 + 13 + 7 * 2 = 227. The loop below starts at x = 2 and its last
    // button ends at 223, which leaves 4 pixels free on the right.
    const int subW = 5 * kBtnW + kArrow + 7 * kGap;
    for (int k = 0; k < 4; ++k) {
        pnlUserSub[k]->resize(subW, kPanelHeight);
        Background(ImageUser[k]);
        Background(ImageUserSub[k]);
        ImageUserSub[k]->setGeometry(0, 0, subW, kPanelHeight);
        int x = kGap;
        const int top = (kPanelHeight - kBtnH) / 2;
        for (TPngImageButton* b : {btnColorUser[k], btnPenWidthUser[k], btnFigureUser[k], btnFigureUserUp[k],
                                   btnEraserUser[k], btnRectEraserUser[k]}) {
            const int w = b == btnFigureUserUp[k] ? kArrow : kBtnW;
            b->setFixedSize(w, kBtnH);
            b->move(x, top);
            // No gap follows the figure button, so its arrow touches it: figure at 86, arrow at
            // 126, then the eraser at 141.
            x += w + (b == btnFigureUser[k] ? 0 : kGap);
        }
    }
    for (auto [panel, button] : {std::pair{pnlLeftReturnSingle, btnLeftReturnSingle},
                                 std::pair{pnlRightReturnSingle, btnRightReturnSingle}}) {
        panel->resize(kBtnW + 2 * kGap, kBtnH + 2 * kGap);
        button->setFixedSize(kBtnW, kBtnH);
        button->move(kGap, kGap);
    }
}

// Asking for the current layout does nothing, which is why mnuMultiUserClick sets fpNone first
// when it wants the same layout built again. The new value is stored before any work, because
// ChangeUpBtnRes, PlaceToolBars and btnFigureClick read it from fToolBars.
void TfrmCanvas::SetToolPosition(TToolPosition Value) {
    if (Value == fToolBars.FToolPosition) return;
    fToolBars.FToolPosition = Value;
    const int screenW = width(), screenH = height(); // the board covers the screen

    // The range test relies on fpBottom to fpFloating being neighbours in the enumeration. These
    // layouts first clear away what the extra-user layout shows. CloseUserMenu counts users from
    // 1, the arrays from 0.
    if (Value >= fpBottom && Value <= fpFloating) {
        pnlMulti->hide();
        pnlLeftReturnSingle->hide();
        pnlRightReturnSingle->hide();
        for (TPanel* p : pnlSection)
            p->hide();
        for (int k = 1; k <= 4; ++k)
            CloseUserMenu(k);
    }
    if (Value >= fpBottom && Value <= fpRight) {
        HideFloatingWindows();
        for (QAction* a : {mnuLeft, mnuRight, mnuTop, mnuBottom, mnuFloating})
            a->setEnabled(a->data().toInt() != Value);
        ChangeUpBtnRes();
        PlaceToolBars();
        const bool horizontal = Value == fpBottom || Value == fpTop;
        pnlTopBottom->setVisible(horizontal);
        pnlLeftRight->setVisible(!horizontal);
        (horizontal ? pnlTopBottom : pnlLeftRight)->raise();
    } else if (Value == fpFloating) {
        if (QWidget* f = frmFloatMain()) {
            // A remembered place too far right or down is pulled back until the window fits: on a
            // board 1920 wide a window 200 wide saved at 1800 goes to 1720, while 1000 stays 1000.
            const int x =
                ConfigInfo.FloatingX > screenW - f->width() ? screenW - f->width() : ConfigInfo.FloatingX;
            const int y =
                ConfigInfo.FloatingY > screenH - f->height() ? screenH - f->height() : ConfigInfo.FloatingY;
            f->move(x, y);
            PlaceToolBars();
            // The round bar's position items run the board's own ones, which must follow too.
            for (QAction* a : {mnuLeft, mnuRight, mnuTop, mnuBottom, mnuFloating})
                a->setEnabled(a->data().toInt() != Value);
            for (const char* item : {"mnuBottom", "mnuTop", "mnuRight", "mnuLeft"})
                SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QLatin1String(item), true);
            SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QStringLiteral("mnuFloating"), false);
            f->show();
        }
        pnlLeftRight->hide();
        pnlTopBottom->hide();
    } else if (Value == fpMulti) {
        const int L = ConfigInfo.UseDual ? VirtualDesktopWidth(screenW) : screenW;
        HideFloatingWindows();
        pnlLeftRight->hide();
        pnlTopBottom->hide();
        pnlLeftReturnSingle->move(0, 0);
        pnlLeftReturnSingle->show();
        pnlRightReturnSingle->move(L - pnlRightReturnSingle->width(), 0);
        pnlRightReturnSingle->show();
        ChangeUpBtnRes();
        PlaceToolBars();
        // The count is limited to 2..4 before it divides L, so a zero can't reach the division and
        // the loops below stay within four users.
        fToolBars.UserCount = int16_t(std::clamp<int>(fToolBars.UserCount, 2, 4));
        const int W = L / fToolBars.UserCount;
        for (int k = 0; k < 4; ++k) {
            const bool shown = k < fToolBars.UserCount;
            pnlUser[k]->setVisible(shown);
            pnlUserSub[k]->setVisible(shown);
            pnlUser[k]->setGeometry(k * W, 0, W, pnlMulti->height());
            ImageUser[k]->setGeometry(pnlUser[k]->rect());
            pnlUserSub[k]->move((pnlUser[k]->width() - pnlUserSub[k]->width()) / 2, 0);
        }
        for (int k = 0; k < 4; ++k) {
            const int left = pnlUser[k]->x();
            // Integer division can drop a pixel, so with two users the second area is stretched to
            // L: at 1367 pixels W is 683 and the second area runs from 683 to 1367. Users not
            // shown get an empty rectangle, which contains no point.
            const int right = (fToolBars.UserCount == 2 && k == 1) ? L : left + pnlUser[k]->width();
            fUsers.UserAreaRects[k] =
                k < fToolBars.UserCount ? QRect(left, 0, right - left, screenH) : QRect(-1, -1, 0, 0);
        }
        for (int k = 0; k < 3; ++k) {
            const bool shown = k < fToolBars.UserCount - 1;
            const QRect& a = fUsers.UserAreaRects[k];
            pnlSection[k]->setGeometry(a.x() + a.width(), 0, 1, a.height());
            pnlSection[k]->setVisible(shown);
            if (shown) pnlSection[k]->raise();
        }
        // The buttons' screen rectangles, group by group (colour, width, figure, figure arrow,
        // eraser, area eraser), users 1..4 within each group; users not shown have none.
        for (int k = 0; k < 4; ++k) {
            const std::array<TPngImageButton*, 6> group = {btnColorUser[k],  btnPenWidthUser[k],
                                                           btnFigureUser[k], btnFigureUserUp[k],
                                                           btnEraserUser[k], btnRectEraserUser[k]};
            // The index is group * 4 + user counted from 0, so the third user's eraser (g 4, k 2)
            // is entry 18. mapToGlobal needs the panels in their final places, hence this follows
            // PlaceToolBars and the setGeometry calls. The group order matches the switch in
            // OnUserPanelButton.
            for (int g = 0; g < 6; ++g)
                fUsers.UserButtonRects[g * 4 + k] =
                    k < fToolBars.UserCount ? QRect(group[g]->mapToGlobal(QPoint(0, 0)), group[g]->size())
                                            : QRect(-1, -1, 0, 0);
        }
        // Entering the layout resets the four users, shown or not, to figure choice 1, the first
        // table colour and width 1; their earlier choices are dropped.
        for (int k = 0; k < 4; ++k) {
            ChangeMultiPenKind(btnFigureUser[k], 1, 16 + k);
            SetUserPenColor(k + 1, PenColorTable[0]);
            fUsers.UserPenWidths[k] = 1;
            ChangeUserPenWidthRes(btnPenWidthUser[k], 1);
        }
        SetPenTrans(ptNormal);
        SetBGScale(1.0f);
        SetPaintBoxCursor(ConfigInfo.ShowCursor ? crDotPen : -1);
        pnlMulti->show();
        pnlMulti->raise();
        pnlLeftReturnSingle->raise();
        pnlRightReturnSingle->raise();
    }

    if (pb && !MemBMP.isNull()) pb->resize(MemBMP.size());
    ConfigInfo.ToolPos = Value;
    if (pb) pb->update();
    // Renderers are made anew only between strokes; a live stroke keeps its own.
    if (!Events().AnyTouchDrawing() && !MemBMP.isNull()) CreateSlotPens();
    // Takes the tool back from the figure button of the new bar. The extra-user layout has no such
    // button to read, so there the tool stays, but the selection is still cleared and the canvas
    // updated.
    btnFigureClick(nullptr);
}

void TfrmCanvas::PlaceToolBars() {
    const int screenW = width(), screenH = height(); // the board covers the screen
    const int desktopW = ConfigInfo.UseDual ? VirtualDesktopWidth(screenW) : screenW;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
        pnlTopBottom->setGeometry(0, screenH - kBarHeight, desktopW, kBarHeight);
        break;
    case fpTop:
        pnlTopBottom->setGeometry(0, 0, desktopW, kBarHeight);
        break;
    case fpLeft:
        pnlLeftRight->setGeometry(0, 0, kBarWidth, screenH);
        break;
    case fpRight:
        if (Dual()) {
            const QRect v = QGuiApplication::primaryScreen()->virtualGeometry();
            pnlLeftRight->setGeometry(v.width() - kBarWidth, 0, kBarWidth, v.height());
        } else {
            pnlLeftRight->setGeometry(screenW - kBarWidth, 0, kBarWidth, screenH);
        }
        break;
    case fpFloating:
        if (QWidget* f = frmFloatMain()) {
            // Changing window flags makes Qt hide the window, so show() has to follow.
            f->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            f->show();
        }
        break;
    case fpMulti:
        pnlMulti->setGeometry(0, screenH - pnlMulti->height(), Dual() ? desktopW : screenW,
                              pnlMulti->height());
        break;
    default:
        break;
    }
    Image2->setGeometry(0, 0, pnlTopBottom->width(), kBarHeight);
    Image1->setGeometry(0, 0, kBarWidth, pnlLeftRight->height());
}

void TfrmCanvas::mnuPositionClick(TToolPosition Value) {
    // Without a round floating palette the floating position would leave the board without tools.
    if (Value == fpFloating && !frmFloatMain()) return;
    // The window's place is saved while the old layout still holds, because SetToolPosition reads
    // FloatingX and FloatingY when the floating layout comes back.
    if (fToolBars.FToolPosition == fpFloating)
        if (QWidget* f = frmFloatMain()) {
            ConfigInfo.FloatingX = f->x();
            ConfigInfo.FloatingY = f->y();
        }
    SetToolPosition(Value);
    if (Value != fpFloating) {
        UpdateCanvas(false, false);
        SetEventKind(fTool.FEventKind);
    }
}

void TfrmCanvas::mnuMultiUserClick(int Users) {
    if (Users < 2 || Users > 4) return;
    fToolBars.UserCount = int16_t(Users);
    if (fToolBars.FToolPosition == fpMulti) {
        // Already in the extra-user layout: lay it out again for the new number of users and keep
        // the position to return to.
        fToolBars.FToolPosition = fpNone;
        SetToolPosition(fpMulti);
    } else {
        // Kept for btnLeftReturnSingleClick, which goes back to this layout.
        fToolBars.PrevToolPosition = fToolBars.FToolPosition;
        if (fToolBars.FToolPosition == fpFloating)
            if (QWidget* f = frmFloatMain()) {
                ConfigInfo.FloatingX = f->x();
                ConfigInfo.FloatingY = f->y();
            }
        SetToolPosition(fpMulti);
    }
    UpdateCanvas(false, false);
    SetEventKind(fTool.FEventKind);
}

// The order matters: the default faces come before SetPenColor and ChangePenWidthRes, since those
// replace the black and P1 pictures with the stored choices. SetPenColor is given the colour it
// already holds just to bring the faces, palette and hints in line with it.
void TfrmCanvas::ApplyToolStart() {
    LoadBoardCursors();
    LoadDefaultFaces();
    LayoutToolBars();
    fZoom.NoteRect = MemBMP.rect();
    SetPenColor(fTool.FPenColor);
    ChangePenWidthRes();
    SetPenTrans(ptNormal);
    StartToolPosition();
    // Start with the free pen, its face and the figure button's remembered choice agreeing.
    ChangePenKind(1);
}
