/*
 * Builds and runs the pop-out menu, a floating column of picture buttons for one menu kind.
 * SetMenuKind replaces the buttons, taking their count, pictures and hints from tables by kind,
 * and their order from the side where the tool bar stands. A click sends the kind and the button's
 * tag to the board and hides the menu. While shown, the menu filters the application's events so
 * that a press elsewhere can close it.
 */
#include "whiteboard/widgets/popout_menu.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTouchEvent>

namespace {

constexpr int kBtnW = 40, kBtnH = 36, kTopMargin = 4;

struct MenuFaces {
    QString Normal, Down, Over, Disable;
    // The greyed face of a choice the board cannot make yet (tables with a disabled row only).
    QString Greyed;
};

// The rows of a table are the faces and its columns the buttons, with the normal face in row 0. An
// index outside the columns gives empty names.
template <size_t R, size_t C> MenuFaces FromTable(const TImageNameTable<R, C>& t, int i, int down, int over) {
    if (i < 0 || i >= int(C)) return {};
    MenuFaces f{QString::fromLatin1(t[0][i]),
                QString::fromLatin1(t[down][i]),
                QString::fromLatin1(t[over][i]),
                {},
                {}};
    // Only five-row tables have a disabled row to take the greyed face from.
    if (R == 5) f.Greyed = QString::fromLatin1(t[imgDisable][i]);
    return f;
}

// The pictures of the button with table index i of a menu kind.
MenuFaces FacesOf(int Kind, int i) {
    if (Kind == mkNotes) return FromTable(NoteKindImageNames, i, imgDown, imgOver);
    // Each user kind covers four consecutive values from its base, and all four share the same
    // pictures.
    if (Kind == mkColors || (Kind >= mkUserColors && Kind < mkUserColors + 4)) {
        MenuFaces f = FromTable(ColorImageNames, i, imgDown, imgNormal);
        return f; // the hover picture is the normal one
    }
    if (Kind == mkFigures) return FromTable(FigureImageNames, i, imgDown, imgOver);
    if (Kind == mkErasers) return FromTable(EraserImageNames, i, imgDown, imgOver);
    if (Kind == mkZoom) return FromTable(ZoomImageNames, i, imgDown, imgOver);
    if (Kind == mkSelect) {
        MenuFaces f = FromTable(SelectImageNames, i, imgDown, imgOver);
        // The select buttons carry their own disabled picture, so SetMenuKind does not replace it
        // with the greyed face.
        if (i >= 0 && i < 2) f.Disable = QString::fromLatin1(SelectImageNames[imgDisable][i]);
        return f;
    }
    if (Kind == mkWinMode) return FromTable(WinModeImageNames, i, imgDown, imgOver);
    if ((Kind >= mkUserWidths && Kind < mkUserWidths + 4) || Kind == mkPenWidths)
        return FromTable(PenWidthImageNames, i, img4Down, img4Over);
    if (Kind >= mkUserFigures && Kind < mkUserFigures + 4)
        return FromTable(FigureShortImageNames, i, imgDown, imgOver);
    if (Kind >= mkUserErasers && Kind < mkUserErasers + 4)
        return FromTable(EraserSizeImageNames, i, img4Down, img4Over);
    return {};
}

QString HintText(int Key) {
    return LangText("Hint", Key);
}

} // namespace

// A result of 0 marks an unknown kind, which SetMenuKind relies on. Screen recording shortens only
// the window mode menu, from 2 buttons to 1.
int MenuKindButtonCount(int Kind, bool ScreenRecording) {
    switch (Kind) {
    case mkNotes:
        return 9;
    case mkColors:
        return 16;
    case mkFigures:
        return 10;
    case mkErasers:
        return 3;
    case mkZoom:
        return 7;
    case mkSelect:
        return 2;
    case mkWinMode:
        return ScreenRecording ? 1 : 2;
    case mkPenWidths:
        return 10;
    default:
        break;
    }
    if (Kind >= mkUserColors && Kind < mkUserColors + 4) return 16;
    if (Kind >= mkUserWidths && Kind < mkUserWidths + 4) return 10;
    if (Kind >= mkUserFigures && Kind < mkUserFigures + 4) return 8;
    if (Kind >= mkUserErasers && Kind < mkUserErasers + 4) return 4;
    return 0;
}

TPopoutMenu::TPopoutMenu(TBoardLink* Board, bool UserWindow)
    : QWidget(Board ? Board->BoardWindow() : nullptr,
              kFloatingToolWindowFlags | Qt::WindowDoesNotAcceptFocus),
      fBoard(Board), fUserWindow(UserWindow) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    SetLanguageFont(this);
    // The background label is created before any button, so buttons added later lie above it.
    img1 = new QLabel(this);
    img1->setScaledContents(true);
    const QImage bg = FindPngResource(QStringLiteral("topbottom_bg"));
    if (!bg.isNull()) img1->setPixmap(QPixmap::fromImage(bg));
    resize(kBtnW, kBtnH + 2 * kTopMargin);
}

// A menu destroyed while shown no longer reaches its own hideEvent, so the filter is taken off
// here as well.
TPopoutMenu::~TPopoutMenu() {
    qApp->removeEventFilter(this);
}

void TPopoutMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the background stretched over the whole menu as the button count changes its height.
    img1->setGeometry(rect());
}

// Hints are stored by table index, that is tag - 1, and not by the slot on screen, so they fit
// both button orders.
void TPopoutMenu::FillHints(int Kind) {
    auto fill = [this](std::initializer_list<int> keys) {
        Hints.fill(QString());
        int i = 0;
        for (int k : keys)
            Hints[i++] = HintText(k);
    };
    if (Kind == mkNotes) {
        fill({901, 946, 947, 948, 949, 950, 904, 903, 957});
    } else if (Kind == mkColors || (Kind >= mkUserColors && Kind < mkUserColors + 4)) {
        Hints.fill(QString());
        // The 16 colours use consecutive keys, 905 for the first to 920 for the last.
        for (int i = 0; i < 16; ++i)
            Hints[i] = HintText(905 + i);
        Hints[16] = HintText(953);
    } else if (Kind == mkFigures) {
        fill({923, 959, 924, 925, 926, 927, 928, 929, 930, 977});
    } else if (Kind == mkErasers) {
        fill({931, 932, 933, 972, 973, 974});
    } else if (Kind == mkZoom) {
        fill({955, 956, 952, 942, 943, 944, 945});
    } else if (Kind == mkSelect) {
        fill({936, 960});
    } else if (Kind == mkWinMode) {
        fill({951, 961});
    } else if ((Kind >= mkUserWidths && Kind < mkUserWidths + 4) || Kind == mkPenWidths) {
        Hints.fill(QString());
        // Pen widths need no translated text; their hints are the numbers 1 to 10.
        for (int i = 0; i < 10; ++i)
            Hints[i] = QString::number(i + 1);
    }
    // The user figure and eraser kinds keep whatever an earlier kind left in the list.
}

// The old buttons go before the kind is checked, so an unknown kind leaves an empty menu. The
// board must exist for a known kind, as its recording state and tool position are read.
void TPopoutMenu::SetMenuKind(int Kind) {
    FMenuKind = Kind;
    for (TPngImageButton*& b : Btns) {
        if (!b) continue;
        // A button may be the sender of the click that rebuilds the menu: free it later.
        b->hide();
        b->deleteLater();
        b = nullptr;
    }
    // Asks for the count without screen recording, since this only tests whether the kind exists.
    // Pen widths are refused in a user window.
    const bool known = MenuKindButtonCount(Kind, false) > 0 && !(fUserWindow && Kind == mkPenWidths);
    if (!known) return; // an unknown kind builds nothing
    BtnCount = MenuKindButtonCount(Kind, fBoard->RecState() == rcScreenRecording);
    if (fUserWindow)
        resize(kBtnW, BtnCount * kBtnH);
    else
        FillHints(Kind);

    const TToolPosition pos = fBoard->ToolPosition();
    const bool fromBottom = pos == fpBottom || pos == fpMulti;
    const bool fromTop = pos == fpTop || pos == fpLeft || pos == fpRight;
    if (!fromBottom && !fromTop) return; // floating or no position: no buttons

    for (int slot = 0; slot < BtnCount; ++slot) {
        // Slots run from top to bottom. Opening from the bottom reverses the tags, so the first
        // choice is nearest the tool bar: with 9 buttons, slot 0 gets tag 9 and slot 8 gets tag 1.
        // Otherwise slot 0 gets tag 1.
        const int tag = fromBottom ? BtnCount - slot : slot + 1;
        const int index = tag - 1;
        resize(kBtnW, BtnCount * kBtnH + 2 * kTopMargin);
        auto* b = new TPngImageButton(this);
        b->setObjectName(QStringLiteral("Btn%1").arg(slot));
        b->Tag = tag;
        const MenuFaces f = FacesOf(Kind, index);
        SetButtonImages(b, f.Normal, f.Down, f.Disable, f.Over);
        // Set after the pictures because SetPngNormal fixes a button to the size of its picture,
        // while the column needs equal cells of 40 x 36.
        b->setFixedSize(kBtnW, kBtnH);
        // Slot 2 lies at y = 2 * 36 + 4 = 76.
        b->move(0, slot * kBtnH + kTopMargin);
        b->setToolTip(fUserWindow ? QString() : Hints[index]);
        // A choice whose feature the board does not have yet is shown, but greyed.
        if (!fBoard->PopoutChoiceAvailable(Kind, tag)) {
            // The greyed face only fills in where the kind has no disabled picture; a disabled
            // button with an empty face would draw nothing.
            if (f.Disable.isEmpty()) b->SetPngDisable(FindPngResource(f.Greyed));
            b->SetEnabled(false);
        }
        connect(b, &TPngImageButton::OnClick, this, [this](TPngImageButton* s) { BtnClick(s); });
        b->show();
        Btns[slot] = b;
    }

    if (Kind == mkSelect && LanguageID != 1042) {
        // Expanding the note only makes sense on blackboard and plain notes.
        const int n = fBoard->CurrNote() - 1;
        // CurrNote counts from 1, so note 3 is NoteList[2]. A number outside the list gives an
        // empty name, which matches neither letter and disables the button.
        const QString file = n >= 0 && n < NoteList.size() ? NoteList[n] : QString();
        const bool on =
            file.startsWith(u'd', Qt::CaseInsensitive) || file.startsWith(u'w', Qt::CaseInsensitive);
        for (TPngImageButton* b : Btns)
            if (b && b->Tag == 2) b->SetEnabled(on);
    }
}

// Takes a screen position and compares it with each button's rectangle on screen. Disabled buttons
// are found too; the top and bottom margins give null.
TPngImageButton* TPopoutMenu::ButtonAt(const QPoint& ScreenPt) const {
    for (TPngImageButton* b : Btns) {
        if (!b) continue;
        if (QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(ScreenPt)) return b;
    }
    return nullptr;
}

// BoardPt is relative to the board window, while a top-level window is moved in screen
// coordinates.
void TPopoutMenu::PlaceAt(const QPoint& BoardPt) {
    move(fBoard->BoardWindow()->mapToGlobal(BoardPt));
}

void TPopoutMenu::BtnClick(TPngImageButton* Btn) {
    if (!Btn) return;
    // The board may rebuild this menu during the call; Btn stays valid because SetMenuKind frees
    // old buttons with deleteLater.
    fBoard->PopoutMenuChosen(FMenuKind, Btn->Tag);
    hide();
}

bool TPopoutMenu::KeepsOpen() const {
    // While the board is being torn down it is no longer a board (its own part is gone, so the
    // cast fails): nothing closes then.
    const auto* board = dynamic_cast<const TBoardLink*>(parentWidget());
    return !board || board->ToolPosition() == fpMulti;
}

void TPopoutMenu::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The filter sees every event of the application, so it is installed only while the menu is
    // shown and removed in hideEvent.
    qApp->installEventFilter(this);
}

void TPopoutMenu::hideEvent(QHideEvent* e) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(e);
}

void TPopoutMenu::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !KeepsOpen()) hide();
    QWidget::changeEvent(e);
}

bool TPopoutMenu::eventFilter(QObject* watched, QEvent* e) {
    // The window takes no keyboard focus (the board keeps it); a press anywhere else stands for
    // the focus moving away, which closes the menu outside the extra-user layout.
    QPoint global;
    // Qt passes a press to the native window object before the widget. Looking at widgets only
    // skips that first delivery.
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType())
        global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    else if (e->type() == QEvent::TouchBegin && watched->isWidgetType() &&
             !static_cast<QTouchEvent*>(e)->points().isEmpty())
        global = static_cast<QTouchEvent*>(e)->points().first().globalPosition().toPoint();
    else
        return false;
    // A press within the menu's frame leaves it open, so its buttons still receive their clicks.
    if (isVisible() && !KeepsOpen() && !frameGeometry().contains(global)) hide();
    // The press is never swallowed: whatever lies under it reacts as usual, even when it closed
    // the menu.
    return false;
}
