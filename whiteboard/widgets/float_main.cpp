/*
 * Builds and runs a fixed 185 x 185 window of nine picture buttons around a centre picture, with a
 * popup menu and up to seven palette windows that it opens and carries along. The table kRing
 * drives the construction, the tooltips and the enabling of the buttons, which are found again by
 * object name. A click on a palette button goes through RingClick, which opens the palette and
 * then tells the board which tool to use; the two page buttons call the board directly. Mouse
 * input on the centre picture passes through eventFilter, which tells a held press (menu) from a
 * drag (window move). Each resulting move ends in moveEvent, where the palettes follow and the
 * position is stored.
 */
#include "whiteboard/widgets/float_main.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/event_model.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/ezrgnbtn.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QWindow>

namespace {

// One ring button. Name becomes the object name that LoadHint and UpdatePaletteButtons search for,
// the picture fields are resource names, and Left and Top are in window coordinates. Disabled may
// be null, in which case a greyed copy of the idle picture is made when it is needed.
struct TRingButton {
    const char* Name;
    const char* Idle;
    const char* Down;
    const char* Disabled;
    int Left, Top;
    const char* Palette; // the palette the button opens, or null for the page buttons
    int HintKey;
};

// The order must match the ring array of member pointers in the constructor, which pairs the two
// by index. A row moved here alone would put the wrong button behind a member such as btnNext.
const TRingButton kRing[] = {
    {"btnColor", "f_color", "f_color_down", nullptr, 11, 30, "frmFloatColor", 970},
    {"btnPenMode", "f_mode", "f_mode_down", nullptr, 41, 8, "frmFloatPen", 971},
    {"btnFigure", "f_figure", "f_figure_down", nullptr, 93, 8, "frmFloatFigure", 965},
    {"btnNote", "f_note", "f_note_down", nullptr, 121, 30, "frmFloatNote", 966},
    {"btnNext", "f_next", "f_next_down", "f_next_disable", 129, 80, nullptr, 935},
    {"btnZoom", "f_zoom", "f_zoom_down", "f_zoom_disable", 107, 114, "frmFloatZoom", 967},
    {"btnRec", "f_rec", "f_rec_down", "f_rec_disable", 66, 131, "frmFloatRec", 968},
    {"btnEraser", "f_eraser", "f_eraser_down", nullptr, 22, 113, "frmFloatEraser", 969},
    {"btnPrev", "f_prev", "f_prev_down", "f_prev_disable", 10, 80, nullptr, 934},
};

// The same seven windows that kRing names. A palette listed only in kRing would open but stay
// behind when the bar moves.
const char* const kPalettes[] = {"frmFloatColor", "frmFloatPen", "frmFloatFigure", "frmFloatEraser",
                                 "frmFloatNote",  "frmFloatRec", "frmFloatZoom"};

// Going through 8-bit grey drops colour and alpha; the result is a 24-bit picture with equal red,
// green and blue.
QImage Greyed(const QImage& Idle) {
    return Idle.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB888);
}

} // namespace

// The order of the steps matters: the buttons need their object names before UpdatePaletteButtons
// looks them up, and the menu must exist before its layout direction is set. Tooltips are not set
// here; they wait for a call to LoadHint.
TfrmFloatMain::TfrmFloatMain(TBoardLink* Board, QWidget* Parent)
    : QWidget(Parent, kFloatingToolWindowFlags), fBoard(Board) {
    setObjectName(QStringLiteral("frmFloatMain"));
    setFixedSize(185, 185);
    setFont(QFont(QStringLiteral("Tahoma")));
    FormSpace = 43;

    // Created before the buttons and the centre picture, because later siblings stack above
    // earlier ones.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 185, 185);
    const QImage bg = FindPngResource(QStringLiteral("floatmenu_bg"));
    Image1->setPixmap(QPixmap::fromImage(bg));
    // The corners and everything outside the ring are not part of the window.
    if (!bg.isNull()) setMask(BitmapToRegion(bg));

    BuildMenu();

    TEzRgnBtn** ring[] = {&btnColor, &btnPenMode, &btnFigure, &btnNote, &btnNext,
                          &btnZoom,  &btnRec,     &btnEraser, &btnPrev};
    for (size_t i = 0; i < std::size(kRing); ++i) {
        const TRingButton& r = kRing[i];
        auto* b = new TEzRgnBtn(this);
        b->setObjectName(QLatin1String(r.Name));
        b->SetPaintMode(pmTransparent);
        b->SetPicIdle(FindPngResource(QLatin1String(r.Idle)));
        b->SetPicDown(FindPngResource(QLatin1String(r.Down)));
        if (r.Disabled) b->SetPicDsbld(FindPngResource(QLatin1String(r.Disabled)));
        b->SetPicUp(FindPngResource(QLatin1String(r.Down)));
        b->move(r.Left, r.Top);
        b->SetPaintMode(pmCrop);
        *ring[i] = b;
        if (r.Palette) connect(b, &TEzRgnBtn::OnClick, this, &TfrmFloatMain::RingClick);
    }
    // The page buttons act on release of the left button, and do nothing while a touch is drawing
    // on the board.
    connect(btnPrev, &TEzRgnBtn::OnMouseUp, this, [this](TEzRgnBtn*, Qt::MouseButton B, QPoint) {
        if (B == Qt::LeftButton && !fBoard->Events().AnyTouchDrawing()) fBoard->btnPrevMouseUp();
    });
    connect(btnNext, &TEzRgnBtn::OnMouseUp, this, [this](TEzRgnBtn*, Qt::MouseButton B, QPoint) {
        if (B == Qt::LeftButton && !fBoard->Events().AnyTouchDrawing()) fBoard->btnNextMouseUp();
    });

    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->resize(71, 71);
    // Centred, then one pixel to the right: (185 - 71) / 2 gives 57, so the picture sits at 58,
    // 57.
    imgMain->move((width() - imgMain->width()) / 2 + 1, (height() - imgMain->height()) / 2);
    imgMain->installEventFilter(this);

    // The timer repeats, so tmrBtnTimer has to stop it to get one menu per press.
    tmrBtn.setInterval(300);
    tmrBtn.setSingleShot(false);
    connect(&tmrBtn, &QTimer::timeout, this, &TfrmFloatMain::tmrBtnTimer);
    if (LanguageID == 1025 || LanguageID == 1065) mnuMenu->setLayoutDirection(Qt::RightToLeft);
    UpdatePaletteButtons();
}

void TfrmFloatMain::BuildMenu() {
    // The desktop's own icons where its theme has them, the style's otherwise.
    const std::pair<const char*, QStyle::StandardPixmap> icons[15] = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"image-x-generic", QStyle::SP_FileLinkIcon},
        {"document-save-as", QStyle::SP_DriveFDIcon},
        {"document-print", QStyle::SP_ComputerIcon},
        {"application-exit", QStyle::SP_DialogCloseButton},
        {nullptr, QStyle::SP_CustomBase},
        {nullptr, QStyle::SP_CustomBase},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"applications-accessories", QStyle::SP_ToolBarHorizontalExtensionButton},
        {"view-restore", QStyle::SP_TitleBarNormalButton},
        {"preferences-system", QStyle::SP_FileDialogDetailedView},
        {"document-send", QStyle::SP_ArrowForward},
        {"system-users", QStyle::SP_DirHomeIcon},
        {"preferences-desktop-locale", QStyle::SP_MessageBoxInformation}};
    // The icon table and ImageList1 share their indices, which the item calls below use. Entries 6
    // and 7 have no name and leave empty icons.
    for (size_t i = 0; i < ImageList1.size(); ++i)
        if (icons[i].first)
            ImageList1[i] =
                QIcon::fromTheme(QLatin1String(icons[i].first), style()->standardIcon(icons[i].second));
    mnuMenu = new QMenu(this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    // The object name doubles as the command: triggering mnuNew calls BoardMenuItemClick with
    // "mnuNew", so renaming an item changes what the board receives. An Icon of -1 means no icon.
    auto item = [this](QMenu* Menu, const char* Name, int Key, int Icon = -1) {
        QAction* a = Menu->addAction(LangText("Menu", Key));
        a->setObjectName(QLatin1String(Name));
        if (Icon >= 0) a->setIcon(ImageList1[size_t(Icon)]);
        const QString name = QLatin1String(Name);
        connect(a, &QAction::triggered, this, [this, name] { fBoard->BoardMenuItemClick(name); });
        return a;
    };
    auto submenu = [this](const char* Name, int Key, int Icon) {
        QMenu* m = mnuMenu->addMenu(LangText("Menu", Key));
        m->setObjectName(QLatin1String(Name));
        m->menuAction()->setIcon(ImageList1[size_t(Icon)]);
        return m;
    };
    item(mnuMenu, "mnuNew", 800, 0);
    item(mnuMenu, "mnuOpen", 801, 1);
    item(mnuMenu, "mnuSave", 802, 8);
    item(mnuMenu, "mnuSaveas", 803, 3);
    mnuMenu->addSeparator();
    item(mnuMenu, "mnuSaveNote", 804, 2);
    item(mnuMenu, "mnuPrintNote", 805, 4);
    mnuMenu->addSeparator();
    QMenu* tools = submenu("mnuTools", 806, 9);
    item(tools, "mnuVk", 8062);
    item(tools, "mnuSpotlight", 8061);
    item(tools, "mnuWarpScreen", 8063);
    QMenu* position = submenu("mnuPosition", 807, 10);
    item(position, "mnuLeft", 8071);
    item(position, "mnuRight", 8072);
    item(position, "mnuTop", 8073);
    item(position, "mnuBottom", 8074);
    position->addSeparator();
    // The floating entry only shows where the tools are; it has no action of its own.
    position->addAction(LangText("Menu", 8075))->setObjectName(QStringLiteral("mnuFloating"));
    QMenu* users = submenu("mnuMultiUser", 813, 13);
    item(users, "mnuMultiUser2", 814);
    item(users, "mnuMultiUser3", 815);
    item(users, "mnuMultiUser4", 816);
    mnuMenu->addSeparator();
    item(mnuMenu, "mnuSendFile", 812, 12);
    mnuMenu->addSeparator();
    item(mnuMenu, "mnuConfig", 810, 11);
    submenu("mnuLanguage", 817, 14);
    mnuMenu->addSeparator();
    item(mnuMenu, "mnuClose", 811, 5);
    // The tools follow the board's own items, so a tool the board cannot open yet stays greyed.
    connect(tools, &QMenu::aboutToShow, this, [this, tools] {
        for (QAction* a : tools->actions())
            a->setEnabled(fBoard->BoardMenuItemEnabled(a->objectName()));
    });
}

void TfrmFloatMain::LoadHint() {
    for (const TRingButton& r : kRing)
        if (auto* b = findChild<TEzRgnBtn*>(QLatin1String(r.Name)))
            b->setToolTip(LangText("Hint", r.HintKey));
}

// The result is a snapshot, so a palette created later needs another call before its button works.
// The lookup is used without a null check and relies on the names the constructor gave.
void TfrmFloatMain::UpdatePaletteButtons() {
    for (const TRingButton& r : kRing) {
        if (!r.Palette) continue;
        auto* b = findChild<TEzRgnBtn*>(QLatin1String(r.Name));
        const bool exists = FindToolWindow(QLatin1String(r.Palette)) != nullptr;
        // A palette that is not there yet shows its button greyed and takes no click.
        if (!exists && !r.Disabled) b->SetPicDsbld(Greyed(b->PicIdle()));
        b->SetEnabled(exists);
    }
}

void TfrmFloatMain::tmrBtnTimer() {
    // Stopped first, since popup returns at once and the next tick would open the menu again.
    tmrBtn.stop();
    PopupMenu(QCursor::pos());
}

void TfrmFloatMain::PopupMenu(const QPoint& ScreenPt) {
    mnuMenu->popup(ScreenPt);
}

void TfrmFloatMain::OpenPalette(const char* FormName) {
    QWidget* p = FindToolWindow(QLatin1String(FormName));
    if (!p) return;
    // The palette starts FormSpace pixels left of and above the bar: with the bar at 500, 300 it
    // goes to 457, 257. moveEvent uses the same offset, so the two must agree.
    p->move(x() - FormSpace, y() - FormSpace);
    p->show();
}

// Opens the palette first, then applies the tool remembered in the button's Tag. A missing palette
// does not stop the later steps.
void TfrmFloatMain::RingClick(TEzRgnBtn* Btn) {
    if (fBoard->Events().AnyTouchDrawing()) return;
    if (Btn == btnColor) {
        OpenPalette("frmFloatColor");
    } else if (Btn == btnPenMode) {
        int kind = btnPenMode->Tag;
        if (LanguageID != 1042) {
            const int n = fBoard->CurrNote();
            // Note numbers start at 1, so note 3 reads NoteList[2]. A number out of range gives an
            // empty name, which counts as not plain and forces kind 1.
            const QString file = n >= 1 && n <= NoteList.size() ? NoteList[n - 1] : QString();
            const bool plain = file.startsWith(QLatin1Char('d'), Qt::CaseInsensitive) ||
                               file.startsWith(QLatin1Char('w'), Qt::CaseInsensitive);
            SetToolWindowButtonEnabled(QStringLiteral("frmFloatPen"), QStringLiteral("btnMoveAll"), plain);
            if (!plain) kind = 1;
        }
        OpenPalette("frmFloatPen");
        fBoard->SetSelect(kind);
        // Stored back, so a kind forced to 1 is also what the next click starts from.
        btnPenMode->Tag = kind;
    } else if (Btn == btnFigure) {
        OpenPalette("frmFloatFigure");
        fBoard->ChangePenKind(btnFigure->Tag);
    } else if (Btn == btnNote) {
        OpenPalette("frmFloatNote");
        for (const char* b : {"btnNoteList", "btnLoadImage", "btnOffice"})
            SetToolWindowButtonDown(QStringLiteral("frmFloatNote"), QLatin1String(b), false);
    } else if (Btn == btnRec) {
        OpenPalette("frmFloatRec");
    } else if (Btn == btnZoom) {
        OpenPalette("frmFloatZoom");
        // Only a Tag of 3 is applied again on opening; with other values the click just shows the
        // palette.
        if (btnZoom->Tag == 3) fBoard->SetZoom(3);
    } else if (Btn == btnEraser) {
        OpenPalette("frmFloatEraser");
        fBoard->ChangeEraser(btnEraser->Tag);
    }
    // The palette was shown over the same area, so the bar is brought back in front of it.
    raise();
    activateWindow();
}

// Press, move and release on the centre picture are consumed here. A left press starts the 300 ms
// wait; a drag or a release before it ends cancels the menu.
bool TfrmFloatMain::eventFilter(QObject* Watched, QEvent* E) {
    if (Watched != imgMain) return QWidget::eventFilter(Watched, E);
    switch (E->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(E);
        if (m->button() == Qt::RightButton || (m->buttons() & Qt::RightButton)) {
            PopupMenu(m->globalPosition().toPoint());
        } else if (m->button() == Qt::LeftButton && m->source() == Qt::MouseEventNotSynthesized) {
            DownPos = m->position().toPoint();
            tmrBtn.start();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(E);
        if (fDragging) {
            move(m->globalPosition().toPoint() - fDragOffset);
            return true;
        }
        // The left button must be the only one held, except for moves synthesized from other
        // input. The distance is the sum of both axes: with a limit of 10, a move by 6, 5 drags
        // and one by 4, 3 does not.
        const bool held = m->buttons() == Qt::LeftButton || m->source() != Qt::MouseEventNotSynthesized;
        // Only a move past the platform's drag distance drags: a shaky press still opens the menu.
        if (held &&
            (m->position().toPoint() - DownPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Stopped before the move begins, or the menu would open in the middle of the drag.
            tmrBtn.stop();
            imgMain->releaseMouse();
            QWindow* w = windowHandle();
            if (!(w && w->startSystemMove())) {
                // Without a window manager's move the bar follows the pointer itself.
                fDragging = true;
                // Taken in screen coordinates, as local ones shift with the window. With the bar
                // at 200, 100 and the pointer at 290, 195 the offset is 90, 95, so a pointer at
                // 300, 200 puts the bar at 210, 105. fDragging covers this fallback only; a system
                // move leaves it false.
                fDragOffset = m->globalPosition().toPoint() - pos();
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
            tmrBtn.stop();
            fDragging = false;
        }
        return true;
    default:
        return QWidget::eventFilter(Watched, E);
    }
}

// Both kinds of drag and plain move calls arrive here, so palettes need no other code to follow.
// While FirstShow is true the stored position is left as it was.
void TfrmFloatMain::moveEvent(QMoveEvent* E) {
    QWidget::moveEvent(E);
    // Open palettes move with the bar.
    for (const char* name : kPalettes)
        if (QWidget* p = FindToolWindow(QLatin1String(name))) p->move(x() - FormSpace, y() - FormSpace);
    if (!fBoard->FirstShow()) {
        ConfigInfo.FloatingX = x();
        ConfigInfo.FloatingY = y();
    }
}
