// The extra-user panels: each user's colour, width, figure and erasers, the faces of the user's
// buttons and the user's own pop-out menu, which opens and closes independently of the others.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_faces.h"
#include "whiteboard/widgets/tool_windows.h"

// Keeps the tools of four users, who are numbered 1 to 4 by callers and stored at index User - 1.
// A press on a colour, width or figure button goes through OpenUserMenu, which shows that user's
// one menu with a kind that also encodes the user. Figure and area eraser share the user's entry
// in UserKinds, so choosing one overwrites the other and the faces of the two buttons are swapped
// to match. Menus and erasers do nothing while a stroke is being drawn.
void TfrmCanvas::SetUserPenColor(int User, uint32_t Value) {
    if (User < 1 || User > 4) return;
    uint32_t* fields[4] = {&fUsers.FUser1PenColor, &fUsers.FUser2PenColor, &fUsers.FUser3PenColor,
                           &fUsers.FUser4PenColor};
    int32_t* settings[4] = {&ConfigInfo.User1PenColor, &ConfigInfo.User2PenColor, &ConfigInfo.User3PenColor,
                            &ConfigInfo.User4PenColor};
    *fields[User - 1] = Value;
    const int index = PenColorIndexOf(Value);
    if (index >= 0) {
        UnselectedFace(btnColorUser[User - 1], QLatin1String(PenColorFaceNames[index]));
        *settings[User - 1] = index;
        // The setting counts colours from 0 and the Tag from 1: index 3 is stored as 3 and tagged
        // 4.
        btnColorUser[User - 1]->Tag = index + 1;
    }
    ApplyButtonHints();
    CallToolWindow(QStringLiteral("frmFloatMain"), "LoadHint");
    btnFigureClick(nullptr);
}

void TfrmCanvas::ChangeUserPenWidthRes(TPngImageButton* Btn, int iPenWidth) {
    if (iPenWidth >= 1 && iPenWidth <= 10) UnselectedFace(Btn, "P" + QString::number(iPenWidth));
}

void TfrmCanvas::ChangeMultiPenKind(TPngImageButton* Btn, int Kind, int SelectorKind) {
    const char* fam = UserFigureFamily(Kind);
    if (!fam) return;
    SelectedFace(Btn, QLatin1String(fam));
    // Selector kinds 16 to 19 stand for users 1 to 4, so 18 changes index 2; with another value
    // only the button's face changes.
    if (SelectorKind >= 16 && SelectorKind <= 19) {
        const int k = SelectorKind - 16;
        fUsers.UserKinds[k] = KindOfUserFigureChoice(Kind);
        UnselectedFace(btnRectEraserUser[k], "ERASERAREA");
    }
}

void TfrmCanvas::ChangeMultiUserEraser(TPngImageButton* Btn, int Kind, int) {
    static const char* const fams[4] = {"ERASERALL", "ERASER10", "ERASER20", "ERASER30"};
    if (Kind >= 1 && Kind <= 4) UnselectedFace(Btn, QLatin1String(fams[Kind - 1]));
}

// ---- Each user's menu -------------------------------------------------------------------------------

void TfrmCanvas::CloseUserMenu(int User) {
    if (User < 1 || User > 4) return;
    if (QWidget* m = fUserMenus[User - 1]) m->hide();
}

void TfrmCanvas::OpenUserMenu(int User, TPngImageButton* Btn, int Kind) {
    if (User < 1 || User > 4 || !Btn || Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = UserMenu(User);
    // One menu serves all three buttons of a user, so its left edge tells which of them it was
    // opened for.
    const int left = Btn->mapToGlobal(QPoint(0, 0)).x();
    // A second press on the same button closes the menu.
    if (m->isVisible() && m->x() == left) {
        m->hide();
        return;
    }
    m->hide();
    m->SetMenuKind(Kind);
    // The menu's bottom edge rests on the panel's top edge; the height is read after SetMenuKind,
    // so a size change made there counts.
    m->move(left, pnlMulti->mapToGlobal(QPoint(0, 0)).y() - m->height());
    m->show();
}

void TfrmCanvas::btnColorUserUpClick(int User) {
    if (User >= 1 && User <= 4) OpenUserMenu(User, btnColorUser[User - 1], mkUserColors + User - 1);
}

void TfrmCanvas::btnPenWidthUserClick(int User) {
    if (User >= 1 && User <= 4) OpenUserMenu(User, btnPenWidthUser[User - 1], mkUserWidths + User - 1);
}

void TfrmCanvas::btnFigureUserClick(int User) {
    if (User >= 1 && User <= 4) OpenUserMenu(User, btnFigureUser[User - 1], mkUserFigures + User - 1);
}

// ---- Erasers ------------------------------------------------------------------------------------------

void TfrmCanvas::btnRectEraserUserClick(int User) {
    if (User < 1 || User > 4 || Events().AnyTouchDrawing()) return;
    const int k = User - 1;
    CloseUserMenu(User);
    // This must run before the kind is overwritten below, as the old kind names the figure whose
    // unselected face goes back on the button.
    if (const char* fam = FigureFamily(FigureChoiceOfKind(fUsers.UserKinds[k]));
        fam && fUsers.UserKinds[k] != ekBrush && fUsers.UserKinds[k] != ekSmartFigure)
        UnselectedFace(btnFigureUser[k], QLatin1String(fam));
    fUsers.UserKinds[k] = ekAreaEraser;
    SelectedFace(btnRectEraserUser[k], "ERASERAREA");
}

void TfrmCanvas::btnEraserUser1Click(TPngImageButton* Sender) {
    if (!Sender || Events().AnyTouchDrawing()) return;
    const int User = Sender->Tag;
    if (User < 1 || User > 4) return;
    CloseUserMenu(User);
    EraseAll(fUsers.UserAreaRects[User - 1]);
}

// ---- Pointer pens over a menu -------------------------------------------------------------------------

void TfrmCanvas::PointerPenMenuPress(const QString& MenuClass, const QPoint& ScreenPt) {
    // The names run one behind the user numbers: "TfrmMenu" belongs to user 1 and "TfrmMenu_User1"
    // to user 2.
    static const char* const classes[4] = {"TfrmMenu", "TfrmMenu_User1", "TfrmMenu_User2", "TfrmMenu_User3"};
    int user = 0;
    for (int i = 0; i < 4; ++i)
        if (MenuClass == QLatin1String(classes[i])) user = i + 1;
    if (user == 0 || !fUserMenus[user - 1]) return;
    TPopoutMenu* m = UserMenu(user);
    TPngImageButton* b = m->ButtonAt(ScreenPt);
    // A press between the buttons leaves the menu open.
    if (!b) return;
    // The same choice a click on the menu's button makes.
    const int kind = m->MenuKind();
    if (kind >= mkUserColors && kind < mkPenWidths) PopoutMenuChosen(kind, b->Tag);
    m->hide();
}
