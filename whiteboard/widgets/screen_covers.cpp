/*
 * Covers the screen in grey, either with a movable hole (TfrmSpot) or as a curtain resized from
 * its edges (TfrmWarp). Both share TScreenCover, which supplies two pairs of buttons, the opacity
 * menu and the Closed signal sent when the cover is hidden. The spotlight turns SpotR into a
 * window mask, so each change of the hole has to go through ApplyHole. The curtain lays out its
 * handles in resizeEvent and corrects its own geometry through Snap after each move or resize.
 * Moving the pointer over either cover closes the palettes of a floating tool bar.
 */
#include "whiteboard/widgets/screen_covers.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <functional>

namespace {

const char* const kPalettes[] = {"frmFloatColor", "frmFloatPen",    "frmFloatNote", "frmFloatEraser",
                                 "frmFloatRec",   "frmFloatFigure", "frmFloatZoom"};

const QColor kGrey(128, 128, 128);

// Falls back to 1024 x 768 when there is no primary screen, so that the callers can always
// calculate.
QSize ScreenSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

} // namespace

// In a 1920 x 1080 window a size of 250 gives left 835 and top 415. A spot larger than the window
// gets negative coordinates and sticks out evenly.
QRect CentredSpot(QSize WindowSize, int Size) {
    const int left = (WindowSize.width() - Size) / 2, top = (WindowSize.height() - Size) / 2;
    return QRect(left, top, Size, Size);
}

// Keeps the curtain big enough to grab and partly on the screen. A result passed in again comes
// back unchanged, which lets Snap stop once the geometry is right.
QRect SnapCurtain(QRect Bounds, QSize Screen, TToolPosition Pos, int BottomBarHeight) {
    QRect r = Bounds;
    // Sides of 70 or less become 71, because the top and left handles of TfrmWarp respond only
    // above 70.
    if (r.width() <= 70) r.setWidth(71);
    if (r.height() <= 70) r.setHeight(71);
    // On a screen 1920 wide, a left edge at 1850 or beyond goes to 1851, leaving 69 columns in
    // view. There is no such limit towards the left.
    if (r.left() >= Screen.width() - 70) r.moveLeft(Screen.width() - 69);
    if (Pos == fpBottom) {
        // A tool bar at the bottom takes its height off the limit: with 1080 rows and a bar of 60,
        // a top edge at 950 or lower on the screen goes to 951. Tool positions not named here
        // leave the top edge alone.
        if (r.top() >= Screen.height() - BottomBarHeight - 70)
            r.moveTop(Screen.height() - BottomBarHeight - 69);
    } else if (Pos == fpTop || Pos == fpFloating) {
        if (r.top() >= Screen.height() - 70) r.moveTop(Screen.height() - 69);
    }
    return r;
}

// ---- Common part ------------------------------------------------------------------------------

TScreenCover::TScreenCover(TBoardLink* Board, const char* FormName)
    : QWidget(Board ? Board->BoardWindow() : nullptr, kFloatingToolWindowFlags), fBoard(Board) {
    setObjectName(QLatin1String(FormName));
    // Closing only hides the cover, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGrey);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Makes a 25 x 25 button whose normal, pressed and hover pictures share one base name.
    auto button = [this](const char* Name, const char* Face) {
        auto* b = new TPngImageButton(this);
        b->setObjectName(QLatin1String(Name));
        const QString face = QLatin1String(Face);
        SetButtonImages(b, face, face + QLatin1String("_down"), QString(), face + QLatin1String("_over"));
        b->setFixedSize(25, 25);
        return b;
    };
    btnProp = button("btnProp", "frm_prop");
    btnClose = button("btnClose", "frm_close");
    btnProp1 = button("btnProp1", "frm_prop");
    btnClose1 = button("btnClose1", "frm_close");
    btnProp1->hide();
    btnClose1->hide();
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    fAlphaGroup = new QActionGroup(this);
    auto alpha = [this](const char* Name, int Value) {
        QAction* a = mnuPopup->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        fAlphaGroup->addAction(a);
        // triggered comes only from a user's choice, so the setChecked call below marks the first
        // entry without calling SetAlpha.
        connect(a, &QAction::triggered, this, [this, Value] { SetAlpha(Value); });
        return a;
    };
    mnu0p = alpha("mnu0p", 255);
    mnu10p = alpha("mnu10p", 225);
    mnu20p = alpha("mnu20p", 200);
    mnu30p = alpha("mnu30p", 175);
    mnu0p->setChecked(true);
    for (TPngImageButton* b : {btnProp, btnProp1})
        connect(b, &TPngImageButton::OnClick, this, [this](TPngImageButton* Btn) {
            // Opens the menu directly under whichever of the two buttons was clicked.
            mnuPopup->popup(mapToGlobal(QPoint(Btn->x(), Btn->y() + Btn->height())));
        });
    for (TPngImageButton* b : {btnClose, btnClose1})
        connect(b, &TPngImageButton::OnClick, this, [this] { close(); });
}

// Value runs from 0 to 255 and is scaled to Qt's 0 to 1: 200 gives about 0.78.
void TScreenCover::SetAlpha(int Value) {
    fAlpha = Value;
    setWindowOpacity(Value / 255.0);
}

// With Placed false btnClose stays where it is, and the others still line up with its height. For
// CloseLeft 200 and Prop1Left 300 the buttons stand at x 173 and 200, then 300 and 328, all at y
// 25.
void TScreenCover::PlaceButtons(bool Placed, int CloseLeft, int Prop1Left) {
    if (Placed) btnClose->move(CloseLeft, btnClose->height());
    btnProp->move(btnClose->x() - 27, btnClose->y());
    btnProp1->move(Prop1Left, btnClose->y());
    btnClose1->move(btnProp1->x() + btnProp1->width() + 3, btnClose->y());
    btnProp1->show();
    btnClose1->show();
}

// Acts only while the tool bar floats; without a board there is nothing to ask, and it returns.
void TScreenCover::ClosePalettes() {
    if (!fBoard || fBoard->ToolPosition() != fpFloating) return;
    for (const char* p : kPalettes)
        HideToolWindow(QLatin1String(p));
}

void TScreenCover::showEvent(QShowEvent* E) {
    QWidget::showEvent(E);
    fClosedSent = false;
}

void TScreenCover::hideEvent(QHideEvent* E) {
    QWidget::hideEvent(E);
    // Closing and hiding both end the cover; the board hears it once per showing.
    if (!fClosedSent) {
        // Set before the signal goes out, so a receiver that hides the cover again cannot cause a
        // second one. showEvent rearms it.
        fClosedSent = true;
        emit Closed();
    }
}

// ---- Spotlight --------------------------------------------------------------------------------

TfrmSpot::TfrmSpot(TBoardLink* Board) : TScreenCover(Board, "frmSpot") {
    btnProp->move(8, 8);
    btnClose->move(39, 8);
    btnProp1->move(240, 72);
    btnClose1->move(271, 72);
    // The open palettes of the round tool bar close as soon as the pointer passes over the grey,
    // not only while the hole is dragged.
    setMouseTracking(true);
    // The handler stops the timer itself, so each start leads to one reset of the hole after half
    // a second.
    Timer1.setInterval(500);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        ResetSpot();
        Timer1.stop();
    });
    mnuPopup->addSeparator();
    // Adds checkable entries that exclude one another, and stores each action through the pointer
    // to its member. Shape and size get a group each, so choosing one leaves the other's mark
    // alone.
    auto group = [this](std::initializer_list<std::pair<QAction**, const char*>> Items) {
        auto* g = new QActionGroup(this);
        for (auto [slot, name] : Items) {
            *slot = mnuPopup->addAction(QString());
            (*slot)->setObjectName(QLatin1String(name));
            (*slot)->setCheckable(true);
            g->addAction(*slot);
        }
    };
    group({{&mnuCircle, "mnuCircle"}, {&mnuSquare, "mnuSquare"}});
    mnuPopup->addSeparator();
    group({{&mnuSmall, "mnuSmall"}, {&mnuMid, "mnuMid"}, {&mnuLarge, "mnuLarge"}});
    mnuCircle->setChecked(true);
    mnuMid->setChecked(true);
    // Set is copied into the connection, as it must outlive the constructor. The reset after it
    // means that choosing a shape or size also brings the hole back to the centre.
    auto pick = [this](QAction* A, std::function<void()> Set) {
        connect(A, &QAction::triggered, this, [this, Set] {
            Set();
            ResetSpot();
        });
    };
    pick(mnuCircle, [this] { bCircle = true; });
    pick(mnuSquare, [this] { bCircle = false; });
    pick(mnuSmall, [this] { SpotSize = 100; });
    pick(mnuMid, [this] { SpotSize = 250; });
    pick(mnuLarge, [this] { SpotSize = 400; });
    // Gives both rectangles a valid start only; the mask is first cut in FormShow, when the window
    // has its size for showing.
    SpotR = R1 = CentredSpot(size(), SpotSize);
}

void TfrmSpot::FormShow() {
    SetLanguageFont(this);
    const std::pair<QAction*, int> captions[] = {{mnuCircle, 1200}, {mnuSquare, 1201}, {mnuSmall, 1202},
                                                 {mnuMid, 1203},    {mnuLarge, 1204},  {mnu0p, 1205},
                                                 {mnu10p, 1206},    {mnu20p, 1207},    {mnu30p, 1208}};
    for (auto [a, key] : captions)
        a->setText(LangText("Spot", key));
    // Every showing starts with a 250-pixel circle; the check marks stay as the teacher left them.
    bCircle = true;
    SpotSize = 250;
    ResetSpot();
}

void TfrmSpot::showEvent(QShowEvent* E) {
    // The base class goes first, so that Closed is armed again before the hole is set up.
    TScreenCover::showEvent(E);
    FormShow();
}

// Centres the hole for the window's present size, dropping any drag offset, and makes it visible.
void TfrmSpot::ResetSpot() {
    SpotR = R1 = CentredSpot(size(), SpotSize);
    ApplyHole();
}

void TfrmSpot::ApplyHole() {
    // The hole is not part of the window: the board shows through it and takes its clicks.
    const QRegion hole(SpotR, bCircle ? QRegion::Ellipse : QRegion::Rectangle);
    // The mask is built anew from the full window each time, so no earlier hole remains after a
    // move.
    setMask(QRegion(rect()) - hole);
    update();
}

void TfrmSpot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kGrey);
}

void TfrmSpot::mousePressEvent(QMouseEvent* E) {
    if (E->button() != Qt::LeftButton) return;
    bDown = true;
    OldX = E->position().toPoint().x();
    OldY = E->position().toPoint().y();
    // R1 keeps the hole as it was at the press. Presses inside the hole do not arrive here, so it
    // is dragged by the grey around it.
    R1 = SpotR;
}

void TfrmSpot::mouseMoveEvent(QMouseEvent* E) {
    ClosePalettes();
    if (!bDown) return;
    const QPoint p = E->position().toPoint();
    // The whole distance since the press is added to R1, not step by step to SpotR: from (900,
    // 500) to (930, 480) the hole lies 30 right of and 20 above its start.
    SpotR = R1.translated(p.x() - OldX, p.y() - OldY);
    ApplyHole();
}

void TfrmSpot::mouseReleaseEvent(QMouseEvent* E) {
    if (E->button() == Qt::LeftButton) bDown = false;
    for (TPngImageButton* b : {btnProp, btnClose, btnProp1, btnClose1})
        b->update();
}

// ---- Curtain ----------------------------------------------------------------------------------

TfrmWarp::TfrmWarp(TBoardLink* Board) : TScreenCover(Board, "frmWarp") {
    SetLanguageFont(this);
    btnProp->move(144, 72);
    btnClose->move(175, 72);
    btnProp1->move(248, 88);
    btnClose1->move(279, 88);
    const char* captions[] = {"0%", "10%", "20%", "30%"};
    QAction* items[] = {mnu0p, mnu10p, mnu20p, mnu30p};
    for (int i = 0; i < 4; ++i)
        items[i]->setText(QLatin1String(captions[i]));
    auto handle = [this](const char* Name, Qt::CursorShape Cursor) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(Name));
        l->setStyleSheet(QStringLiteral("background-color: rgb(160, 160, 160);"));
        l->setCursor(Cursor);
        // The handles cover the window's edges, so their mouse events have to be caught by
        // eventFilter.
        l->installEventFilter(this);
        return l;
    };
    Image1 = handle("Image1", Qt::SizeVerCursor);
    Image2 = handle("Image2", Qt::SizeVerCursor);
    Image3 = handle("Image3", Qt::SizeHorCursor);
    Image4 = handle("Image4", Qt::SizeHorCursor);
    setMouseTracking(true);
}

// setGeometry raises move and resize events that call Snap again; fSnapping makes those calls
// return at once. Without a board only the minimum size and the right-hand limit apply.
void TfrmWarp::Snap() {
    if (fSnapping) return;
    const int bar = fBoard ? fBoard->BottomBarHeight() : 0;
    const QRect r = SnapCurtain(geometry(), ScreenSize(), fBoard ? fBoard->ToolPosition() : fpNone, bar);
    if (r == geometry()) return;
    fSnapping = true;
    setGeometry(r);
    fSnapping = false;
}

void TfrmWarp::resizeEvent(QResizeEvent* E) {
    QWidget::resizeEvent(E);
    // The upper pair follows the right edge; the handles line the four edges.
    btnClose->move(width() - 2 * btnClose->width(), btnClose->y());
    // At a width of 800 btnClose stands at 750 and btnProp at 723, two pixels apart.
    btnProp->move(btnClose->x() - 27, btnProp->y());
    Image1->setGeometry(0, 0, width(), 13);
    Image2->setGeometry(0, height() - 13, width(), 13);
    // The side handles leave out 13 pixels at both ends, so the corners belong to the top and
    // bottom handles.
    Image3->setGeometry(0, 13, 13, height() - 26);
    Image4->setGeometry(width() - 13, 13, 13, height() - 26);
    // The handles were created later and would otherwise lie over the buttons where they meet.
    for (TPngImageButton* b : {btnProp, btnClose, btnProp1, btnClose1})
        b->raise();
    // Comes last because it may resize the window again; that nested event repeats the layout for
    // the final size.
    Snap();
}

void TfrmWarp::moveEvent(QMoveEvent* E) {
    QWidget::moveEvent(E);
    Snap();
}

void TfrmWarp::mouseMoveEvent(QMouseEvent* E) {
    ClosePalettes();
    QWidget::mouseMoveEvent(E);
}

bool TfrmWarp::eventFilter(QObject* Watched, QEvent* E) {
    const bool press = E->type() == QEvent::MouseButtonPress;
    auto edge = [this](Qt::Edges Edges) {
        // The window manager sizes the window from that edge while the button is held.
        if (QWindow* w = windowHandle()) w->startSystemResize(Edges);
    };
    if (Watched == Image1 && press) {
        if (height() > 70) edge(Qt::TopEdge);
        return true;
    }
    if (Watched == Image3 && press) {
        if (width() > 70) edge(Qt::LeftEdge);
        return true;
    }
    if (Watched == Image4 && press) {
        edge(Qt::RightEdge);
        return true;
    }
    // The bottom edge is sized here by hand from press to release, not by the window manager.
    if (Watched == Image2) {
        if (press) {
            down = true;
            return true;
        }
        if (E->type() == QEvent::MouseMove) {
            ClosePalettes();
            // The global position is used because the handle moves along with the edge. With the
            // curtain's top at 100 and the pointer at 460 the height becomes 360; at 120 it would
            // be 20, which Snap raises to 71.
            if (down) resize(width(), int(static_cast<QMouseEvent*>(E)->globalPosition().y()) - y());
            return true;
        }
        if (E->type() == QEvent::MouseButtonRelease) {
            down = false;
            return true;
        }
    }
    if (E->type() == QEvent::MouseMove) ClosePalettes();
    return QWidget::eventFilter(Watched, E);
}
