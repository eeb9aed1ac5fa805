// The shell services the board relies on: its message box and the layering of the floating
// main palette around modal dialogs.
#include "whiteboard/core/canvas.h"
#include "whiteboard/shell/floating_windows.h"

#include "whiteboard/core/trace.h"
#include "whiteboard/documents/note_list.h"
#include "whiteboard/shell/language.h"
#include "whiteboard/shell/settings_file.h"

#include "platform/msgbox.h"

#include <QTimer>

namespace {
void SetTopMost(QWidget* w, bool on) {
    if (!w) return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) w->show(); // changing window flags hides a window
}
} // namespace

int TfrmCanvas::DisplayMsg(const QString& Msg, int DlgType, int ButtonType) {
    const bool floating = FToolPosition == fpFloating;
    // The round palette stays on top of everything; it must not cover the box.
    if (floating) SetTopMost(frmFloatMain(), false);
    const int result =
        vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), Msg, DlgType | ButtonType | vx::MB_TOPMOST);
    if (floating) SetTopMost(frmFloatMain(), true);
    return result;
}

void TfrmCanvas::SetFormFloat() {
    if (FToolPosition == fpFloating) SetTopMost(frmFloatMain(), false);
}

void TfrmCanvas::UnSetFormFloat() {
    if (FToolPosition == fpFloating) SetTopMost(frmFloatMain(), true);
    if (FBGScale != 1.0f) SetTopMost(frmNavi(), true);
}

void TfrmCanvas::FormCreate() {
    ReadConfig();
    ChooseLanguage(ConfigInfo.Language);
    FPenColor = PenColorOfIndex(ConfigInfo.PenColor);
}

void TfrmCanvas::FormShow() {
    FirstShow = false;
    FBGScale = 1.0f;
    ResetTouchIndex();
    bMouseDrawing = false;
    // The size the open project is fitted to; a display change rescales from it.
    OldFormWidth = width();
    OldFormHeight = height();
    CreateMemBmp();
    pb->resize(MemBMP.size());
    ConnectDocumentCommands();
    try {
        PrepareNew();
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    UpdateCanvas(false, false);
    // The project named on the command line opens once the board is on screen.
    if (!StartupProject.isEmpty()) QTimer::singleShot(0, this, [this] { LoadDoc(StartupProject); });
    ApplyToolStart();
}

void TfrmCanvas::FormClose() {
    TConfigBoardState state = ConfigBoardStateOf(ConfigInfo);
    if (QWidget* palette = frmFloatMain()) {
        state.FloatingLeft = palette->x();
        state.FloatingTop = palette->y();
    }
    state.GestureChecked = mnuGesture && mnuGesture->isChecked();
    state.ToolPosition = FToolPosition;
    state.PreMultiToolPosition = PrevToolPosition;
    if (!WriteConfig(state)) TraceLine("FormClose: the settings file could not be written");
}
