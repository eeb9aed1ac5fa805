// The board window's life cycle: its creation, the first showing that starts the program's
// services in a fixed order, the close question and the close that tears them down again; and
// the message box with the layering of the floating main palette around modal dialogs.
#include "whiteboard/board/canvas.h"
#include "whiteboard/media/capture_devices.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/pending_updater.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/splash_window.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <ctime>

namespace {

// The program's look with its own hint pause: a tool button's hint comes 300 ms after the pointer
// rests on it, soon enough for a teacher looking for a tool in front of the class.
constexpr int kHintPause = 300;

class THintPauseStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_ToolTip_WakeUpDelay) return kHintPause;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

void SetHintPause() {
    if (dynamic_cast<THintPauseStyle*>(QApplication::style())) return;
    QApplication::setStyle(new THintPauseStyle(QApplication::style()->name()));
}

void SetTopMost(QWidget* w, bool on) {
    if (!w) return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) w->show(); // changing window flags hides a window
}

// One step of the start or the close, for the developer's trace (and the tests that check the
// order of the steps).
void Step(const char* Name) {
    TraceLine(QStringLiteral("shell: ") + QLatin1String(Name));
}

} // namespace

// ---- Message box and layering -------------------------------------------------------------------

int TfrmCanvas::DisplayMsg(const QString& Msg, int DlgType, int ButtonType) {
    const bool floating = fToolBars.FToolPosition == fpFloating;
    // The round palette stays on top of everything; it must not cover the box.
    if (floating) SetTopMost(frmFloatMain(), false);
    int result = 0;
    try {
        result = vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), Msg,
                                    DlgType | ButtonType | vx::MB_TOPMOST);
    } catch (...) {
        if (floating) SetTopMost(frmFloatMain(), true);
        throw;
    }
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

// ---- Creation -------------------------------------------------------------------------------------

void TfrmCanvas::FormCreate() {
    std::srand(unsigned(std::time(nullptr)));
    ReadConfig();
    ChooseLanguage(ConfigInfo.Language);
    setWindowTitle(QStringLiteral("Scribora"));
    fShell.FirstShow = true;
    fShell.CloseForUpdate = false;
    SetHintPause();
    tmrGesture->setInterval(200);
    fTool.FPenColor = PenColorOfIndex(ConfigInfo.PenColor);
    LoadPngResource(img1, QStringLiteral("Logo1"));
    LoadPngResource(img2, QStringLiteral("Logo2"));
    ConnectSystemNotices();
}

// ---- First showing --------------------------------------------------------------------------------

QRect TfrmCanvas::BoardBounds(QSize Screen) const {
    const QScreen* s = QGuiApplication::primaryScreen();
    const bool dual = ConfigInfo.UseDual && QGuiApplication::screens().size() > 1 && s;
    return QRect(0, 0, dual ? s->virtualGeometry().width() : Screen.width(), Screen.height());
}

QSize TfrmCanvas::DisplaySize() const {
    if (fShell.DisplaySize.isValid()) return fShell.DisplaySize;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : size();
}

void TfrmCanvas::FormShow() {
    if (!fShell.FirstShow) return;
    QPointer<TfrmSplash> splash;
    try {
        Step("default printer");
        SwitchDefaultPrinter();
        Step("task bar");
        QueryTaskBarPos();
        fZoom.FBGScale = 1.0f;
        ResetTouchIndex();
        fInput.bMouseDrawing = false;
        // The lesson player's start gives these their work; until then they do not run.
        tmrPlayer1->stop();
        tmrPlayer2->stop();
        Step("language font");
        SetLanguageFont(this);
        Step("cursors");
        LoadBoardCursors();
        Step("menu captions");
        ApplyMenuCaptions();
        ApplyButtonHints();
        Step("capture devices");
        EnumCaptureDevices();
        Step("splash");
        splash = new TfrmSplash;
        splash->show();
        QCoreApplication::processEvents();
        Step("floating windows");
        CreateFloatingWindows();
        // The floating palettes are windows of their own, found by name once they exist; the
        // board only brings their menus in line here.
        SetToolWindowItemChecked(QStringLiteral("frmFloatMain"), QStringLiteral("mnuGesture"),
                                 ConfigInfo.GestureMode);
        SetToolWindowItemVisible(QStringLiteral("frmFloatMain"), QStringLiteral("mnuLanguage"), false);
        mnuGesture->setChecked(false);
        mnuLanguage->menuAction()->setVisible(false);
        Step("faces");
        LoadPngResource(Image2, QStringLiteral("topbottom_bg"));
        for (TImage* img : ImageUser)
            LoadPngResource(img, QStringLiteral("topbottom_bg"));
        for (TImage* img : ImageUserSub)
            LoadPngResource(img, QStringLiteral("topbottom_bg"));
        LoadPngResource(Image1, QStringLiteral("leftright_bg"));
        LoadDefaultFaces();
        LayoutToolBars();
        mnuSendFile->setVisible(true);
        SetToolWindowItemVisible(QStringLiteral("frmFloatMain"), QStringLiteral("mnuSendFile"), true);
        ChangePenWidthRes();
        if (QWidget* palette = frmFloatMain()) {
            if (ConfigInfo.FloatingX < -palette->width() || ConfigInfo.FloatingY < -palette->height()) {
                ConfigInfo.FloatingX = DisplaySize().width() - 239;
                ConfigInfo.FloatingY = 27;
            }
            palette->move(ConfigInfo.FloatingX, ConfigInfo.FloatingY);
        }
        Step("bounds");
        setGeometry(BoardBounds(DisplaySize()));
        Step("note bitmaps");
        CreateMemBmp();
        pb->resize(MemBMP.size());
        fZoom.NoteRect = MemBMP.rect();
        fShell.OldFormWidth = width();
        fShell.OldFormHeight = height();
        Step("tool position");
        StartToolPosition();
        Step("screen recording library");
        LoadFramecast();
        Step("empty project");
        ConnectDocumentCommands();
        PrepareNew();
        fSelection.trNum = -1;
        SetPenColor(fTool.FPenColor);
        SetPenTrans(ptNormal);
        ChangePenKind(1);
        Step("tablet");
        TabletPen.TabletInit(true);
        QCoreApplication::processEvents();
        Step("first paint");
        RefreshRect(QRect(0, 0, MemBMP.width(), MemBMP.height()));
        CurrEraserSize = ConfigInfo.EraserSize;
        ReplacePendingUpdater(vx::ProgramFolder());
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    // What follows runs whatever happened above: the board must come up usable.
    Step("splash closed");
    if (splash) splash->close();
    Step("pointer program");
    fShell.DriverHandle = FindLucetra2Window();
    if (fShell.DriverHandle)
        vx::msg::SendMessage(vx::msg::HWND(fShell.DriverHandle), vx::msg::WM_POINTER_REGISTER, WindowHandle,
                             0, 1000);
    Step("command line");
    // The project named on the command line opens once the board is on screen.
    if (!StartupProject.isEmpty() && QFileInfo(StartupProject).suffix().toUpper() == QLatin1String("QWP")) {
        const QString project = StartupProject;
        QTimer::singleShot(0, this, [this, project] { LoadDoc(project); });
    }
    Step("interrupted lessons");
    // Asked once the board is on screen.
    QTimer::singleShot(0, this, [this] { OfferLessonRecovery(); });
    Step("update check");
    StartUpdateCheck();
    Step("touch");
    if (ConfigInfo.MultiInputMode) RegisterBoardTouch();
    Step("undo buttons hidden");
    HideUndoButtons();
    fShell.FirstShow = false;
}

void TfrmCanvas::EnumCaptureDevices() {
    // The capture engine, the program's device lists, the screen recording library and the
    // recording buttons' wiring.
    PrepareRecordingFeature();
}

void TfrmCanvas::StartToolPosition() {
    const TToolPosition chosen = ConfigToolPosition(ConfigInfo);
    TToolPosition shown = chosen;
    // The round floating palette is a window of its own; while it does not exist the tools go to
    // the bottom bar, but the position the user chose is what the settings keep.
    if (shown == fpFloating && !frmFloatMain()) shown = fpBottom;
    SetToolPosition(shown);
    ConfigInfo.ToolPos = chosen;
}

void TfrmCanvas::LoadFramecast() {
    auto lib = std::make_unique<QLibrary>(QDir(vx::ProgramFolder()).filePath(QStringLiteral("Framecast")));
    // A missing library leaves screen recording unavailable; nothing is reported.
    if (!lib->load()) return;
    TFramecast& f = fShell.Framecast;
    f.StartEnc = reinterpret_cast<TFramecast::TStartEnc>(lib->resolve("StartEnc"));
    f.EndEnc = reinterpret_cast<TFramecast::TVoidEntry>(lib->resolve("EndEnc"));
    f.PauseEnc = reinterpret_cast<TFramecast::TVoidEntry>(lib->resolve("PauseEnc"));
    f.ResumeEnc = reinterpret_cast<TFramecast::TVoidEntry>(lib->resolve("ResumeEnc"));
    f.Lib = std::move(lib);
}

void TfrmCanvas::HideUndoButtons() {
    // The undo and redo buttons give their room to the recording buttons.
    for (TPngImageButton* b : {btnUndo, btnRedo, btnUndoLR, btnRedoLR})
        b->hide();
    SetToolWindowButtonVisible(QStringLiteral("frmFloatFigure"), QStringLiteral("btnUndo"), false);
    SetToolWindowButtonVisible(QStringLiteral("frmFloatFigure"), QStringLiteral("btnRedo"), false);
    btnRec->move(btnUndo->x(), btnRec->y());
    btnStop->move(btnRedo->x(), btnStop->y());
    btnViewVideo->move(btnStop->x() + btnStop->width(), btnViewVideo->y());
    btnRecLR->move(btnRecLR->x(), btnUndoLR->y());
    btnStopLR->move(btnStopLR->x(), btnRedoLR->y());
    btnViewVideoLR->move(btnViewVideoLR->x(), btnStopLR->y() + btnStopLR->height());
}

// ---- Close ------------------------------------------------------------------------------------------

bool TfrmCanvas::FormCloseQuery() {
    Step("close question");
    // A running lesson is saved or given up first, as the teacher says.
    if (!RecordingCloseQuery()) return false;
    // A modified document is offered for saving; Cancel keeps the board open.
    if (DocState.Modified) return ConfirmSave(true);
    return true;
}

void TfrmCanvas::FormClose() {
    ReleaseAll();
    // Other programs and a second start no longer find a board that is on its way out.
    if (auto* host = vx::msg::MessageHost::Instance(); host && WindowHandle)
        host->UnregisterWindow(vx::msg::HWND(WindowHandle));
    // An update the user accepted is installed by the updater once the board is gone.
    StartUpdater();
    // The document was saved or given up by the close question: its work folders go.
    RemoveWorkFolders();
}

void TfrmCanvas::ReleaseAll() {
    Step("release: pointer program");
    if (const uintptr_t pointer = FindLucetra2Window())
        vx::msg::SendMessage(vx::msg::HWND(pointer), vx::msg::WM_POINTER_REGISTER, WindowHandle, 0, 1000);
    Step("release: document");
    ReleaseSlotPainters();
    ClearList();
    MemBMP = QImage();
    BackBmp = QImage();
    Step("release: pens");
    for (auto& p : fStrokes.SlotPens)
        p.reset();
    for (auto& s : fStrokes.SlotSplines)
        s.reset();
    Step("release: tablet");
    TabletPen.TabletUnInit();
    Step("release: settings");
    TConfigBoardState state = ConfigBoardStateOf(ConfigInfo);
    if (QWidget* palette = frmFloatMain()) {
        state.FloatingLeft = palette->x();
        state.FloatingTop = palette->y();
    }
    state.GestureChecked = mnuGesture && mnuGesture->isChecked();
    state.ToolPosition = fToolBars.FToolPosition;
    state.PreMultiToolPosition = fToolBars.PrevToolPosition;
    if (!WriteConfig(state)) TraceLine("FormClose: the settings file could not be written");
    Step("release: screen recording library");
    fShell.Framecast = TFramecast{};
    Step("release: capture devices");
    AudioDeviceList.clear();
    VideoDeviceList.clear();
    Step("release: default printer");
    RestorePrevDefaultPrinter();
}

// ---- Menu captions ----------------------------------------------------------------------------------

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
