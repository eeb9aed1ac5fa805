// The shell services the board relies on: its message box and the layering of the floating
// main palette around modal dialogs.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"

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
    const bool floating = fToolBars.FToolPosition == fpFloating;
    // The round palette stays on top of everything; it must not cover the box.
    if (floating) SetTopMost(frmFloatMain(), false);
    const int result =
        vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), Msg, DlgType | ButtonType | vx::MB_TOPMOST);
    if (floating) SetTopMost(frmFloatMain(), true);
    return result;
}

void TfrmCanvas::SetFormFloat() {
    if (fToolBars.FToolPosition == fpFloating) SetTopMost(frmFloatMain(), false);
}

void TfrmCanvas::UnSetFormFloat() {
    if (fToolBars.FToolPosition == fpFloating) SetTopMost(frmFloatMain(), true);
    if (fZoom.FBGScale != 1.0f) SetTopMost(frmNavi(), true);
}

void TfrmCanvas::FormCreate() {
    ReadConfig();
    ChooseLanguage(ConfigInfo.Language);
    fTool.FPenColor = PenColorOfIndex(ConfigInfo.PenColor);
}

void TfrmCanvas::FormShow() {
    fShell.FirstShow = false;
    fZoom.FBGScale = 1.0f;
    ResetTouchIndex();
    fInput.bMouseDrawing = false;
    // The size the open project is fitted to; a display change rescales from it.
    fShell.OldFormWidth = width();
    fShell.OldFormHeight = height();
    CreateMemBmp();
    pb->resize(MemBMP.size());
    ApplyMenuCaptions();
    ConnectDocumentCommands();
    try {
        PrepareNew();
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    UpdateCanvas(false, false);
    SwitchDefaultPrinter();
    // The project named on the command line opens once the board is on screen.
    if (!StartupProject.isEmpty()) QTimer::singleShot(0, this, [this] { LoadDoc(StartupProject); });
    ApplyToolStart();
    PrepareRecordingFeature();
}

void TfrmCanvas::FormClose() {
    TConfigBoardState state = ConfigBoardStateOf(ConfigInfo);
    if (QWidget* palette = frmFloatMain()) {
        state.FloatingLeft = palette->x();
        state.FloatingTop = palette->y();
    }
    state.GestureChecked = mnuGesture && mnuGesture->isChecked();
    state.ToolPosition = fToolBars.FToolPosition;
    state.PreMultiToolPosition = fToolBars.PrevToolPosition;
    if (!WriteConfig(state)) TraceLine("FormClose: the settings file could not be written");
    RestorePrevDefaultPrinter();
    // The document was saved or given up by the close question: its work folders go.
    RemoveWorkFolders();
}

bool TfrmCanvas::FormCloseQuery() {
    // A running lesson is saved or given up first, as the teacher says.
    if (!RecordingCloseQuery()) return false;
    // A modified document is offered for saving; Cancel keeps the board open.
    if (DocState.Modified) return ConfirmSave(true);
    return true;
}

void TfrmCanvas::ApplyMenuCaptions() {
    struct Caption {
        QAction* item;
        const char* section;
        int key;
    };
    const Caption captions[] = {
        {mnuNew, "Menu", 800},
        {mnuOpen, "Menu", 801},
        {mnuSave, "Menu", 802},
        {mnuSaveas, "Menu", 803},
        {mnuSaveNote, "Menu", 804},
        {mnuPrintNote, "Menu", 805},
        {mnuTools->menuAction(), "Menu", 806},
        {mnuSpotlight, "Menu", 8061},
        {mnuVk, "Menu", 8062},
        {mnuWarpScreen, "Menu", 8063},
        {mnuPosition->menuAction(), "Menu", 807},
        {mnuLeft, "Menu", 8071},
        {mnuRight, "Menu", 8072},
        {mnuTop, "Menu", 8073},
        {mnuBottom, "Menu", 8074},
        {mnuFloating, "Menu", 8075},
        {mnuSwapMode, "Menu", 808},
        {mnuConfig, "Menu", 810},
        {mnuClose, "Menu", 811},
        {mnuSendFile, "Menu", 812},
        {mnuMultiUser->menuAction(), "Menu", 813},
        {mnuMultiUser2, "Menu", 814},
        {mnuMultiUser3, "Menu", 815},
        {mnuMultiUser4, "Menu", 816},
        {mnuLanguage->menuAction(), "Menu", 817},
        {mnuGesture, "Menu", 818},
        {mnuCut, "Popup", 1300},
        {mnuCopy, "Popup", 1301},
        {mnuPaste, "Popup", 1302},
        {mnuDelete, "Popup", 1303},
        {mnuSelectAll, "Popup", 1304},
        {mnuReset, "Popup", 1309},
        {mnuBtF, "Popup", 1310},
        {mnuStB, "Popup", 1311},
        {mnuBF, "Popup", 1312},
        {mnuSB, "Popup", 1313},
        {mnuGroup, "Popup", 1314},
        {mnuUngroup, "Popup", 1315},
    };
    for (const Caption& c : captions)
        if (c.item) c.item->setText(LangText(c.section, c.key));
    if (mnuSendFile) mnuSendFile->setVisible(true);
}

void TfrmCanvas::SetClassState(TClassState Value) {
    fShell.FClassState = Value;
    // The desktop tool bar takes the desktop style chosen on the swap button when desktop mode
    // begins (2: the intelligent style, anything else the window style).
    if (Value == csWinMode) fShell.IntelligentDesktopBar = btnSwapMode && btnSwapMode->Tag == 2;
}
