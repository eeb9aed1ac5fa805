// The board's two tool bars: their buttons, faces and hints, the long press that opens a
// pop-out menu, the arrow buttons and the placing of the menu beside the bar.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/navi.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_faces.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

namespace {

constexpr int kBarHeight = 45, kBarWidth = 49;     // designed sizes of the two bars
constexpr int kBtnW = 40, kBtnH = 36, kArrow = 13; // bar buttons and pop-out arrows

// Menu kind of a long-press button by its name (bottom/top bar).
int MenuKindOfButton(const QString& Name) {
    // The numbers are the menu kinds and must agree with the arrow Tags set in InitTools, so that
    // a long press on a button and a click on its arrow open the same menu.
    static const std::pair<const char*, int> kinds[] = {{"btnPaper", 1},   {"btnColor", 2}, {"btnFigure", 3},
                                                        {"btnEraser", 4},  {"btnZoom", 5},  {"btnSelect", 6},
                                                        {"btnSwapMode", 7}};
    for (const auto& [name, kind] : kinds)
        if (Name == QLatin1String(name)) return kind;
    // Zero means no menu. Names of the upright bar, which end in LR, also come out as 0;
    // tmrBtnTimer handles those by name.
    return 0;
}

QString Hint(int Key) {
    return LangText("Hint", Key);
}

void SetHint(TPngImageButton* B, const QString& H) {
    if (B) B->setToolTip(H);
}

} // namespace

// ---- Components ------------------------------------------------------------------------------------

void TfrmCanvas::InitTools() {
    // Tags as designed: the remembered choice of each group, the arrows' menu kinds.
    for (TPngImageButton* b : fButtons)
        if (b->Tag == 0) b->Tag = 1;
    // These values replace the 1 given just above. They are only starting points: SetPenColor
    // later sets the colour Tags to the table index plus one, and ChangePenKind sets both figure
    // Tags.
    btnSwapMode->Tag = 7;
    btnColor->Tag = btnColorLR->Tag = 2;
    btnWidthLR->Tag = 3;
    btnFigure->Tag = 3;
    // An arrow's Tag is the menu kind that btnNoteUpClick hands to SetMenuKind. The width arrows
    // have a handler of their own that names its kind, and so do most arrows of the upright bar.
    const std::pair<TPngImageButton*, int> arrows[] = {
        {btnNoteUp, 1},   {btnColorUp, 2},   {btnFigureUp, 3},     {btnEraserUp, 4},
        {btnZoomUp, 5},   {btnSelUp, 6},     {btnSwapModeUp, 7},   {btnPenWidthUp, 24},
        {btnNoteUpLR, 1}, {btnColorUpLR, 2}, {btnFigureUpLR, 3},   {btnEraserUpLR, 4},
        {btnZoomUpLR, 5}, {btnSelUpLR, 6},   {btnSwapModeUpLR, 7}, {btnPenWidthUpLR, 24}};
    for (const auto& [b, kind] : arrows)
        b->Tag = kind;
    for (int k = 0; k < 4; ++k)
        btnEraserUser[k]->Tag = k + 1;
    // The dividers of the user areas run the whole height of the board.
    for (TPanel* p : pnlSection) {
        // The dividers become children of the scroll area's viewport, so they lie over the board
        // and are placed in its coordinates. They stay hidden until SetToolPosition enters the
        // extra-user layout.
        p->setParent(ScrollBox1->viewport());
        p->hide();
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::black);
        p->setPalette(pal);
    }

    LoadDefaultFaces();
    LayoutToolBars();
    ConnectToolButtons();
    ChangeUpBtnRes();
    ApplyButtonHints();
    // The video buttons stand last in the row and in the column, so hiding them leaves no hole
    // between other buttons.
    btnViewVideo->hide();
    btnViewVideoLR->hide();
    // A new board has nothing to undo or redo, so both pairs start disabled.
    EnableUndoButtons(false);
    for (TPngImageButton* b : {btnRedo, btnRedoLR})
        b->SetEnabled(false);
    // The stop button waits for a recording.
    for (TPngImageButton* b : {btnStop, btnStopLR})
        b->SetEnabled(false);
    // Drawing over the desktop needs a session that lets the tool bar over other programs.
    const bool desktop = PopoutChoiceAvailable(mkWinMode, 1);
    // Where the desktop mode is not available its buttons are greyed out here, and
    // PopoutMenuChosen also refuses the choice, so both ways in agree.
    for (TPngImageButton* b : {btnSwapMode, btnSwapModeUp, btnSwapModeLR, btnSwapModeUpLR})
        b->SetEnabled(desktop);

    // fToolBars reaches the board through these callbacks. They capture this, so the board must
    // live as long as they can be called.
    fToolBars.OnCloseUserMenu = [this](int User) { CloseUserMenu(User); };
    fToolBars.OnMenuPress = [this](const QString& Cls, const QPoint& Pt) { PointerPenMenuPress(Cls, Pt); };
    // Group is the row number used for UserButtonRects: colour, width, figure, figure arrow,
    // eraser, area eraser. The figure and its arrow share one action. User counts from 1, hence
    // the - 1 when the eraser button is looked up.
    fToolBars.OnUserPanelButton = [this](int Group, int User) {
        switch (Group) {
        case 0:
            btnColorUserUpClick(User);
            break;
        case 1:
            btnPenWidthUserClick(User);
            break;
        case 2:
        case 3:
            btnFigureUserClick(User);
            break;
        case 4:
            btnEraserUser1Click(btnEraserUser[User - 1]);
            break;
        default:
            btnRectEraserUserClick(User);
            break;
        }
    };
    fToolBars.InvalidateNavigator = [this] {
        // There may be no navigator, so the pointer is tested before use.
        if (TfrmNavi* n = Navigator()) n->Invalidate();
    };
}

void TfrmCanvas::LoadDefaultFaces() {
    // One family name gives four pictures by suffix: "undo" makes undo, undo_down, undo_dis and
    // undo_over for the normal, pressed, disabled and hovered states.
    auto plain = [](TPngImageButton* b, const QString& fam) {
        SetButtonImages(b, fam, fam + "_down", fam + "_dis", fam + "_over");
    };
    for (TPngImageButton* b : {btnPaper, btnPaperLR})
        plain(b, "AddNote");
    for (TPngImageButton* b : {btnSwapMode, btnSwapModeLR})
        plain(b, "WinMode");
    for (TPngImageButton* b : {btnColor, btnColorLR})
        UnselectedFace(b, "BLACK");
    for (TPngImageButton* b : {btnWidth, btnWidthLR})
        UnselectedFace(b, "P1");
    for (TPngImageButton* b : {btnPenTrans, btnPenTransLR})
        SetButtonImages(b, "TRANS", "TRANS_DOWN", "TRANS_DIS", "TRANS_OVER");
    for (TPngImageButton* b : {btnFigure, btnFigureLR})
        UnselectedFace(b, "FREEPEN");
    for (TPngImageButton* b : {btnEraser, btnEraserLR})
        UnselectedFace(b, "ERASERALL");
    for (TPngImageButton* b : {btnSelect, btnSelectLR})
        UnselectedFace(b, "SELECT");
    for (TPngImageButton* b : {btnZoom, btnZoomLR})
        ZoomFace(b, "ZOOMIN", false);
    for (TPngImageButton* b : {btnPrev, btnPrevLR})
        plain(b, "prevnote");
    for (TPngImageButton* b : {btnNext, btnNextLR})
        plain(b, "nextnote");
    for (TPngImageButton* b : {btnPaperList, btnPaperListLR})
        plain(b, "notelist");
    for (TPngImageButton* b : {btnUndo, btnUndoLR})
        plain(b, "undo");
    for (TPngImageButton* b : {btnRedo, btnRedoLR})
        plain(b, "redo");
    for (TPngImageButton* b : {btnRec, btnRecLR})
        plain(b, "Rec");
    for (TPngImageButton* b : {btnStop, btnStopLR})
        plain(b, "stop");
    for (TPngImageButton* b : {btnViewVideo, btnViewVideoLR})
        plain(b, "viewvideo");
    for (int k = 0; k < 4; ++k) {
        UnselectedFace(btnColorUser[k], "BLACK");
        UnselectedFace(btnPenWidthUser[k], "P1");
        // The figure button alone starts in its selected face, because the free pen is the tool an
        // extra user begins with.
        SelectedFace(btnFigureUser[k], "FREEPEN");
        // The user panels lie along the bottom, so their arrows use the same "b" pictures as the
        // bottom bar. There is no separate disabled picture; the normal one stands in for it.
        SetButtonImages(btnFigureUserUp[k], "b", "b_down", "b", "b_over");
        UnselectedFace(btnEraserUser[k], "ERASERALL");
        UnselectedFace(btnRectEraserUser[k], "ERASERAREA");
    }
    for (TPngImageButton* b : {btnLeftReturnSingle, btnRightReturnSingle})
        plain(b, "BlackBoard");
}

void TfrmCanvas::LayoutToolBars() {
    auto picture = [](TImage* img, const char* name, QSize box) {
        const QImage p = FindPngResource(QLatin1String(name));
        // Without a picture the result is a default QSize, whose width and height are -1. The
        // layout still works: the first button of the flat bar then starts at 6 - 1 + 10 = 15.
        if (p.isNull()) return QSize();
        // The logo keeps its proportions inside the box. A picture of 300 by 100 in the 160 by 41
        // box is limited by the height and becomes 123 by 41.
        const QImage s = p.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        img->setPixmap(QPixmap::fromImage(s));
        img->resize(s.size());
        return s.size();
    };
    auto background = [](TImage* img, const char* name) {
        const QImage p = FindPngResource(QLatin1String(name));
        img->setScaledContents(true);
        if (!p.isNull()) img->setPixmap(QPixmap::fromImage(p));
        // The background shares its parent with the buttons and would cover them if it were not
        // put at the bottom of the stack.
        img->lower();
    };
    auto fix = [](TPngImageButton* b, int w, int h) { b->setFixedSize(w, h); };

    // Bottom and top bar: the logo, then each button with its arrow, left to right.
    pnlTopBottom->resize(pnlTopBottom->width(), kBarHeight);
    background(Image2, "topbottom_bg");
    const QSize logo = picture(img1, "Logo1", QSize(160, kBarHeight - 4));
    img1->move(6, (kBarHeight - logo.height()) / 2);
    // The row begins 10 pixels after the logo, so a logo 123 wide puts the first button at 139.
    int x = 6 + logo.width() + 10;
    const int top = (kBarHeight - kBtnH) / 2;
    // The order here is the order on the screen. A null arrow means a button without one, and a
    // pair of nulls is a gap, so a new button needs just one more entry.
    const std::pair<TPngImageButton*, TPngImageButton*> row[] = {
        {btnPaper, btnNoteUp},     {btnSwapMode, btnSwapModeUp}, {btnColor, btnColorUp},
        {btnWidth, btnPenWidthUp}, {btnPenTrans, nullptr},       {btnFigure, btnFigureUp},
        {btnEraser, btnEraserUp},  {btnSelect, btnSelUp},        {btnZoom, btnZoomUp},
        {nullptr, nullptr},        {btnPrev, nullptr},           {btnNext, nullptr},
        {btnPaperList, nullptr},   {nullptr, nullptr},           {btnUndo, nullptr},
        {btnRedo, nullptr},        {nullptr, nullptr},           {btnRec, nullptr},
        {btnStop, nullptr},        {btnViewVideo, nullptr}};
    for (const auto& [b, arrow] : row) {
        if (!b) { // a gap between groups
            x += 12;
            continue;
        }
        fix(b, kBtnW, kBtnH);
        b->move(x, top);
        // A button with an arrow takes 40 + 13 + 2 = 55 pixels and one without takes 42. The eight
        // with arrows, nine without and three gaps of 12 add up to 440 + 378 + 36 = 854 after the
        // logo.
        x += kBtnW;
        if (arrow) {
            fix(arrow, kArrow, kBtnH);
            arrow->move(x, top);
            x += kArrow;
        }
        x += 2;
    }

    // Left and right bar: the logo, then each button with its arrow below it, top to bottom.
    pnlLeftRight->resize(kBarWidth, pnlLeftRight->height());
    background(Image1, "leftright_bg");
    // The upright logo may use the bar width less 4 and at most 60 pixels of height, so the
    // buttons start no lower than y = 68.
    const QSize logo2 = picture(img2, "Logo2", QSize(kBarWidth - 4, 60));
    img2->move((kBarWidth - logo2.width()) / 2, 4);
    int y = 4 + logo2.height() + 4;
    const int left = (kBarWidth - kBtnW) / 2;
    const std::pair<TPngImageButton*, TPngImageButton*> column[] = {
        {btnPaperLR, btnNoteUpLR},    {btnSwapModeLR, btnSwapModeUpLR},
        {btnColorLR, btnColorUpLR},   {btnWidthLR, btnPenWidthUpLR},
        {btnPenTransLR, nullptr},     {btnFigureLR, btnFigureUpLR},
        {btnEraserLR, btnEraserUpLR}, {btnSelectLR, btnSelUpLR},
        {btnZoomLR, btnZoomUpLR},     {btnPrevLR, nullptr},
        {btnNextLR, nullptr},         {btnPaperListLR, nullptr},
        {btnUndoLR, nullptr},         {btnRedoLR, nullptr},
        {btnRecLR, nullptr},          {btnStopLR, nullptr},
        {btnViewVideoLR, nullptr}};
    for (const auto& [b, arrow] : column) {
        fix(b, kBtnW, kBtnH);
        b->move(left, y);
        y += kBtnH;
        if (arrow) {
            // On the upright bar the arrow is turned: as wide as the button and 13 high, directly
            // under it. There are no gaps here, so the column needs 8 * 49 + 9 * 36 = 716 pixels
            // below the logo.
            fix(arrow, kBtnW, kArrow);
            arrow->move(left, y);
            y += kArrow;
        }
    }
    LayoutUserPanels();
}

void TfrmCanvas::ConnectToolButtons() {
    // Connections add up in Qt: if this method ran twice, each click would run its handler twice.
    // InitTools calls it once.
    auto onClick = [this](TPngImageButton* b, auto handler) {
        connect(b, &TPngImageButton::OnClick, this, handler);
    };
    // For buttons that act on the release of the left button; a release of another button is
    // ignored.
    auto leftUp = [this](TPngImageButton* b, auto handler) {
        connect(b, &TPngImageButton::OnMouseUp, this,
                [handler](TPngImageButton* s, Qt::MouseButton m, QPoint) {
                    if (m == Qt::LeftButton) handler(s);
                });
    };
    for (TPngImageButton* b :
         {btnPaper, btnSwapMode, btnColor, btnFigure, btnEraser, btnSelect, btnZoom, btnPaperLR,
          btnSwapModeLR, btnColorLR, btnFigureLR, btnEraserLR, btnSelectLR, btnZoomLR}) {
        // These buttons have two meanings, a short click and a long press, so they need both the
        // press and the release. btnPaperMouseDown starts the timer, and btnPaperMouseUp acts only
        // if it has not yet run out.
        connect(b, &TPngImageButton::OnMouseDown, this,
                [this](TPngImageButton* s, Qt::MouseButton m, QPoint) { btnPaperMouseDown(s, m); });
        connect(b, &TPngImageButton::OnMouseUp, this,
                [this](TPngImageButton* s, Qt::MouseButton m, QPoint) { btnPaperMouseUp(s, m); });
    }
    // These three also act on the click that follows the release.
    for (TPngImageButton* b : {btnSelect, btnSelectLR})
        onClick(b, [this](TPngImageButton* s) { btnSelectClick(s); });
    for (TPngImageButton* b : {btnFigure, btnFigureLR})
        onClick(b, [this](TPngImageButton* s) { btnFigureClick(s); });
    for (TPngImageButton* b :
         {btnNoteUp, btnColorUp, btnFigureUp, btnEraserUp, btnZoomUp, btnSelUp, btnSwapModeUp})
        onClick(b, [this](TPngImageButton* s) { btnNoteUpClick(s); });
    // The upright bar has a handler for each menu because the heights at which the menus open
    // differ. The swap-mode arrow uses the common handler, which places its menu beside the bar as
    // well.
    onClick(btnNoteUpLR, [this] { btnNoteUpLRClick(); });
    onClick(btnColorUpLR, [this] { btnColorUpLRClick(); });
    onClick(btnFigureUpLR, [this] { btnFigureUpLRClick(); });
    onClick(btnEraserUpLR, [this] { btnEraserUpLRClick(); });
    onClick(btnSelUpLR, [this] { btnSelUpLRClick(); });
    onClick(btnZoomUpLR, [this] { btnZoomUpLRClick(); });
    onClick(btnSwapModeUpLR, [this](TPngImageButton* s) { btnNoteUpClick(s); });
    // The width button has no tool of its own to choose, so the button and its arrow both open the
    // width menu.
    for (TPngImageButton* b : {btnWidth, btnWidthLR, btnPenWidthUp, btnPenWidthUpLR})
        onClick(b, [this](TPngImageButton* s) { btnPenWidthUpClick(s); });
    for (TPngImageButton* b : {btnPenTrans, btnPenTransLR})
        onClick(b, [this] { btnPenTransClick(); });
    for (TPngImageButton* b : {btnPrev, btnPrevLR})
        leftUp(b, [this](TPngImageButton*) { btnPrevMouseUp(); });
    for (TPngImageButton* b : {btnNext, btnNextLR})
        leftUp(b, [this](TPngImageButton*) { btnNextMouseUp(); });
    for (TPngImageButton* b : {btnPaperList, btnPaperListLR})
        onClick(b, [this] { btnPaperListClick(); });
    for (TPngImageButton* b : {btnUndo, btnUndoLR})
        onClick(b, [this] { btnUndoClick(); });
    for (TPngImageButton* b : {btnRedo, btnRedoLR})
        onClick(b, [this] { btnRedoClick(); });
    for (TPngImageButton* b : {btnLeftReturnSingle, btnRightReturnSingle})
        onClick(b, [this] { btnLeftReturnSingleClick(); });
    for (int k = 0; k < 4; ++k) {
        // The number is copied into each lambda; a reference to the loop variable would be dead by
        // the time of the click.
        const int user = k + 1;
        onClick(btnColorUser[k], [this, user] { btnColorUserUpClick(user); });
        onClick(btnPenWidthUser[k], [this, user] { btnPenWidthUserClick(user); });
        onClick(btnFigureUser[k], [this, user] { btnFigureUserClick(user); });
        onClick(btnFigureUserUp[k], [this, user] { btnFigureUserClick(user); });
        onClick(btnEraserUser[k], [this](TPngImageButton* s) { btnEraserUser1Click(s); });
        onClick(btnRectEraserUser[k], [this, user] { btnRectEraserUserClick(user); });
        connect(ImageUser[k], &TImage::OnClick, this, [this, user] { ImageUserClick(user); });
    }
    for (TImage* i : {img1, img2})
        connect(i, &TImage::OnClick, this, [this] { img1Click(); });
    // tmrBtnTimer stops the timer itself, so one press gives at most one long press.
    connect(tmrBtn, &QTimer::timeout, this, [this] { tmrBtnTimer(); });
    // The items carry their TToolPosition as data, and SetToolPosition compares the same number to
    // disable the item in use.
    for (QAction* a : {mnuBottom, mnuTop, mnuLeft, mnuRight, mnuFloating})
        connect(a, &QAction::triggered, this,
                [this, a] { mnuPositionClick(TToolPosition(a->data().toInt())); });
    for (QAction* a : {mnuMultiUser2, mnuMultiUser3, mnuMultiUser4})
        connect(a, &QAction::triggered, this, [this, a] { mnuMultiUserClick(a->data().toInt()); });
}

TPopoutMenu* TfrmCanvas::UserMenu(int User) {
    // Users count from 1 to 4. Another number gives null, so a caller that passes a computed
    // number has to check the result.
    if (User < 1 || User > 4) return nullptr;
    // Menus are made at the first request. The slot is a QPointer, which turns null if the menu is
    // deleted, and then the next request makes a new one.
    QPointer<QWidget>& slot = fUserMenus[User - 1];
    if (!slot) {
        TPopoutMenu* m = nullptr;
        switch (User) {
        // User 1 gets the plain menu class; the class numbers of the others are one less than the
        // user number, so user 3 gets TfrmMenu_User2.
        case 1:
            m = new TfrmMenu(this);
            break;
        case 2:
            m = new TfrmMenu_User1(this);
            break;
        case 3:
            m = new TfrmMenu_User2(this);
            break;
        default:
            m = new TfrmMenu_User3(this);
            break;
        }
        slot = m;
    }
    return static_cast<TPopoutMenu*>(slot.data());
}

TPopoutMenu* TfrmCanvas::Menu() {
    // The bars have no menu of their own but share that of user 1, so an open one is reused for
    // the next kind.
    return UserMenu(1);
}

// ---- Long press and short click ---------------------------------------------------------------------

void TfrmCanvas::btnPaperMouseDown(TPngImageButton* Sender, Qt::MouseButton Button) {
    // A press is ignored while a stroke is being drawn, so neither a menu nor a tool change can
    // break into it.
    if (Button != Qt::LeftButton || Events().AnyTouchDrawing()) return;
    fToolBars.ClickedBtn = Sender;
    // False means that the long press has not happened yet; btnPaperMouseUp reads it to tell a
    // short click from a long one.
    fToolBars.bBtnClick = false;
    tmrBtn->start();
}

void TfrmCanvas::tmrBtnTimer() {
    tmrBtn->stop();
    // Set before anything can return, so the coming release is not taken for a short click even
    // when no menu opens.
    fToolBars.bBtnClick = true;
    if (!fToolBars.ClickedBtn) return;
    const QString name = fToolBars.ClickedBtn->objectName();
    if (fToolBars.FToolPosition == fpBottom || fToolBars.FToolPosition == fpTop) {
        const int kind = MenuKindOfButton(name);
        if (kind == 0) return;
        TPopoutMenu* m = Menu();
        // The kind is set before the menu's height is read for placing it. On the bottom bar the
        // menu's lower edge meets the bar: with the bar at 1035 and a menu 200 high, the top is
        // 835. On the top bar it hangs from the bar's lower edge.
        m->SetMenuKind(kind);
        const int left = fToolBars.ClickedBtn->mapTo(this, QPoint(0, 0)).x();
        const int top =
            fToolBars.FToolPosition == fpBottom ? pnlTopBottom->y() - m->height() : pnlTopBottom->height();
        m->PlaceAt(QPoint(left, top));
        m->show();
    } else if (fToolBars.FToolPosition == fpLeft || fToolBars.FToolPosition == fpRight) {
        // On the upright bar a long press runs the arrow's own handler, so both open the menu at
        // the same place. Swap mode passes its arrow, because btnNoteUpClick takes the kind from
        // the Tag and the height from the position of the button it gets.
        if (name == QLatin1String("btnPaperLR"))
            btnNoteUpLRClick();
        else if (name == QLatin1String("btnColorLR"))
            btnColorUpLRClick();
        else if (name == QLatin1String("btnFigureLR"))
            btnFigureUpLRClick();
        else if (name == QLatin1String("btnEraserLR"))
            btnEraserUpLRClick();
        else if (name == QLatin1String("btnZoomLR"))
            btnZoomUpLRClick();
        else if (name == QLatin1String("btnSelectLR"))
            btnSelUpLRClick();
        else if (name == QLatin1String("btnSwapModeLR"))
            btnNoteUpClick(btnSwapModeUpLR);
    }
}

void TfrmCanvas::btnPaperMouseUp(TPngImageButton* Sender, Qt::MouseButton Button) {
    if (Button != Qt::LeftButton) return;
    // Stopping the timer on release is what makes the click short; otherwise the menu would open
    // after the finger has gone.
    tmrBtn->stop();
    if (fToolBars.bBtnClick || !fToolBars.ClickedBtn || Events().AnyTouchDrawing())
        return; // the long press opened the menu
    QString name = fToolBars.ClickedBtn->objectName();
    // Both bars share one list of actions: "btnZoomLR" loses its last two letters and is handled
    // as "btnZoom". Sender is still the real button, so the handler reads the right Tag.
    if (name.endsWith(QLatin1String("LR"))) name.chop(2);
    if (name == QLatin1String("btnPaper"))
        btnPaperClick();
    else if (name == QLatin1String("btnFigure"))
        btnFigureClick(Sender);
    else if (name == QLatin1String("btnEraser"))
        btnEraserClick(Sender);
    else if (name == QLatin1String("btnSelect"))
        btnSelectClick(Sender);
    else if (name == QLatin1String("btnZoom"))
        btnZoomClick(Sender);
    else if (name == QLatin1String("btnSwapMode"))
        btnSwapModeClick();
    // btnColor: a short click does nothing.
}

// ---- Arrow buttons and menu placement ---------------------------------------------------------------

void TfrmCanvas::ShowMenuAt(TPopoutMenu* M, int Kind, QPoint BoardPt) {
    M->SetMenuKind(Kind);
    M->PlaceAt(BoardPt);
    M->show();
}

void TfrmCanvas::btnNoteUpClick(TPngImageButton* Sender) {
    if (!Sender || Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    // The Tag must hold a menu kind here, as it does for arrows. The main buttons keep their
    // remembered choice in the Tag, so they must not be sent to this handler.
    m->SetMenuKind(Sender->Tag);
    const QPoint at = Sender->mapTo(this, QPoint(0, 0));
    // The menu opens away from the bar: above the bottom one, below the top one, right of the left
    // one and left of the right one. Beside an upright bar it starts 40 pixels above the arrow.
    if (fToolBars.FToolPosition == fpBottom)
        m->PlaceAt(QPoint(at.x(), pnlTopBottom->y() - m->height()));
    else if (fToolBars.FToolPosition == fpTop)
        m->PlaceAt(QPoint(at.x(), pnlTopBottom->height()));
    else if (fToolBars.FToolPosition == fpLeft)
        m->PlaceAt(QPoint(pnlLeftRight->width(), at.y() - 40));
    else if (fToolBars.FToolPosition == fpRight)
        m->PlaceAt(QPoint(pnlLeftRight->x() - m->width(), at.y() - 40));
    m->show();
}

namespace {
// Left edge of a menu beside the upright bar.
int SideMenuLeft(const TfrmCanvas& B, const TPopoutMenu& M) {
    // On the right the menu's right edge meets the bar: with the bar at 1871 and a menu 200 wide,
    // the left edge is 1671. On the left it begins at the bar's width, since that bar starts at 0.
    return B.ToolPosition() == fpRight ? B.pnlLeftRight->x() - M.width() : B.pnlLeftRight->width();
}
} // namespace

void TfrmCanvas::btnNoteUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    // The notes and colour menus start at the top of the board and the figure menu at a fixed 180,
    // wherever the arrow stands.
    ShowMenuAt(m, mkNotes, QPoint(SideMenuLeft(*this, *m), 0));
}

void TfrmCanvas::btnColorUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    ShowMenuAt(m, mkColors, QPoint(SideMenuLeft(*this, *m), 0));
}

void TfrmCanvas::btnFigureUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    ShowMenuAt(m, mkFigures, QPoint(SideMenuLeft(*this, *m), 180));
}

void TfrmCanvas::btnEraserUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    // The eraser, select and width menus follow their arrow and start 40 pixels above it, so a
    // change in LayoutToolBars moves them too.
    ShowMenuAt(m, mkErasers, QPoint(SideMenuLeft(*this, *m), btnEraserUpLR->mapTo(this, QPoint()).y() - 40));
}

void TfrmCanvas::btnSelUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    ShowMenuAt(m, mkSelect, QPoint(SideMenuLeft(*this, *m), btnSelUpLR->mapTo(this, QPoint()).y() - 40));
}

void TfrmCanvas::btnZoomUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    // The zoom arrow stands further down the column, and its menu starts 110 pixels above it
    // instead of 40.
    ShowMenuAt(m, mkZoom, QPoint(SideMenuLeft(*this, *m), btnZoomUpLR->mapTo(this, QPoint()).y() - 110));
}

void TfrmCanvas::btnPenWidthUpClick(TPngImageButton* Sender) {
    if (!Sender || Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    m->SetMenuKind(mkPenWidths);
    // The flat bars use the place of whichever button was pressed, so the menu lines up with the
    // width button or with its arrow. The upright bar measures from the arrow in both cases and
    // opens at one height.
    const int left = Sender->mapTo(this, QPoint(0, 0)).x();
    if (fToolBars.FToolPosition == fpBottom)
        m->PlaceAt(QPoint(left, pnlTopBottom->y() - m->height()));
    else if (fToolBars.FToolPosition == fpTop)
        m->PlaceAt(QPoint(left, pnlTopBottom->height()));
    else if (fToolBars.FToolPosition == fpLeft || fToolBars.FToolPosition == fpRight)
        m->PlaceAt(QPoint(SideMenuLeft(*this, *m), btnPenWidthUpLR->mapTo(this, QPoint()).y() - 40));
    m->show();
}

// ---- Tool buttons -------------------------------------------------------------------------------------

void TfrmCanvas::btnPenTransClick() {
    // The brush is refused as well as a running stroke, in line with SetEventKind, which switches
    // the highlighter off for it.
    if (Events().AnyTouchDrawing() || fTool.FEventKind == ekBrush) return;
    SetPenTrans(fTool.FPenTrans == ptNormal ? ptLight : ptNormal);
}

void TfrmCanvas::btnSelectClick(TPngImageButton* Sender) {
    if (!Sender || Events().AnyTouchDrawing()) return;
    // Uses the choice that SetSelect left in the Tag: 1 marks objects and 2 moves everything.
    if (Sender->Tag == 1) SetEventKind(ekSelect);
    if (Sender->Tag == 2) SetEventKind(ekMoveAll);
}

void TfrmCanvas::btnZoomClick(TPngImageButton* Sender) {
    if (!Sender) return;
    // Tags 1 and 2 zoom at once, while 3 only picks the zoom-rectangle tool and waits for the user
    // to draw it.
    if (Sender->Tag == 1) SetZoom(1);
    if (Sender->Tag == 2) SetZoom(2);
    if (Sender->Tag == 3) SetEventKind(ekZoomRect);
}

void TfrmCanvas::btnEraserClick(TPngImageButton* Sender) {
    // Repeats the eraser chosen last. With Tag 1 that means erasing everything, after the question
    // if the setting asks for it.
    if (Sender) ChangeEraser(Sender->Tag);
}

void TfrmCanvas::img1Click() {
    pm1->popup(QCursor::pos());
}

void TfrmCanvas::ImageUserClick(int User) {
    // The image lies behind the user's buttons, so a click reaches it only beside them and then
    // closes that user's open menu.
    CloseUserMenu(User);
}

void TfrmCanvas::btnLeftReturnSingleClick() {
    if (fStrokes.MultiUserSlots[0].Active || fStrokes.MultiUserSlots[1].Active) return;
    // mnuMultiUserClick noted this layout on the way in and keeps it when only the number of users
    // changes, so the return leads to the layout used before.
    SetToolPosition(fToolBars.PrevToolPosition);
}

void TfrmCanvas::ChangeUpBtnRes() {
    QString fam;
    // The arrow pictures depend on the bar's side: "b" and "t" for the flat bar, "r" for the left
    // bar and "l" for the right one. Other layouts show neither bar, so their arrows keep the old
    // pictures until a bar returns.
    switch (fToolBars.FToolPosition) {
    case fpBottom:
        fam = "b";
        break;
    case fpTop:
        fam = "t";
        break;
    case fpLeft:
        fam = "r";
        break;
    case fpRight:
        fam = "l";
        break;
    default:
        return;
    }
    const bool side = fToolBars.FToolPosition == fpLeft || fToolBars.FToolPosition == fpRight;
    const std::initializer_list<TPngImageButton*> bar = {btnNoteUp,   btnColorUp, btnPenWidthUp, btnFigureUp,
                                                         btnEraserUp, btnZoomUp,  btnSwapModeUp, btnSelUp};
    const std::initializer_list<TPngImageButton*> sideBar = {btnNoteUpLR,     btnColorUpLR,  btnPenWidthUpLR,
                                                             btnFigureUpLR,   btnEraserUpLR, btnZoomUpLR,
                                                             btnSwapModeUpLR, btnSelUpLR};
    for (TPngImageButton* b : side ? sideBar : bar) {
        // The size from LayoutToolBars is put back after the pictures change, so the arrow keeps
        // its place in the row whatever size the new picture has.
        const QSize keep = b->size();
        SetButtonImages(b, fam, fam + "_DOWN", fam, fam + "_OVER");
        b->setFixedSize(keep);
    }
}

// ---- Hints --------------------------------------------------------------------------------------------

void TfrmCanvas::ApplyButtonHints() {
    // These hints don't depend on a choice, so one key serves both bars. The hints below follow
    // the Tags, which is why setters call this method after changing a Tag.
    const std::pair<std::pair<TPngImageButton*, TPngImageButton*>, int> fixed[] = {
        {{btnWidth, btnWidthLR}, 921}, {{btnPenTrans, btnPenTransLR}, 922},   {{btnPrev, btnPrevLR}, 934},
        {{btnNext, btnNextLR}, 935},   {{btnPaperList, btnPaperListLR}, 937}, {{btnRec, btnRecLR}, 938},
        {{btnStop, btnStopLR}, 940},   {{btnUndo, btnUndoLR}, 975},           {{btnRedo, btnRedoLR}, 976}};
    for (const auto& [pair, key] : fixed) {
        SetHint(pair.first, Hint(key));
        SetHint(pair.second, Hint(key));
    }
    // A Tag outside the listed values leaves the hint as it was.
    for (TPngImageButton* b : {btnSwapMode, btnSwapModeLR}) {
        if (b->Tag == 1) SetHint(b, Hint(951));
        if (b->Tag == 2) SetHint(b, Hint(961));
    }
    // The note button's Tag picks the hint by plain addition: 1 gives 901 and 4 gives 904.
    for (TPngImageButton* b : {btnPaper, btnPaperLR})
        if (b->Tag >= 1 && b->Tag <= 4) SetHint(b, Hint(900 + b->Tag));
    for (TPngImageButton* b : {btnColor, btnColorLR}) {
        // Colours count from 1, so the first has hint 905 and the sixteenth 920.
        if (b->Tag >= 1 && b->Tag <= 16) SetHint(b, Hint(904 + b->Tag));
        if (b->Tag == 17) SetHint(b, Hint(953));
    }
    // The figure hints are not consecutive, so a table maps the choice: 2, the brush, reads entry
    // 1 and gives 959, while 3, the line, gives 924.
    static constexpr int kFigureHints[10] = {923, 959, 924, 925, 926, 927, 928, 929, 930, 977};
    if (btnFigure->Tag >= 1 && btnFigure->Tag <= 10)
        SetHint(btnFigure, Hint(kFigureHints[btnFigure->Tag - 1]));
    if (btnFigureLR->Tag >= 1 && btnFigureLR->Tag <= 9)
        SetHint(btnFigureLR, Hint(kFigureHints[btnFigureLR->Tag - 1]));
    static constexpr int kEraserHints[6] = {931, 932, 933, 972, 973, 974};
    for (TPngImageButton* b : {btnEraser, btnEraserLR})
        if (b->Tag >= 1 && b->Tag <= 6) SetHint(b, Hint(kEraserHints[b->Tag - 1]));
    for (TPngImageButton* b : {btnZoom, btnZoomLR}) {
        // The general hint goes in first and is replaced when the Tag names a choice, so an
        // unknown Tag still leaves a fitting hint.
        SetHint(b, Hint(941));
        if (b->Tag == 1) SetHint(b, Hint(955));
        if (b->Tag == 2) SetHint(b, Hint(956));
        if (b->Tag == 3) SetHint(b, Hint(952));
    }
    for (TPngImageButton* b : {btnSelect, btnSelectLR}) {
        // 936 is the hint for select; move-all, Tag 2, replaces it.
        SetHint(b, Hint(936));
        if (b->Tag == 2) SetHint(b, Hint(960));
    }
}

// ---- Pop-out menu choices ----------------------------------------------------------------------------

void TfrmCanvas::PopoutMenuChosen(int MenuKind, int Tag) {
    // Asked again at the moment of choice, so an entry that can't work here does nothing even if
    // the menu offered it.
    if (!PopoutChoiceAvailable(MenuKind, Tag)) return;
    const int t = Tag;
    const int kind = MenuKind;
    if (kind == mkNotes) {
        // The notes menu mixes two things: entries 1 to 6 load a note of that number, and 7 to 9
        // are commands.
        if (t >= 1 && t <= 6)
            LoadNote(uint32_t(t));
        else if (t == 7)
            DocumentPrint();
        else if (t == 8)
            OpenClipart();
        else if (t == 9)
            LoadImage();
    } else if (kind == mkColors) {
        // Entries count from 1 and the table from 0. A choice outside 1..16 is ignored, which
        // keeps the table read in range.
        if (t >= 1 && t <= 16) SetPenColor(PenColorTable[t - 1]);
    } else if (kind == mkFigures) {
        ChangePenKind(t);
    } else if (kind == mkErasers) {
        ChangeEraser(t);
    } else if (kind == mkZoom) {
        SetZoom(t);
    } else if (kind == mkSelect) {
        SetSelect(t);
    } else if (kind == mkWinMode) {
        if (t == 1 || t == 2) SetWindowMode(t);
    } else if (kind >= mkUserColors && kind < mkUserColors + 4) {
        // Each kind of user menu has four numbers in a row, one per user, so the distance from the
        // first is the user counted from 0. For mkUserColors + 2 it is 2, and SetUserPenColor gets
        // user 3.
        if (t >= 1 && t <= 16) SetUserPenColor(kind - mkUserColors + 1, PenColorTable[t - 1]);
    } else if (kind >= mkUserWidths && kind < mkUserWidths + 4) {
        const int k = kind - mkUserWidths;
        // For this menu the entry number is the width itself. It is stored for the user and then
        // shown on that user's button.
        fUsers.UserPenWidths[k] = t;
        ChangeUserPenWidthRes(btnPenWidthUser[k], t);
    } else if (kind >= mkUserFigures && kind < mkUserFigures + 4) {
        // The kind is passed on together with the button because it also tells which user made the
        // choice.
        ChangeMultiPenKind(btnFigureUser[kind - mkUserFigures], t, kind);
    } else if (kind >= mkUserErasers && kind < mkUserErasers + 4) {
        ChangeMultiUserEraser(btnEraserUser[kind - mkUserErasers], t, kind);
    } else if (kind == mkPenWidths) {
        // The width is stored first, because ChangePenWidthRes takes no argument and reads
        // CurrPenWidth.
        CurrPenWidth = t;
        ChangePenWidthRes();
    }
}

bool TfrmCanvas::PopoutChoiceAvailable(int MenuKind, int) const {
    // Desktop mode lays its tool bar over other programs' windows and reads their pointer
    // input, which only an X11 session allows.
    return MenuKind != mkWinMode || QGuiApplication::platformName() != QLatin1String("wayland");
}

QScrollArea* TfrmCanvas::NoteScrollArea() const {
    return ScrollBox1;
}

void TfrmCanvas::RepaintNoteView() {
    // Does nothing while there is no paint box, so it may be called before one exists.
    if (pb) pb->update();
}
