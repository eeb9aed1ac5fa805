// The board's class states: drawing on its notes or, in desktop mode, hidden behind the desktop
// tool bar that draws over the desktop; the swap button and the desktop styles.
#include "whiteboard/board/canvas.h"

#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Moves the board between note drawing and desktop mode. A click on the swap button ends in
// SetClassState, which stores the new state first and then hides or shows windows to match. Going
// to the desktop, it notes in fShell and fRecording which windows were open, and the ordinary way
// back uses and clears those flags. SetWindowMode sets the button's Tag before it triggers the
// click, because SetClassState reads the desktop style from there.
const QString kDesktopBar = QStringLiteral("frmWinMode");
const QString kPreviewVideo = QStringLiteral("frmPreviewVideo");

// The timer stops before the close because a closed widget can live on in Qt and its timer would
// go on firing. Without a bar this does nothing, so callers need no check.
void CloseDesktopBar() {
    QWidget* bar = FindToolWindow(kDesktopBar);
    if (!bar) return;
    if (auto* t = bar->findChild<QTimer*>(QStringLiteral("tmrTopMost"))) t->stop();
    bar->close();
}

} // namespace

void TfrmCanvas::SetClassState(TClassState Value) {
    fShell.FClassState = Value;
    switch (Value) {
    case csWinMode: {
        if (fZoom.FBGScale != 1.0f) SetZoom(4);
        hide();
        if (QWidget* palette = frmFloatMain()) palette->hide();
        if (QWidget* preview = FindToolWindow(kPreviewVideo); preview && preview->isVisible()) {
            // Only a visible preview sets the flag, so one that was already hidden stays hidden on
            // the return.
            preview->hide();
            fRecording.ViewPreviewVideo = true;
        }
        if (fToolBars.FToolPosition == fpFloating) CloseFloatingPalettes();
        if (fNotes.frmGallery && fNotes.frmGallery->isVisible()) {
            fShell.ReopenGallery = true;
            fNotes.frmGallery->close();
        }
        CloseSpotAndWarp();
        // The desktop tool bar takes the desktop style of the swap button (2 intelligent, any
        // other value the window style) and covers the screen, above every other window.
        const int style = btnSwapMode ? btnSwapMode->Tag : 1;
        fShell.IntelligentDesktopBar = style == 2;
        NewDesktopBar();
        if (QWidget* bar = FindToolWindow(kDesktopBar)) {
            bar->setProperty("Tag", style);
            const QScreen* s = QGuiApplication::primaryScreen();
            const QSize screen = DisplaySize();
            const bool dual = ConfigInfo.UseDual && QGuiApplication::screens().size() > 1 && s;
            // Changing a window flag hides a visible widget in Qt, so show() has to come after it.
            bar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            // With UseDual on and two screens of 1920 side by side the bar is 3840 wide; its
            // height stays that of DisplaySize().
            bar->setGeometry(0, 0, dual ? s->virtualGeometry().width() : screen.width(), screen.height());
            CallToolWindow(kDesktopBar, "FormSetting");
            CallToolWindow(kDesktopBar, "StartKeepOnTop");
            bar->show();
        }
        if (fShell.DriverHandle)
            vx::msg::SendMessage(vx::msg::HWND(fShell.DriverHandle), vx::msg::WM_POINTER_REGISTER,
                                 WindowHandle, fShell.IntelligentDesktopBar ? 1 : 0, 1000);
        break;
    }
    case csNoteDraw:
        // A width of 0 means none was remembered, and then the ordinary return below runs.
        if (fShell.OldFormWidth != 0 && fShell.OldFormWidth != BoardBounds(DisplaySize()).width()) {
            // The display changed while the desktop mode was on: everything is fitted anew.
            CloseDesktopBar();
            show();
            RescaleToDisplay();
            break;
        }
        try {
            if (fZoom.FBGScale != 1.0f) SetZoom(4);
            CloseDesktopBar();
            show();
            if (fToolBars.FToolPosition == fpFloating) {
                if (QWidget* palette = frmFloatMain()) palette->show();
                move(fShell.SavedBoardPlace);
            } else {
                raise();
            }
            if (fShell.ReopenGallery) {
                fShell.ReopenGallery = false;
                if (fNotes.frmGallery) fNotes.frmGallery->show();
            }
            if (fShell.SelCaptured) {
                // A desktop capture left its picture selected for editing.
                SetEventKind(ekSelect);
                TEventModel& m = Events();
                // The last master of slot 0 is taken for the captured picture; an empty slot
                // leaves nothing selected.
                if (TEventMaster* last = m.EMLists[0].Last())
                    m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), last);
                fShell.SelCaptured = false;
            } else {
                ChangePenKind(1);
                btnFigure->Tag = 1;
            }
            // Pending window events are handled before the redraw, so other handlers of the board
            // can run inside this call.
            QCoreApplication::processEvents();
            UpdateCanvas(true, true);
            if (QWidget* preview = FindToolWindow(kPreviewVideo); preview && fRecording.ViewPreviewVideo) {
                preview->show();
                fRecording.ViewPreviewVideo = false;
            }
            if (fShell.DriverHandle)
                vx::msg::SendMessage(vx::msg::HWND(fShell.DriverHandle), vx::msg::WM_POINTER_REGISTER,
                                     WindowHandle, 0, 1000);
        } catch (const std::exception&) {
            // The board is back in note drawing whatever failed on the way.
        }
        break;
    default:
        break; // csNone, csWinDraw and csPPTDraw are only stored
    }
}

void TfrmCanvas::btnSwapModeClick() {
    switch (fShell.FClassState) {
    case csNoteDraw:
        if (fToolBars.FToolPosition == fpFloating) fShell.SavedBoardPlace = pos();
        hide();
        SetClassState(csWinMode);
        break;
    case csWinMode:
        show();
        SetClassState(csNoteDraw);
        break;
    default:
        break;
    }
}

void TfrmCanvas::SetWindowMode(int Kind) {
    // Kind 1 and 2 choose the image set, so 2 gives names such as WINMODEInteligent_Down; another
    // Kind keeps the images and changes only the Tag.
    const char* face = Kind == 1 ? "WinMode" : Kind == 2 ? "WINMODEInteligent" : nullptr;
    for (TPngImageButton* b : {btnSwapMode, btnSwapModeLR}) {
        if (face) {
            const QString n = QLatin1String(face);
            SetButtonImages(b, n, n + QStringLiteral("_Down"), QString(), n + QStringLiteral("_Over"));
        }
        b->Tag = Kind;
    }
    ApplyButtonHints();
    btnSwapModeClick();
}

void TfrmCanvas::btnSwapModeUpLRClick() {
    if (Events().AnyTouchDrawing()) return;
    TPopoutMenu* m = Menu();
    if (!m) return;
    // On the left and right the menu opens beside the side panel: with the panel at x 1800 and a
    // menu 200 wide, the right position gives 1600. Elsewhere the menu keeps its own place.
    QPoint at = m->pos();
    if (fToolBars.FToolPosition == fpLeft)
        at = QPoint(pnlLeftRight->width(), btnSwapModeLR->y());
    else if (fToolBars.FToolPosition == fpRight)
        at = QPoint(pnlLeftRight->x() - m->width(), btnSwapModeLR->y());
    ShowMenuAt(m, 7, at);
}

void TfrmCanvas::CloseSpotAndWarp() {
    // The covers are closed rather than hidden because their Closed signal enables the menu items
    // again.
    for (const char* name : {"frmSpot", "frmWarp"})
        if (QWidget* w = FindToolWindow(QLatin1String(name)); w && w->isVisible()) w->close();
}
