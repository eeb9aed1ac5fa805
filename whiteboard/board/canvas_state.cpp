// The board window's components (drawing surface, panels, tool buttons, menus, timers) and
// the small widget classes they are made of.
#include "whiteboard/board/canvas.h"

#include "platform/msgbox.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/osk_start.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTouchEvent>

namespace {
// Builds the board window's widget tree and passes Qt's paint, mouse, tablet, touch and scroll
// events on to handlers of TfrmCanvas. Construction runs through CreateComponents, which makes the
// scroll area and drawing surface first, then the panels, then the buttons, menus and timers that
// sit on them or connect to them. The drawing surface and scroll area hold a plain pointer back to
// the board, so they must not outlive it; Qt's parent ownership sees to that. Showing, closing and
// resizing the window go through the event overrides at the end, which decide when FormShow,
// FormCloseQuery and FormClose run.
TfrmCanvas* gMainBoard = nullptr;

} // namespace

// Gives the registered board, or null before one is constructed and after it is destroyed. A
// second board built while the first lives is not registered, and does not take over when the
// first goes away.
TfrmCanvas* frmCanvas() {
    return gMainBoard;
}

// Shared by the erasers of each slot and read afresh at every step: FreeEraserDown stores it as
// the record's PenWidth, while FreeEraserMove uses it for the erased squares. A change in
// mid-stroke therefore leaves one stroke with two sizes.
int32_t CurrEraserSize = 30;

// ---- Small widgets ----------------------------------------------------------------------------

TPaintBox::TPaintBox(TfrmCanvas* board, QWidget* parent) : QWidget(parent), fBoard(board) {
    setObjectName("pb");
    // Qt no longer clears the background before a paint, so pbPaint has to cover the whole
    // rectangle it is given or old pixels stay on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking Qt sends moves only while a button is held; with it pbMouseMove is also
    // called for plain hovering, with no buttons set.
    setMouseTracking(true);
}

void TPaintBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    fBoard->pbPaint(p, e->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    fBoard->pbMouseDown(e->button(), e->modifiers(), e->buttons(), p.x(), p.y());
}

// A move event has no button of its own, so the set of held buttons is passed. The release handler
// does the opposite, because the released button is no longer in that set.
void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    fBoard->pbMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    fBoard->pbMouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

// Qt sends the second press of a quick pair as a double-click event in place of a press. If it
// were not forwarded, pbMouseUp would get a release with no matching down.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click has no effect of its own; the press still counts as a press.
    mousePressEvent(e);
}

// The packet is handed over before the mouse event follows, because BrushDown and BrushMove ask
// TabletPen for waiting packets while they handle a position.
void TPaintBox::tabletEvent(QTabletEvent* e) {
    // The pen moves the pointer like a mouse; only its pressure is taken from the packets.
    fBoard->TabletPen.PushTabletEvent(*e);
    e->ignore(); // let Qt deliver the synthesized mouse event as well
}

TScrollBox::TScrollBox(TfrmCanvas* board, QWidget* parent) : QScrollArea(parent), fBoard(board) {
    setObjectName("ScrollBox1");
    setFrameShape(QFrame::NoFrame);
    // The drawing surface keeps the size it is given. With a resizable widget Qt would stretch it
    // to the viewport and the scroll bars would lose their purpose.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// The board is asked first about a touch. If it takes the event, accepting it and returning true
// keeps Qt from also turning the touch into mouse events; if it declines, the scroll area handles
// the touch as usual.
bool TScrollBox::viewportEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (fBoard->ScrollBoxTouch(static_cast<QTouchEvent*>(e))) {
            e->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(e);
}

// Qt calls this for scrolling by code as well as by the user. The base call comes first because it
// moves the drawing surface, so ScrollBoxScrolled finds the new position.
void TScrollBox::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    fBoard->ScrollBoxScrolled(false);
}

// A plain QWidget paints no background by itself, and without the fill the parent would show
// through the panel.
TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void TPanel::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
}

TImage::TImage(QWidget* parent) : QLabel(parent) {}

// Qt keeps sending the mouse to the widget that was pressed, so the release may lie outside it;
// the rectangle test lets a user cancel by dragging off. A slot must not delete the image
// directly, because the base handler still runs after the signal.
void TImage::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit OnClick(this);
    QLabel::mouseReleaseEvent(e);
}

// ---- The board window ---------------------------------------------------------------------------

TfrmCanvas::TfrmCanvas(QWidget* parent) : QWidget(parent), fEvents(std::make_unique<TEventModel>()) {
    if (!gMainBoard) gMainBoard = this;
    setObjectName("frmCanvas");
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(1024, 768);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);
    fInput.VTouchIndex.fill(-1);
    TabletPen.ServerHandle = this;
    CreateComponents();
}

TfrmCanvas::~TfrmCanvas() {
    StopUpdateCheck();
    // A QPainter has to end before the image it paints on is destroyed, so the slot painters are
    // let go here and not left to the order in which members are destroyed.
    ReleaseSlotPainters();
    // The comparison keeps an unregistered second board from clearing the pointer to the first.
    if (gMainBoard == this) gMainBoard = nullptr;
}

// The parent widget owns the button; fButtons only lists it for ButtonByName. Deleting a single
// button by hand would leave a dangling entry in that list.
TPngImageButton* TfrmCanvas::NewButton(QWidget* parent, const char* name) {
    auto* b = new TPngImageButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    fButtons.push_back(b);
    return b;
}

// Compares exact, case-sensitive object names in order of creation and returns null when none
// fits, so callers must check the result.
TPngImageButton* TfrmCanvas::ButtonByName(const QString& name) const {
    for (TPngImageButton* b : fButtons)
        if (b->objectName() == name) return b;
    return nullptr;
}

void TfrmCanvas::CreateComponents() {
    ScrollBox1 = new TScrollBox(this, this);
    ScrollBox1->setGeometry(rect());
    // Created without a parent because setWidget below takes ownership and places it in the
    // viewport.
    pb = new TPaintBox(this, nullptr);
    pb->resize(size());
    ScrollBox1->setWidget(pb);

    // Parented to the viewport and not to pb, so the panel keeps its place on screen while the
    // note scrolls under it. As it is created after pb, it also lies above it.
    pnlMulti = new TPanel(ScrollBox1->viewport());
    pnlMulti->setObjectName("pnlMulti");
    pnlMulti->hide();
    for (int k = 0; k < 4; ++k) {
        pnlUser[k] = new TPanel(pnlMulti);
        pnlUser[k]->setObjectName(QString("pnlUser%1").arg(k + 1));
        ImageUser[k] = new TImage(pnlUser[k]);
        // The offsets keep the names apart: these become Image3 to Image6, the sub-panel images
        // below become Image8 to Image11, and Image1 and Image2 belong to the tool bars.
        ImageUser[k]->setObjectName(QString("Image%1").arg(k + 3));
        pnlUserSub[k] = new TPanel(pnlUser[k]);
        pnlUserSub[k]->setObjectName(QString("pnlUser%1Sub").arg(k + 1));
        ImageUserSub[k] = new TImage(pnlUserSub[k]);
        ImageUserSub[k]->setObjectName(QString("Image%1").arg(k + 8));
    }
    for (int k = 0; k < 3; ++k) {
        pnlSection[k] = new TPanel(pnlMulti);
        pnlSection[k]->setObjectName(QString("pnlSection%1").arg(k + 1));
        imgUserCursor[k] = new TImage(ScrollBox1->viewport());
        imgUserCursor[k]->setObjectName(QString("imgUser%1Cursor").arg(k + 1));
        // Needs its own hide because its parent is the viewport. The section panels do without
        // one, being inside pnlMulti, which is hidden already.
        imgUserCursor[k]->hide();
    }
    pnlLeftReturnSingle = new TPanel(ScrollBox1->viewport());
    pnlLeftReturnSingle->setObjectName("pnlLeftReturnSingle");
    pnlLeftReturnSingle->hide();
    pnlRightReturnSingle = new TPanel(ScrollBox1->viewport());
    pnlRightReturnSingle->setObjectName("pnlRightReturnSingle");
    pnlRightReturnSingle->hide();

    pnlTopBottom = new TPanel(this);
    pnlTopBottom->setObjectName("pnlTopBottom");
    pnlTopBottom->hide();
    img1 = new TImage(pnlTopBottom);
    img1->setObjectName("img1");
    Image2 = new TImage(pnlTopBottom);
    Image2->setObjectName("Image2");
    pnlLeftRight = new TPanel(this);
    pnlLeftRight->setObjectName("pnlLeftRight");
    pnlLeftRight->hide();
    img2 = new TImage(pnlLeftRight);
    img2->setObjectName("img2");
    Image1 = new TImage(pnlLeftRight);
    Image1->setObjectName("Image1");

    CreateToolButtons();
    CreateMenus();
    // Has to follow CreateMenus, since it connects mnuGesture, which is made there.
    CreateTimers();
    ConnectEditCommands();
    InitTools();
}

void TfrmCanvas::CreateToolButtons() {
// The member's own name becomes the object name, so renaming a member also changes what
// ButtonByName must be asked for.
#define VX_TB(n) n = NewButton(pnlTopBottom, #n)
    VX_TB(btnPaper);
    VX_TB(btnNoteUp);
    VX_TB(btnSwapMode);
    VX_TB(btnSwapModeUp);
    VX_TB(btnColor);
    VX_TB(btnColorUp);
    VX_TB(btnWidth);
    VX_TB(btnPenWidthUp);
    VX_TB(btnPenTrans);
    VX_TB(btnFigure);
    VX_TB(btnFigureUp);
    VX_TB(btnEraser);
    VX_TB(btnEraserUp);
    VX_TB(btnPrev);
    VX_TB(btnNext);
    VX_TB(btnSelect);
    VX_TB(btnSelUp);
    VX_TB(btnZoomUp);
    VX_TB(btnPaperList);
    VX_TB(btnZoom);
    VX_TB(btnUndo);
    VX_TB(btnRedo);
    VX_TB(btnRec);
    VX_TB(btnStop);
    VX_TB(btnViewVideo);
#undef VX_TB
// The same for the vertical bar. The LR ending keeps these names distinct from the horizontal
// bar's, which matters because both sets share one lookup list.
#define VX_LR(n) n = NewButton(pnlLeftRight, #n)
    VX_LR(btnPaperLR);
    VX_LR(btnSwapModeLR);
    VX_LR(btnColorLR);
    VX_LR(btnWidthLR);
    VX_LR(btnPenTransLR);
    VX_LR(btnFigureLR);
    VX_LR(btnEraserLR);
    VX_LR(btnPrevLR);
    VX_LR(btnNextLR);
    VX_LR(btnSelectLR);
    VX_LR(btnPaperListLR);
    VX_LR(btnZoomLR);
    VX_LR(btnUndoLR);
    VX_LR(btnRedoLR);
    VX_LR(btnRecLR);
    VX_LR(btnStopLR);
    VX_LR(btnViewVideoLR);
    VX_LR(btnNoteUpLR);
    VX_LR(btnSwapModeUpLR);
    VX_LR(btnColorUpLR);
    VX_LR(btnPenWidthUpLR);
    VX_LR(btnFigureUpLR);
    VX_LR(btnEraserUpLR);
    VX_LR(btnSelUpLR);
    VX_LR(btnZoomUpLR);
#undef VX_LR
    for (int k = 0; k < 4; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        // The joined byte array is a temporary that lives until the call ends; that is enough,
        // because NewButton copies the characters into a QString.
        btnColorUser[k] = NewButton(pnlUserSub[k], ("btnColorUser" + n).constData());
        btnPenWidthUser[k] = NewButton(pnlUserSub[k], ("btnPenWidthUser" + n).constData());
        btnFigureUser[k] = NewButton(pnlUserSub[k], ("btnFigureUser" + n).constData());
        btnFigureUserUp[k] = NewButton(pnlUserSub[k], ("btnFigureUser" + n + "Up").constData());
        btnEraserUser[k] = NewButton(pnlUserSub[k], ("btnEraserUser" + n).constData());
        // The tag counts users from 1 while the arrays count from 0, so pnlUserSub[0] holds the
        // eraser button with tag 1.
        btnEraserUser[k]->Tag = k + 1;
        btnRectEraserUser[k] = NewButton(pnlUserSub[k], ("btnRectEraserUser" + n).constData());
    }
    btnLeftReturnSingle = NewButton(pnlLeftReturnSingle, "btnLeftReturnSingle");
    btnRightReturnSingle = NewButton(pnlRightReturnSingle, "btnRightReturnSingle");
}

void TfrmCanvas::CreateMenus() {
    // Actions start with an empty caption and are owned by their menu; the object name is what
    // identifies them at this point.
    auto item = [](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName("mnuPopup");
    mnuCut = item(mnuPopup, "mnuCut");
    mnuCopy = item(mnuPopup, "mnuCopy");
    mnuPaste = item(mnuPopup, "mnuPaste");
    mnuDelete = item(mnuPopup, "mnuDelete");
    mnuPopup->addSeparator();
    mnuSelectAll = item(mnuPopup, "mnuSelectAll");
    mnuPopup->addSeparator();
    mnuBtF = item(mnuPopup, "mnuBtF");
    mnuBF = item(mnuPopup, "mnuBF");
    mnuSB = item(mnuPopup, "mnuSB");
    mnuStB = item(mnuPopup, "mnuStB");
    mnuPopup->addSeparator();
    mnuGroup = item(mnuPopup, "mnuGroup");
    mnuUngroup = item(mnuPopup, "mnuUngroup");
    mnuPopup->addSeparator();
    mnuReset = item(mnuPopup, "mnuReset");

    pm1 = new QMenu(this);
    pm1->setObjectName("pm1");
    mnuNew = item(pm1, "mnuNew");
    mnuOpen = item(pm1, "mnuOpen");
    mnuSave = item(pm1, "mnuSave");
    mnuSaveas = item(pm1, "mnuSaveas");
    mnuSaveNote = item(pm1, "mnuSaveNote");
    mnuPrintNote = item(pm1, "mnuPrintNote");
    mnuTools = pm1->addMenu(QString());
    mnuTools->setObjectName("mnuTools");
    mnuVk = item(mnuTools, "mnuVk");
    mnuSpotlight = item(mnuTools, "mnuSpotlight");
    mnuWarpScreen = item(mnuTools, "mnuWarpScreen");
    mnuClock = item(mnuTools, "mnuClock");
    mnuClock->setVisible(false);
    mnuPosition = pm1->addMenu(QString());
    mnuPosition->setObjectName("mnuPosition");
    mnuLeft = item(mnuPosition, "mnuLeft");
    // The number, not the place in the menu, identifies a position: left 3, right 4, top 2, bottom
    // 1, floating 5. Items can be reordered freely as long as each keeps its number.
    mnuLeft->setData(3);
    mnuRight = item(mnuPosition, "mnuRight");
    mnuRight->setData(4);
    mnuTop = item(mnuPosition, "mnuTop");
    mnuTop->setData(2);
    mnuBottom = item(mnuPosition, "mnuBottom");
    mnuBottom->setData(1);
    mnuFloating = item(mnuPosition, "mnuFloating");
    mnuFloating->setData(5);
    mnuMultiUser = pm1->addMenu(QString());
    mnuMultiUser->setObjectName("mnuMultiUser");
    mnuMultiUser2 = item(mnuMultiUser, "mnuMultiUser2");
    mnuMultiUser2->setData(2);
    mnuMultiUser3 = item(mnuMultiUser, "mnuMultiUser3");
    mnuMultiUser3->setData(3);
    mnuMultiUser4 = item(mnuMultiUser, "mnuMultiUser4");
    mnuMultiUser4->setData(4);
    mnuGesture = item(pm1, "mnuGesture");
    mnuGesture->setCheckable(true);
    mnuGesture->setVisible(false);
    mnuSwapMode = item(pm1, "mnuSwapMode");
    mnuSwapMode->setVisible(false);
    mnuSendFile = item(pm1, "mnuSendFile");
    // Hidden but still connected below, so making it visible is all it takes to offer the command.
    mnuSendFile->setVisible(false);
    mnuConfig = item(pm1, "mnuConfig");
    mnuLanguage = pm1->addMenu(QString());
    mnuLanguage->setObjectName("mnuLanguage");
    // The captions are the languages' own names; the Dutch item stands outside the radio group.
    for (QAction* a : CreateLanguageMenu(mnuLanguage))
        mnuLanguageItems.push_back(a);
    pm1->addSeparator();
    mnuClose = item(pm1, "mnuClose");

    // Quit closes through the same path as the window's close (save question, settings).
    connect(mnuClose, &QAction::triggered, this, [this] { close(); });
    // The action is captured by value so that one handler can tell which language was picked. A
    // reference to the loop variable would be dead by the time the item is clicked.
    for (QAction* a : mnuLanguageItems)
        connect(a, &QAction::triggered, this, [this, a] { mnuKORClick(a); });
    connect(mnuSendFile, &QAction::triggered, this, [this] { mnuSendFileClick(); });
    connect(mnuSaveNote, &QAction::triggered, this, [this] { mnuSaveNoteClick(); });
    connect(mnuPrintNote, &QAction::triggered, this, [this] { mnuPrintNoteClick(); });
    connect(mnuConfig, &QAction::triggered, this, [this] { mnuConfigClick(); });
    connect(mnuVk, &QAction::triggered, this, [this] { StartOsk(this, TOskRequest::Asked); });
    connect(mnuSpotlight, &QAction::triggered, this, [this] { mnuSpotlightClick(); });
    connect(mnuWarpScreen, &QAction::triggered, this, [this] { mnuWarpScreenClick(); });
}

// Serves each language item, whatever its name suggests: the chosen action is turned into the
// language value by LanguageMenuChosen. Only the configuration in memory changes here.
void TfrmCanvas::mnuKORClick(QAction* Item) {
    // The new language takes effect at the next start; nothing is reloaded now.
    ConfigInfo.Language = LanguageMenuChosen(Item);
    DisplayMsg(LangText("Config", 318), vx::MB_ICONQUESTION, vx::MB_OK);
}

void TfrmCanvas::CreateTimers() {
    // The timers are created stopped, with intervals in milliseconds. A QTimer repeats until it is
    // stopped, so a one-time use needs an explicit stop.
    auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    tmrBtn = timer("tmrBtn", 300);
    tmrRec = timer("tmrRec", 1000);
    tmrGesture = timer("tmrGesture", 1000);
    tmrGesture2 = timer("tmrGesture2", 300);
    tmrPlayer1 = timer("tmrPlayer1", 1000);
    tmrPlayer2 = timer("tmrPlayer2", 1000);
    connect(tmrGesture, &QTimer::timeout, this, [this] { tmrGestureTimer(); });
    connect(tmrGesture2, &QTimer::timeout, this, [this] { tmrGesture2Timer(); });
    connect(mnuGesture, &QAction::triggered, this, [this] {
        // The item is not checkable by itself: the handler toggles it.
        mnuGesture->setChecked(!mnuGesture->isChecked());
        mnuGestureClick();
    });
}

// Takes the topmost widget at a screen position and climbs its parents until one is recognised. A
// button on pnlTopBottom is no match itself, but its parent gives "TPanel". A panel lying on the
// viewport is found before the viewport, so it is not mistaken for the drawing area. Returns an
// empty string when no known widget is on the way up.
QString TfrmCanvas::WindowClassAt(const QPoint& screenPt) const {
    QWidget* w = QApplication::widgetAt(screenPt);
    for (; w; w = w->parentWidget()) {
        if (w == pb || w == ScrollBox1 || w == ScrollBox1->viewport()) return "TScrollBox";
        if (qobject_cast<const TPanel*>(w)) return "TPanel";
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (cls.startsWith("TfrmMenu")) return cls;
    }
    return {};
}

// Qt sends a show event each time the window reappears, so the flag keeps FormShow to the first
// showing. It is not cleared in this method.
void TfrmCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (fShell.FirstShow) FormShow();
}

// The question comes before FormClose so that a refusal leaves the window open with nothing shut
// down yet.
void TfrmCanvas::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(e);
}

void TfrmCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The pointer test covers a resize that arrives before CreateComponents has run. Only the
    // scroll area follows the window; the drawing surface keeps its size, and the scroll bars make
    // up the difference.
    if (ScrollBox1) ScrollBox1->setGeometry(rect());
}

// Restores the -1 entries the constructor starts with and leaves the rest of fInput untouched.
void TfrmCanvas::ResetTouchIndex() {
    fInput.VTouchIndex.fill(-1);
}
