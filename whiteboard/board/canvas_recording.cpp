// Lesson recording: the record, stop and preview buttons; camera and sound lessons whose strokes
// carry the media time, saved as lesson archives at the stop; screen recordings through the
// screen recording library; the recording clock and its time box.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/framecast_link.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/process_helpers.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/osk_start.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/preview_video.h"
#include "whiteboard/widgets/sel_rec_type.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/periodic_timer.h"
#include "platform/programfolder.h"
#include "platform/winmsg/messages.h"
#include "platform/winmsg/windowregistry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <atomic>

// The floating main menu's left edge while the board is moved away for the player (the shell's).
extern int ParkedFloatMainLeft;
// Set by StopLessonRecording once the player has started and the board has been moved aside;
// tmrPlayer2Timer calls WMPlayerClosed only while it is set.
extern bool ParkedForPlayer;

namespace {

// An x coordinate far to the left of the desktop. The board and the floating menu are moved there
// with their y kept, so they stay shown windows and only their left edge has to be restored.
constexpr int kParkedForPlayer = -20000;
const QString kFloatRec = QStringLiteral("frmFloatRec");
const QString kFloatMainName = QStringLiteral("frmFloatMain");

QString ProfilePath(const char* Folder, const QString& Name) {
    return QDir(vx::ProgramFolder()).filePath(QLatin1String(Folder) + QLatin1Char('/') + Name);
}

// The time box: a copy of the note under it with the recording time, over the paint box.
class TRecIndicator : public QWidget {
  public:
    // The parent has to be the paint box: paintEvent uses the widget's own position as a position
    // in the note's bitmap, which is only right in the paint box's coordinates. Mouse events pass
    // through, so a stroke can run under the box. The width of 74 is used again in tmrRecTimer to
    // place it, so the two must change together.
    TRecIndicator(TfrmCanvas* Board, QWidget* Parent) : QWidget(Parent), FBoard(Board) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(74, 40);
        hide();
    }
    QString Text;

  protected:
    // Copies the piece of MemBMP that lies under the box before drawing the text, so the box looks
    // transparent and the previous time is wiped. At position (916, 43) it takes the 74 by 40
    // pixels that start there.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.drawImage(QPoint(0, 0), FBoard->MemBMP, QRect(pos(), size()));
        g.setRenderHint(QPainter::TextAntialiasing, true);
        g.setPen(Qt::black);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSize(14);
        g.setFont(f);
        g.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, Text);
    }

  private:
    TfrmCanvas* FBoard;
};

} // namespace

// State of the recording feature that lives as long as the board, shared by lessons and screen
// recordings. Engine stays null until PrepareRecordingFeature has run. Preview exists only for a
// camera lesson and is deleted at its stop, so it is held by a QPointer that turns null by itself.
struct TfrmCanvas::TLessonRecording {
    std::unique_ptr<TVideoCap> Engine; // CaptureEngine
    TFramecastLink Framecast;
    QPointer<TfrmPreviewVideo> Preview;
    vx::PeriodicTimer Clock;
    // True while a clock tick is posted and not yet handled. It is atomic because the clock's
    // callback sets it and the window thread clears it.
    std::atomic<bool> TickQueued{false};
    QString ScreenRecFileName;
    QString RecTimeText;
    QPoint RecIndicatorPos;
    QPointer<TRecIndicator> Indicator;
    // The pause question is open, or a start or stop is under way: the buttons wait.
    bool InQuestion = false;
    // Guards a whole start or stop, during which dialogs run their own event loops and further
    // button presses can arrive. Pausing and resuming do not set it.
    bool Busy = false;
    // The start event of the lesson being started (taken back when the start fails).
    const TEventMaster* StartEvent = nullptr;
    // Menu items greyed for the recording, with the state each had before.
    std::vector<std::pair<QPointer<QAction>, bool>> MenuStates;
};

// Creates the state at its first use, so callers can take the reference without a null check. Code
// that must not create it, such as RecordingCloseQuery and EraseRecIndicator, tests fLesson
// itself. The object is built here, where the struct is complete, because its shared pointer takes
// its deleter at this point.
TfrmCanvas::TLessonRecording& TfrmCanvas::Lesson() {
    if (!fLesson) fLesson = std::make_shared<TLessonRecording>();
    return *fLesson;
}

// The engine stays owned by the lesson state; the caller gets null until PrepareRecordingFeature
// has run.
TVideoCap* TfrmCanvas::CaptureEngine() {
    return Lesson().Engine.get();
}

TfrmPreviewVideo* TfrmCanvas::PreviewWindow() {
    return Lesson().Preview;
}

QString TfrmCanvas::RecTimeText() {
    return Lesson().RecTimeText;
}

// Runs its body once, with the engine as the mark that it has. A second pass would connect every
// button twice, and one click on the record button would then pause and resume at once. The
// buttons of both tool bars share the same handlers, so neither bar has a state of its own.
void TfrmCanvas::PrepareRecordingFeature() {
    TLessonRecording& r = Lesson();
    if (r.Engine) return;
    r.Engine = std::make_unique<TVideoCap>(this);
    connect(r.Engine.get(), &TVideoCap::CaptureFault, this,
            [](const QString& Why) { TraceLine(QStringLiteral("Recording: ") + Why); });
    AudioDeviceList.clear();
    VideoDeviceList.clear();
    ::EnumCaptureDevices(TDeviceCategory::Audio, AudioDeviceList);
    ::EnumCaptureDevices(TDeviceCategory::Video, VideoDeviceList);
    r.Framecast = BindFramecast();
    r.Indicator = new TRecIndicator(this, pb);
    connect(tmrRec, &QTimer::timeout, this, [this] { tmrRecTimer(); });
    connect(tmrPlayer1, &QTimer::timeout, this, [this] { tmrPlayer1Timer(); });
    connect(tmrPlayer2, &QTimer::timeout, this, [this] { tmrPlayer2Timer(); });
    for (TPngImageButton* b : {btnRec, btnRecLR})
        connect(b, &TPngImageButton::OnClick, this, [this] { btnRecClick(); });
    for (TPngImageButton* b : {btnStop, btnStopLR})
        connect(b, &TPngImageButton::OnClick, this, [this] { btnStopClick(); });
    for (TPngImageButton* b : {btnViewVideo, btnViewVideoLR})
        connect(b, &TPngImageButton::OnClick, this, [this] { btnViewVideoClick(); });
    ShowIdleRecButtons();
}

// ---- RecState ---------------------------------------------------------------------------------------

void TfrmCanvas::SetRecState(TRecState Value) {
    // Setting the state that is already there does nothing, so a repeated rcStop does not touch
    // the buttons or menus again.
    if (Value == fRecording.FRecState) return;
    fRecording.FRecState = Value;
    FollowRecordingJournal();
    switch (Value) {
    case rcRecording:
        ShowRecordingButtons();
        EnableDocumentMenus(false);
        break;
    case rcPauseRecording:
    case rcPauseScreenRecording:
        AskContinueAfterPause();
        break;
    case rcScreenRecording:
        ShowRecordingButtons();
        // Hidden for the whole screen recording, pauses included; only the rcStop case shows it
        // again.
        if (TPngImageButton* b =
                ToolWindowButton(QStringLiteral("frmFloatPen"), QStringLiteral("btnSwapModeInteligent")))
            b->hide();
        for (TPngImageButton* b : {btnSwapMode, btnSwapModeLR}) {
            SetButtonImages(b, QStringLiteral("WinMode"), QStringLiteral("WinMode_Down"), QString(),
                            QStringLiteral("WinMode_Over"));
            b->Tag = 1;
        }
        ApplyButtonHints();
        break;
    case rcStop:
        ShowIdleRecButtons();
        EnableDocumentMenus(true);
        if (TPngImageButton* b =
                ToolWindowButton(QStringLiteral("frmFloatPen"), QStringLiteral("btnSwapModeInteligent")))
            b->show();
        break;
    default:
        break;
    }
}

namespace {

// The record buttons' look: the pause faces while recording, the record faces otherwise (with
// Idle also the greyed face), on both tool bars and the recording palette.
void SetRecordFaces(TPngImageButton* Bar, TPngImageButton* BarLR, bool Pause, bool Idle) {
    const QString fam = Pause ? QStringLiteral("Pause") : QStringLiteral("Rec");
    // One text serves the two bars and the palette: 939 goes with the pause face, 938 with the
    // record face.
    const QString hint = LangText("Hint", Pause ? 939 : 938);
    for (TPngImageButton* b : {Bar, BarLR}) {
        SetButtonImages(b, fam, fam + QStringLiteral("_Down"),
                        Idle ? QStringLiteral("Rec_Disable") : QString(), fam + QStringLiteral("_Over"));
        b->setToolTip(hint);
    }
    if (TPngImageButton* b = ToolWindowButton(kFloatRec, QStringLiteral("btnRec"))) {
        // The palette has its own family of images, and the ending of the pressed face differs in
        // case: f_s_pause_Down, but f_s_rec_down.
        const QString face = Pause ? QStringLiteral("f_s_pause") : QStringLiteral("f_s_rec");
        SetButtonImages(b, face, face + (Pause ? QStringLiteral("_Down") : QStringLiteral("_down")),
                        QString(), face);
        b->setToolTip(hint);
    }
}

} // namespace

// Used for lessons and screen recordings alike. The record button stays enabled because a press on
// it now means pause.
void TfrmCanvas::ShowRecordingButtons() {
    for (TPngImageButton* b : {btnStop, btnStopLR})
        b->SetEnabled(true);
    SetToolWindowButtonEnabled(kFloatRec, QStringLiteral("btnStop"), true);
    SetRecordFaces(btnRec, btnRecLR, true, false);
}

void TfrmCanvas::ShowIdleRecButtons() {
    for (TPngImageButton* b : {btnRec, btnRecLR})
        b->SetEnabled(true);
    for (TPngImageButton* b : {btnStop, btnStopLR})
        b->SetEnabled(false);
    SetToolWindowButtonEnabled(kFloatRec, QStringLiteral("btnRec"), true);
    SetToolWindowButtonEnabled(kFloatRec, QStringLiteral("btnStop"), false);
    SetRecordFaces(btnRec, btnRecLR, false, true);
}

// Entered from SetRecState with the pause already in force. The record face is shown without the
// greyed one, since the recording is only held, and the answer is then carried out by the same
// handlers a click would use: Yes resumes through btnRecClick, anything else stops through
// btnStopClick.
void TfrmCanvas::AskContinueAfterPause() {
    SetRecordFaces(btnRec, btnRecLR, false, false);
    TLessonRecording& r = Lesson();
    // The record and stop buttons wait while the question is open; its answer is the only way on.
    r.InQuestion = true;
    const int answer =
        DisplayMsg(LangText("Messages", 168) + QStringLiteral("\r\n\r\n") + LangText("Messages", 169),
                   vx::MB_ICONQUESTION, vx::MB_YESNO);
    // Cleared before the answer is carried out, because both button handlers return at once while
    // it is set and the recording would stay paused.
    r.InQuestion = false;
    if (answer == vx::IDYES)
        btnRecClick();
    else
        btnStopClick();
}

// Greying remembers what each item was; enabling puts that back and does not simply switch
// everything on. Enabling with nothing remembered changes nothing, which is what happens after a
// screen recording, since that never greys the menus.
void TfrmCanvas::EnableDocumentMenus(bool Enabled) {
    TLessonRecording& r = Lesson();
    if (!Enabled) {
        // The items of both menus, the board's and the floating main menu's; each gets back the
        // state it had, so features that are not there stay greyed after the recording.
        std::vector<QAction*> items{mnuNew,
                                    mnuOpen,
                                    mnuSave,
                                    mnuSaveas,
                                    mnuSaveNote,
                                    mnuPrintNote,
                                    mnuTools ? mnuTools->menuAction() : nullptr,
                                    mnuPosition ? mnuPosition->menuAction() : nullptr,
                                    mnuConfig,
                                    mnuSendFile};
        if (QWidget* floatMain = FindToolWindow(kFloatMainName))
            for (const char* name : {"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas", "mnuSaveNote",
                                     "mnuPrintNote", "mnuTools", "mnuPosition", "mnuConfig", "mnuSendFile"}) {
                // The name is looked up both as an action and as a menu, because some entries,
                // such as mnuTools, are submenus and are greyed through their menu action.
                if (auto* a = floatMain->findChild<QAction*>(QLatin1String(name))) items.push_back(a);
                if (auto* m = floatMain->findChild<QMenu*>(QLatin1String(name)))
                    items.push_back(m->menuAction());
            }
        for (QAction* a : items) {
            if (!a) continue;
            // Resuming after a pause enters rcRecording again and greys the menus a second time.
            // An item already on the list keeps its first entry: if mnuSave was enabled before the
            // recording, a second entry would hold the greyed state, and restoring in order would
            // leave it greyed.
            const bool known = std::any_of(r.MenuStates.begin(), r.MenuStates.end(),
                                           [a](const auto& m) { return m.first == a; });
            if (!known) r.MenuStates.emplace_back(a, a->isEnabled());
            a->setEnabled(false);
        }
        return;
    }
    // The list is emptied afterwards so that the next recording takes fresh states. An item
    // deleted meanwhile reads as null through its QPointer and is passed over.
    for (auto& [item, was] : r.MenuStates)
        if (item) item->setEnabled(was);
    r.MenuStates.clear();
}

// ---- Buttons --------------------------------------------------------------------------------------

void TfrmCanvas::btnRecClick() {
    // Refused while a touch is still drawing, so a stroke in progress is not cut by a change of
    // state.
    if (Events().AnyTouchDrawing()) return;
    TLessonRecording& r = Lesson();
    if (r.InQuestion || r.Busy || !r.Engine) return;
    // With a recording in hand the button switches between running and paused, and the engine or
    // library is told before the state changes. These branches leave Busy alone: SetRecState may
    // open the pause question, whose answer calls this method or btnStopClick again, and both
    // would refuse if Busy were set.
    switch (fRecording.FRecState) {
    case rcRecording:
        r.Engine->PauseCapture();
        SetRecState(rcPauseRecording);
        return;
    case rcPauseRecording:
        r.Engine->ResumeCapture();
        SetRecState(rcRecording);
        return;
    case rcScreenRecording:
        if (r.Framecast.PauseEnc) r.Framecast.PauseEnc();
        SetRecState(rcPauseScreenRecording);
        return;
    case rcPauseScreenRecording:
        if (r.Framecast.ResumeEnc) r.Framecast.ResumeEnc();
        SetRecState(rcScreenRecording);
        return;
    default:
        break;
    }
    // A start asks questions and shows dialogs; a second press meanwhile starts nothing.
    r.Busy = true;
    // Only reached with no recording in hand. The configured kind selects the start: 0 camera, 1
    // sound, 2 screen, and 3 asks each time.
    switch (ConfigInfo.ContentsType) {
    case 0:
        StartVideoRecording();
        break;
    case 1:
        StartAudioRecording();
        break;
    case 2:
        StartScreenRecording();
        break;
    case 3:
        AskRecordingKind();
        break;
    default:
        break;
    }
    r.Busy = false;
}

// Lets the user choose the kind and then calls the start method directly, not through the button,
// because Busy is already set by btnRecClick. Those methods repeat the device and profile checks,
// so the ones here only decide whether the dialog opens and what it proposes.
void TfrmCanvas::AskRecordingKind() {
    if (AudioDeviceList.isEmpty()) {
        DisplayMsg(LangText("Messages", 141), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    const bool videoPossible = !VideoDeviceList.isEmpty() &&
                               QFileInfo::exists(ProfilePath("Video Profiles", ConfigInfo.VideoProfile));
    // A negative device index skips the camera check. The return has to come before SetFormFloat,
    // which needs its UnSetFormFloat at the end.
    if (ConfigInfo.VideoDevice >= 0 && !CheckCameraProfile()) return;
    SetFormFloat();
    {
        TfrmSelRecType dlg(this);
        // Sound is selected first and replaced by video if a camera and the configured video
        // profile are both present, so the dialog opens with a kind that can be recorded.
        dlg.Select(dlg.rbAudio);
        if (videoPossible) dlg.Select(dlg.rbVideo);
        if (dlg.ShowModal() == QDialog::Accepted) {
            // The dialog's test ends before the recording starts. On this path StopTest runs again
            // below, so it has to accept a second call; the later one serves the cancelled dialog.
            dlg.StopTest();
            switch (dlg.Sel) {
            case 1:
                StartAudioRecording();
                break;
            case 2:
                StartVideoRecording();
                break;
            case 3:
                StartScreenRecording();
                break;
            default:
                break;
            }
        }
        dlg.StopTest();
    }
    UnSetFormFloat();
}

// Reports a problem through the callback, which turns the key into a message, and returns the
// result. Callers give up the start on false without a message of their own.
bool TfrmCanvas::CheckCameraProfile() {
    return CheckDVProfile(IsDVVideoDevice, [this](int Key, const QString&) {
        DisplayMsg(LangText("Messages", Key), vx::MB_ICONERROR, vx::MB_OK);
    });
}

// Ends whichever kind of recording is in hand, running or paused. With none in hand only the
// palette is hidden. Busy covers the whole stop, because saving and the question about playing
// open dialogs during which the buttons could be pressed again.
void TfrmCanvas::btnStopClick() {
    if (Events().AnyTouchDrawing()) return;
    TLessonRecording& r = Lesson();
    if (r.InQuestion || r.Busy) return;
    HideToolWindow(kFloatRec);
    r.Busy = true;
    if (fRecording.FRecState == rcRecording || fRecording.FRecState == rcPauseRecording)
        StopLessonRecording(true);
    else if (fRecording.FRecState == rcScreenRecording || fRecording.FRecState == rcPauseScreenRecording)
        StopScreenRecording();
    r.Busy = false;
}

void TfrmCanvas::btnViewVideoClick() {
    if (Events().AnyTouchDrawing()) return;
    // Only a camera lesson has a preview. Hiding it does not touch the capture, so the recording
    // goes on.
    if (TfrmPreviewVideo* p = Lesson().Preview) p->setVisible(!p->isVisible());
}

// ---- Camera and sound lessons -------------------------------------------------------------------

void TfrmCanvas::StartVideoRecording() {
    if (AudioDeviceList.isEmpty()) {
        DisplayMsg(LangText("Messages", 141), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (VideoDeviceList.isEmpty()) {
        DisplayMsg(LangText("Messages", 142), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (!QFileInfo::exists(ProfilePath("Video Profiles", ConfigInfo.VideoProfile))) {
        DisplayMsg(LangText("Messages", 171), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (ConfigInfo.VideoDevice >= 0 && !CheckCameraProfile()) return;
    if (ConfigInfo.ConfirmRec &&
        DisplayMsg(LangText("Messages", 140), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES)
        return;
    ChooseLessonFile(true);
}

void TfrmCanvas::StartAudioRecording() {
    if (AudioDeviceList.isEmpty()) {
        DisplayMsg(LangText("Messages", 141), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (!QFileInfo::exists(ProfilePath("Audio Profiles", ConfigInfo.AudioProfile))) {
        DisplayMsg(LangText("Messages", 171), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (ConfigInfo.ConfirmRec &&
        DisplayMsg(LangText("Messages", 138), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES)
        return;
    ChooseLessonFile(false);
}

// Returns an empty name in two cases that Cancelled tells apart: a closed dialog sets it to true,
// while a refused overwrite leaves it false. ChooseLessonFile treats the two differently,
// StartScreenRecording does not.
QString TfrmCanvas::AskRecordingFile(const QString& Suffix, const QString& Filter, const QString& Proposed,
                                     bool* Cancelled) {
    QFileDialog dlg(this);
    dlgSave = &dlg;
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt's own overwrite question is switched off because the program asks its own after the
    // dialog; otherwise the user would be asked twice.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDirectory(ConfigInfo.RecFolder);
    dlg.setNameFilter(Filter);
    dlg.setDefaultSuffix(Suffix);
    if (!Proposed.isEmpty()) dlg.selectFile(Proposed);
    // The floating mode and the on-screen keyboard are undone right after the dialog and before
    // any return, so both returns below leave the board as it was.
    SetFormFloat();
    StartOsk(this, TOskRequest::TextField);
    const QStringList files = RunFileDialog(&dlg);
    UnSetFormFloat();
    CloseOsk();
    *Cancelled = files.isEmpty();
    if (files.isEmpty()) return QString();
    const QString file = files.first();
    // No to the overwrite question ends the start with nothing changed.
    if (QFileInfo::exists(file) &&
        DisplayMsg(LangText("Messages", 105), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES)
        return QString();
    return file;
}

// Settles LessonFileName, then starts the capture. The name is only the place of the finished
// archive: the media is written under its own name from LessonMediaFile and joined to the lesson
// when it is saved at the stop.
void TfrmCanvas::ChooseLessonFile(bool Video) {
    if (ConfigInfo.AskRecName) {
        bool cancelled = false;
        const QString file = AskRecordingFile(
            QStringLiteral("qwt"), QStringLiteral("Scribora contetns file (*.qwt)"),
            TimeStampText(QDateTime::currentDateTime()) + QStringLiteral(".qwt"), &cancelled);
        // Closing the dialog sets rcStop, which also brings the buttons back to their idle look; a
        // refused overwrite just returns.
        if (cancelled) {
            SetRecState(rcStop);
            return;
        }
        if (file.isEmpty()) return;
        LessonFileName = file;
    } else {
        LessonFileName = ConfigInfo.RecFolder + QLatin1Char('/') +
                         TimeStampText(QDateTime::currentDateTime()) + QStringLiteral(".qwt");
    }
    if (Video)
        StartVideoCapture();
    else
        StartAudioCapture();
}

// Readies the document for a lesson. It must run before AddRecordingEvent(ekStartRec): the loops
// stamp every event in every slot with -1, and a start event already in the list would be marked
// as drawn before the recording.
void TfrmCanvas::PrepareRecording(uint8_t MediaKind) {
    if (fZoom.FBGScale != 1.0f) SetZoom(4);
    MemBmpToCache(fNotes.FCurrNote);
    LessonInfo = TQWTWideInfo{};
    // Selects the media file for the rest of the lesson: 2 is camera video, 1 is sound only.
    // LessonMediaName and KeepLessonMedia read it at the stop.
    LessonInfo.MediaKind = MediaKind;
    CurrMediaPos = 0;
    // Whatever was drawn before the recording carries media time -1.
    TEventModel& m = Events();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int i = 0; i < m.EMLists[slot].Count(); ++i)
            m.EMLists[slot][i]->MediaPos = -1;
        for (int i = 0; i < m.FreePtsLists[slot].Count(); ++i)
            m.FreePtsLists[slot][i]->MediaPos = -1;
        for (int i = 0; i < m.ErasePtsLists[slot].Count(); ++i)
            m.ErasePtsLists[slot][i]->MediaPos = -1;
        for (int i = 0; i < m.ModifyEventLists[slot].Count(); ++i)
            m.ModifyEventLists[slot][i]->MediaPos = -1;
    }
    ClearSelObjs();
    ClearCopyObjs();
    SetBGScale(1.0f);
    ClearSelObjs();
    RecStartNote = fNotes.FCurrNote;
    // Index of the last event drawn before the recording, taken while the start event is not yet
    // in the list. With five earlier events it is 4; with an empty list it is -1.
    RecStartEventIndex = m.EMLists[0].Count() - 1;
}

// Marks the start or the end of the lesson among the strokes. A start event is also remembered, so
// that a failed start can take back exactly that one.
void TfrmCanvas::AddRecordingEvent(TEventKind Kind) {
    TEventMaster* em = AppendMaster(Kind, 0, true);
    em->TouchIndex = 0;
    if (Kind == ekStartRec) Lesson().StartEvent = em;
}

// Takes a lesson start back from whatever point it failed at, so each step tolerates a part that
// was never set up: the timer, the preview and the start event are tested before they are undone.
void TfrmCanvas::UndoFailedLessonStart() {
    TLessonRecording& r = Lesson();
    StopRecTimer();
    if (r.Engine) r.Engine->StopCapture();
    if (r.Preview) {
        r.Preview->close();
        delete r.Preview;
    }
    // The start event of a lesson that never ran goes again.
    TOwnedList<TEventMaster>& masters = Events().EMLists[0];
    // The pointer is only compared, never followed. If the last event is not the start event,
    // nothing is deleted, so a stroke drawn before the recording cannot be undone by mistake.
    if (r.StartEvent && masters.Count() > 0 && masters[masters.Count() - 1] == r.StartEvent)
        Events().DeletePrevEvent(0);
    r.StartEvent = nullptr;
    for (const QString& name : {QStringLiteral("$Video.wmv"), QStringLiteral("$Audio.wma")})
        QFile::remove(SaveFolder + name);
    SetRecState(rcStop);
    CloseRecordingJournal(); // and the recording's folder with its media
}

// Sets up note, preview and engine, then starts capture and clock. The state changes last, so a
// failure on the way is caught before the menus are greyed and the pause face appears, and
// UndoFailedLessonStart takes back what had been done.
void TfrmCanvas::StartVideoCapture() {
    TLessonRecording& r = Lesson();
    TVideoCap& cap = *r.Engine;
    try {
        PrepareRecording(2);
        AddRecordingEvent(ekStartRec);
        cap.SetVideoDeviceIndex(ConfigInfo.VideoDevice);
        const QString profile = ProfilePath("Video Profiles", ConfigInfo.VideoProfile);
        int w = 0, h = 0;
        ReadProfileVideoSize(profile, w, h);
        LessonInfo.VideoWidth = w;
        LessonInfo.VideoHeight = h;
        r.Preview = new TfrmPreviewVideo(this);
        cap.LockRatio = false;
        cap.VideoWindowHandle = r.Preview->View();
        r.Preview->View()->LockRatio = false;
        // Made anew for each lesson because the preview is new each time; Qt drops the connection
        // when the view is destroyed.
        connect(&cap, &TVideoCap::FrameReady, r.Preview->View(), &TVideoView::ShowFrame);
        if (cap.IsDV()) {
            r.Preview->SetClientSize(360, 240);
            cap.DVCapMode = ConfigInfo.UseDVAudio ? cmInterleaved : cmOnlyVideo;
        } else if (w >= 320) {
            r.Preview->SetClientSize(320, 240);
        } else {
            r.Preview->SetClientSize(std::max(w, 1), std::max(h, 1));
        }
        cap.SetAudioDeviceIndex(ConfigInfo.AudioDevice);
        cap.UseVideoGrab = false;
        cap.Profile = profile;
        // The name must stay the one LessonMediaName gives for media kind 2, since the stop looks
        // the file up by it and a failed start removes it by it.
        cap.FileName = LessonMediaFile(QStringLiteral("$Video.wmv"));
        cap.PreviewSize = 0;
        cap.RecType = rtBoss;
        if (cap.IsCrossBar()) cap.SetRoutedIndex(ConfigInfo.InputType);
        ChangePenKind(1);
        cap.StartCapture();
        StartRecClock();
        PlaceRecordingPreview();
        r.Preview->show();
        for (TPngImageButton* b : {btnViewVideo, btnViewVideoLR}) {
            b->show();
            b->SetEnabled(true);
        }
        if (TPngImageButton* b = ToolWindowButton(kFloatRec, QStringLiteral("btnViewVideo"))) b->show();
        // The start has succeeded, so the event now belongs to the lesson like any other; a
        // pointer kept here could outlive it.
        r.StartEvent = nullptr;
        SetRecState(rcRecording);
    } catch (const std::exception& e) {
        TraceLine(QStringLiteral("StartVideoCapture: ") + QString::fromStdString(e.what()));
        DisplayMsg(LangText("Messages", 137), vx::MB_ICONINFORMATION, vx::MB_OK);
        // Clock, engine, preview and start event go, like a failed sound lesson's.
        UndoFailedLessonStart();
    }
}

void TfrmCanvas::StartAudioCapture() {
    TLessonRecording& r = Lesson();
    TVideoCap& cap = *r.Engine;
    PrepareRecording(1);
    AddRecordingEvent(ekStartRec);
    try {
        cap.SetAudioDeviceIndex(ConfigInfo.AudioDevice);
        cap.RecType = rtAudioOnly;
        // A sound lesson has no picture. The engine is reused from lesson to lesson, so a window
        // set by an earlier camera lesson has to be cleared.
        cap.VideoWindowHandle = nullptr;
        cap.Profile = ProfilePath("Audio Profiles", ConfigInfo.AudioProfile);
        cap.FileName = LessonMediaFile(QStringLiteral("$Audio.wma"));
        ChangePenKind(1);
        cap.StartCapture();
        StartRecClock();
        r.StartEvent = nullptr;
        SetRecState(rcRecording);
    } catch (const std::exception& e) {
        TraceLine(QStringLiteral("StartAudioCapture: ") + QString::fromStdString(e.what()));
        vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), LangText("Messages", 139),
                           vx::MB_ICONINFORMATION | vx::MB_OK);
        UndoFailedLessonStart();
    }
}

// Puts the preview into the configured corner of the board, clear of the tool bar. P is the
// thickness of a docked bar and 0 for a floating one.
void TfrmCanvas::PlaceRecordingPreview() {
    TfrmPreviewVideo* p = Lesson().Preview;
    if (!p) return;
    const int W = width(), H = height(), w = p->width(), h = p->height();
    int P = 0;
    if (fToolBars.FToolPosition == fpBottom || fToolBars.FToolPosition == fpTop)
        P = pnlTopBottom ? pnlTopBottom->height() : 0;
    else if (fToolBars.FToolPosition == fpLeft || fToolBars.FToolPosition == fpRight)
        P = pnlLeftRight ? pnlLeftRight->width() : 0;
    const int col = fToolBars.FToolPosition == fpBottom     ? 0
                    : fToolBars.FToolPosition == fpTop      ? 1
                    : fToolBars.FToolPosition == fpLeft     ? 2
                    : fToolBars.FToolPosition == fpRight    ? 3
                    : fToolBars.FToolPosition == fpFloating ? 4
                                                            : -1;
    const int pos = ConfigInfo.VideoPos;
    if (col < 0 || pos < 0 || pos > 3) return; // the designed place: the screen's top-left corner
    // Rows are the corners by VideoPos: top left, bottom left, top right, bottom right. Columns
    // are the tool bar's place: bottom, top, left, right, floating. With a board of 1280 by 800, a
    // preview of 320 by 240 and a bar of 60 at the bottom, corner 1 gives (0, 500); with that bar
    // at the right, corner 3 gives (900, 560).
    const QPoint cells[4][5] = {
        {{0, 0}, {0, P}, {P, 0}, {0, 0}, {0, 0}},
        {{0, H - h - P}, {0, H - h}, {P, H - h}, {0, H - h}, {0, H - h}},
        {{W - w, 0}, {W - w, P}, {W - w, 0}, {W - w - P, 0}, {W - w, 0}},
        {{W - w, H - h - P}, {W - w, H - h}, {W - w, H - h}, {W - w - P, H - h}, {W - w, H - h}}};
    // The cells are in the board's coordinates, while a separate window is moved in screen
    // coordinates.
    p->move(mapToGlobal(cells[pos][col]));
}

// Closes the media first, then builds the archive from it: the engine must have finished the file
// before BringLessonMediaHome moves it, and SaveDoc needs it in place. OfferToPlay is false when
// the program is closing, where a player would be of no use.
void TfrmCanvas::StopLessonRecording(bool OfferToPlay) {
    TLessonRecording& r = Lesson();
    StopRecTimer();
    AddRecordingEvent(ekEndRec);
    // An incomplete media file is only traced. The stop goes on, so the strokes and whatever was
    // recorded still reach the lesson.
    const bool mediaComplete = r.Engine->StopCapture();
    if (!mediaComplete)
        TraceLine(QStringLiteral("StopLessonRecording: the media file could not be completed"));
    if (r.Preview) {
        r.Preview->close();
        delete r.Preview;
        for (TPngImageButton* b : {btnViewVideo, btnViewVideoLR})
            b->hide();
        if (TPngImageButton* b = ToolWindowButton(kFloatRec, QStringLiteral("btnViewVideo"))) b->hide();
    }
    if (fZoom.FBGScale != 1.0f) SetZoom(4);
    SetRecState(rcStop);
    if (!BringLessonMediaHome(LessonMediaName())) {
        // The journal and the media stay on disk, and the next start offers to recover them.
        fJournal.reset();
        DisplayMsg(QStringLiteral("The recording could not be moved to be saved as a lesson.\n\nIt is kept, "
                                  "and Scribora offers to recover it at its next start."),
                   vx::MB_ICONWARNING, vx::MB_OK);
        return;
    }
    // The journal is closed only after SaveDoc has returned, so it is still on disk while the
    // archive is being written. If saving failed, the media now lies in the staging folder and
    // KeepLessonMedia brings it out.
    const bool saved = SaveDoc(LessonFileName, 1);
    CloseRecordingJournal();
    if (!saved) KeepLessonMedia();
    if (!saved || !OfferToPlay) return;
    // The question is only worth asking when there is a player to open the lesson with.
    const QString player = vx::FindPathNoCase(vx::ProgramFolder(), QString::fromLatin1(PlayerProgramName));
    if (!IsPlayerInstalled() || player.isEmpty()) return;
    SetFormFloat();
    // A result other than 0 means the player was started. Only then is the board moved away, since
    // it comes back when the player's window is gone.
    if (DisplayMsg(LangText("Messages", 104), vx::MB_ICONQUESTION, vx::MB_YESNO) == vx::IDYES &&
        StartChildProgram(player, {LessonFileName}) != 0) {
        move(kParkedForPlayer, y());
        ParkedForPlayer = true;
        if (fToolBars.FToolPosition == fpFloating) {
            if (QWidget* palette = frmFloatMain()) {
                // Remembered for the return, because the palette's left edge is overwritten on the
                // next line.
                ParkedFloatMainLeft = palette->x();
                palette->move(kParkedForPlayer, palette->y());
            }
        }
        tmrPlayer1->start();
    }
    UnSetFormFloat();
}

QString TfrmCanvas::LessonMediaName() const {
    return LessonInfo.MediaKind == 2 ? QStringLiteral("$Video.wmv") : QStringLiteral("$Audio.wma");
}

// Copies the media of an unsaved lesson to the first folder that accepts it: the lesson's own,
// then the recording folder, then the program's documents folder. The user is told where it is in
// either outcome.
void TfrmCanvas::KeepLessonMedia() {
    const QString media = SaveFolder + LessonMediaName();
    if (!QFileInfo(media).isFile()) return;
    // The recording goes beside the lesson file it was meant for, where the teacher looks for it;
    // a new document would wipe the staging folder.
    const QFileInfo target(LessonFileName);
    const QString ext = LessonInfo.MediaKind == 2 ? QStringLiteral(".wmv") : QStringLiteral(".wma");
    QStringList folders{target.absolutePath(), ConfigInfo.RecFolder, ProgramDocumentsFolder()};
    QString kept;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
        const QString base = QDir(folder).filePath(target.completeBaseName().isEmpty()
                                                       ? TimeStampText(QDateTime::currentDateTime())
                                                       : target.completeBaseName());
        QString candidate = base + ext;
        // Looks for a free name: with Algebra.wmv taken it tries Algebra (2).wmv and so on up to
        // (999). If all are taken the copy fails, because QFile::copy does not overwrite, and the
        // next folder is tried.
        for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
            candidate = base + QStringLiteral(" (%1)").arg(n) + ext;
        if (QFile::copy(media, candidate)) {
            kept = candidate;
            // The staged file is removed only after a successful copy, so one whole recording
            // exists at every moment.
            QFile::remove(media);
            break;
        }
    }
    DisplayMsg(kept.isEmpty()
                   ? QStringLiteral("The lesson could not be saved, and its recording could not be "
                                    "copied anywhere.\n\nIt is still in:\n%1\n\nCopy it before starting a "
                                    "new document.")
                         .arg(QDir::toNativeSeparators(media))
                   : QStringLiteral("The lesson could not be saved. Its recording was kept as:\n%1")
                         .arg(QDir::toNativeSeparators(kept)),
               vx::MB_ICONWARNING, vx::MB_OK);
}

// Gives the lesson up without saving it. It acts only in rcRecording, so a caller with a paused
// lesson has to change the state first, as RecordingCloseQuery does. The capture ends before the
// journal is closed, because closing it removes the folder with the media.
void TfrmCanvas::IgnoreQWTRecording() {
    if (fRecording.FRecState != rcRecording) return;
    if (TVideoCap* cap = Lesson().Engine.get()) cap->StopCapture();
    StopRecTimer();
    CloseRecordingJournal();
}

// Returns whether the board may close. Without a lesson state nothing was ever recorded, and the
// early return avoids creating one just to ask.
bool TfrmCanvas::RecordingCloseQuery() {
    if (!fLesson) return true;
    if (fRecording.FRecState == rcScreenRecording || fRecording.FRecState == rcPauseScreenRecording) {
        // The screen video is completed; nothing else is lost by closing.
        if (Lesson().Framecast.EndEnc) Lesson().Framecast.EndEnc();
        StopRecTimer();
        return true;
    }
    if (fRecording.FRecState != rcRecording && fRecording.FRecState != rcPauseRecording) return true;
    // A stray click must not cost a teacher the lesson: ask before giving it up.
    switch (DisplayMsg(LangText("Messages", 190) + QStringLiteral("\r\n\r\n") + LangText("Messages", 191),
                       vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL)) {
    case vx::IDYES:
        // Yes saves the lesson, but without the offer to play it.
        StopLessonRecording(false);
        return true;
    case vx::IDNO:
        // Assigned directly to satisfy the check in IgnoreQWTRecording. SetRecState would bring
        // back the pause face and grey the menus for a recording that is about to be dropped.
        if (fRecording.FRecState == rcPauseRecording) fRecording.FRecState = rcRecording;
        IgnoreQWTRecording();
        return true;
    default:
        return false;
    }
}

// ---- Screen recordings ----------------------------------------------------------------------------

void TfrmCanvas::StartScreenRecording() {
    TLessonRecording& r = Lesson();
    if (AudioDeviceList.isEmpty()) {
        DisplayMsg(LangText("Messages", 141), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (QGuiApplication::screens().size() > 1) {
        DisplayMsg(LangText("Messages", ConfigInfo.UseDual ? 101 : 133), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (ConfigInfo.ConfirmRec &&
        DisplayMsg(LangText("Messages", 120), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES)
        return;
    if (!IsMediaEncoderInstalled()) {
        DisplayMsg(LangText("Messages", 102), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (!r.Framecast.Loaded()) return;
    try {
        if (ConfigInfo.AskRecName) {
            bool cancelled = false;
            const QString file = AskRecordingFile(
                QStringLiteral("wmv"), QStringLiteral("Microsoft video file (*.wmv)"), QString(), &cancelled);
            // An empty name covers both the closed dialog and the refused overwrite. Nothing has
            // been started yet, so both simply return.
            if (file.isEmpty()) return;
            r.ScreenRecFileName = file;
            LessonFileName = file;
        } else {
            r.ScreenRecFileName = ConfigInfo.RecFolder + QLatin1Char('/') +
                                  TimeStampText(QDateTime::currentDateTime()) + QStringLiteral(".wmv");
        }
        // StartEnc answers 0 for a failure. The encoded name is a temporary that lives only until
        // the call returns, so the library cannot be handed this pointer to keep.
        if (r.Framecast.StartEnc(QFile::encodeName(r.ScreenRecFileName).constData(), 0) != 0) {
            // The state has to be set before the clock starts, because StartRecClock chooses the
            // tick length from it: 100 ms here, which WMRecTick counts as tenths of a second,
            // against 10 ms for a lesson.
            SetRecState(rcScreenRecording);
            StartRecClock();
        } else {
            DisplayMsg(LangText("Messages", 100), vx::MB_ICONINFORMATION, vx::MB_OK);
        }
    } catch (const std::exception& e) {
        TraceLine(QStringLiteral("StartScreenRecording: ") + QString::fromStdString(e.what()));
        DisplayMsg(LangText("Messages", 100), vx::MB_ICONINFORMATION, vx::MB_OK);
        StopRecTimer();
        SetRecState(rcStop);
    }
}

// EndEnc is called before the question, so the video is finished by the time the user can choose
// to play it.
void TfrmCanvas::StopScreenRecording() {
    TLessonRecording& r = Lesson();
    if (!r.Framecast.Loaded()) return;
    r.Framecast.EndEnc();
    StopRecTimer();
    SetRecState(rcStop);
    if (DisplayMsg(LangText("Messages", 104), vx::MB_ICONINFORMATION, vx::MB_YESNO) == vx::IDYES) {
        const QFileInfo video(r.ScreenRecFileName);
        // The system's player for the video, started with an argument list.
        StartChildProgram(QStringLiteral("xdg-open"), {video.absoluteFilePath()});
    }
}

// ---- The recording clock ----------------------------------------------------------------------------

void TfrmCanvas::StartRecClock() {
    TLessonRecording& r = Lesson();
    fRecording.Fms = fRecording.FRecState == rcScreenRecording ? 100 : 10;
    fRecording.Fms =
        std::clamp<uint32_t>(fRecording.Fms, vx::PeriodicTimer::MinPeriodMs, vx::PeriodicTimer::MaxPeriodMs);
    r.Clock.Stop();
    // While this is true the callback posts nothing, so a new clock has to begin with it cleared.
    r.TickQueued = false;
    QPointer<TfrmCanvas> self(this);
    const bool started = r.Clock.Start(fRecording.Fms, [this, self, &r] {
        // Only posts; a tick still waiting for the window thread is not posted twice.
        if (r.TickQueued.exchange(true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the tick is handled, so a tick that falls due during the handling
                // can be posted and is not lost.
                fLesson->TickQueued = false;
                WndProc(vx::msg::WM_REC_TICK, 0, 0);
            },
            Qt::QueuedConnection);
    });
    if (!started) throw std::runtime_error(" Error !!");
    // Serves as the mark that the clock runs; StopRecTimer stops the clock only when it is not 0.
    fRecording.FTimerID = 1;
    // WMRecTick counts up before it uses the value, so the first tick is number 0.
    fRecording.FCounter = -1;
}

// Can be called with no clock running, which the failed starts rely on. It also ends the display
// timer and hides the time box.
void TfrmCanvas::StopRecTimer() {
    TLessonRecording& r = Lesson();
    if (fRecording.FTimerID != 0) {
        r.Clock.Stop();
        fRecording.FTimerID = 0;
    }
    tmrRec->stop();
    EraseRecIndicator();
}

// Whole divisions drop the remainder: 37250 tenths are 3725 seconds and give 1 hour, 2 minutes and
// 5 seconds.
void TfrmCanvas::SplitRecTenths(int Tenths, int& Hours, int& Minutes, int& Seconds) {
    Hours = Tenths / 36000;
    Minutes = (Tenths / 600) % 60;
    Seconds = (Tenths / 10) % 60;
}

// Runs on the window thread for each posted tick. In the paused and stopped states it does
// nothing, so the media position and the time text keep their last values.
void TfrmCanvas::WMRecTick() {
    TLessonRecording& r = Lesson();
    switch (fRecording.FRecState) {
    case rcNone:
    case rcLoading:
    case rcRecReady:
    case rcPlayReady:
        CurrMediaPos = 0;
        break;
    case rcRecording:
        ++fRecording.FCounter;
        // The engine counts in units of 100 ns, and the factor turns them into seconds: 15000000
        // becomes 1.5. The position comes from the engine and not from the tick count, so a
        // skipped tick does not shift the strokes' times.
        CurrMediaPos = double(r.Engine->GetPosition()) * 1e-7;
        r.RecTimeText = r.Engine->GetCurrTimeStr(false);
        // Starting a running QTimer begins its interval again, so a start on each tick could keep
        // it from ever firing.
        if (!tmrRec->isActive()) tmrRec->start();
        break;
    case rcScreenRecording:
        ++fRecording.FCounter;
        // Ten ticks of 100 ms make a second, so the text changes once a second; tick 0 is left out
        // and the first text, 0:00:01, comes at tick 10.
        if (fRecording.FCounter % 10 == 0 && fRecording.FCounter != 0) {
            int h = 0, m = 0, s = 0;
            SplitRecTenths(fRecording.FCounter, h, m, s);
            r.RecTimeText = QStringLiteral("%1:%2:%3")
                                .arg(h)
                                .arg(m, 2, 10, QLatin1Char('0'))
                                .arg(s, 2, 10, QLatin1Char('0'));
            if (!tmrRec->isActive()) tmrRec->start();
        }
        break;
    default:
        break;
    }
}

// Places the time box near the top right of the visible part of the note and refreshes its text.
// The position is in the paint box's coordinates, so the scroll offsets are added to keep the box
// in view.
void TfrmCanvas::tmrRecTimer() {
    TLessonRecording& r = Lesson();
    const int margin = (fZoom.FBGScale != 1.0f || MemBMP.height() > height()) ? 30 : 10;
    const QScrollBar* hbar = ScrollBox1->horizontalScrollBar();
    const QScrollBar* vbar = ScrollBox1->verticalScrollBar();
    const bool hVisible = hbar && hbar->isVisible(), vVisible = vbar && vbar->isVisible();
    // With a scroll bar the right edge is that of the visible part: width 1000 scrolled by 200
    // with a margin of 30 gives 1096. Without one it is the bitmap's own edge: 1000 wide with a
    // margin of 10 gives 916.
    const int xBase = hVisible ? width() + hbar->value() - 74 - margin : MemBMP.width() - 74 - margin;
    QPoint& p = r.RecIndicatorPos;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
    case fpFloating:
        p = QPoint(xBase, vVisible ? vbar->value() + 53 : 43);
        break;
    case fpTop: {
        // A bar at the top covers the place where the box would go, so the box moves down by the
        // bar's height.
        const int bar = pnlTopBottom ? pnlTopBottom->height() : 0;
        p = QPoint(xBase, vVisible ? vbar->value() + 43 + bar : 43 + bar);
        break;
    }
    case fpRight:
        p = QPoint(xBase - (pnlLeftRight ? pnlLeftRight->width() : 0), vVisible ? vbar->value() + 43 : 43);
        break;
    default:
        break; // the box stays where it was last placed
    }
    if (!r.Indicator) return;
    r.Indicator->Text = r.RecTimeText;
    r.Indicator->move(p);
    r.Indicator->show();
    r.Indicator->raise();
    r.Indicator->update();
}

void TfrmCanvas::EraseRecIndicator() {
    if (fLesson && fLesson->Indicator) fLesson->Indicator->hide();
}

// ---- Back from the player --------------------------------------------------------------------------

void TfrmCanvas::tmrPlayer1Timer() {
    tmrPlayer1->stop();
    tmrPlayer2->start();
}

// Polls until the player's window is gone, then stops itself and has the board brought back. If
// the board is no longer parked by then, there is nothing to restore.
void TfrmCanvas::tmrPlayer2Timer() {
    if (vx::msg::FindWindow(QStringLiteral("TfrmPlayerMain"), QString()) != 0) return;
    tmrPlayer2->stop();
    if (!ParkedForPlayer) return;
    HideToolWindow(kFloatRec);
    WMPlayerClosed();
}
