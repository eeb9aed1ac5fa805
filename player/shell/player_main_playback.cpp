// The main window's lesson and playback: opening a lesson or descriptor, loading its reader
// and media, the media control's notices, the play clocks, seeking, and the copying of the
// play state to both windows' controls.
#include "player/shell/player_main.h"
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>

#include "player/files/bookmarks.h"
#include "player/files/lesson_download.h"
#include "player/files/lesson_writeback.h"
#include "player/files/player_helpers.h"
#include "player/files/player_texts.h"
#include "player/media/mpv_media.h"
#include "player/readers/playback43.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/progress_window.h"

#include "platform/msgbox.h"
#include "platform/periodic_timer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <thread>

namespace {
// Width of the left panel for lessons whose media kind is not 2, where no picture decides it.
constexpr int kSoundLeftPanel = 173;
// Added to the video's width to get the panel's width: a video 320 wide gives a panel of 333.
constexpr int kVideoPanelExtra = 13;
// Upper limit of play steps taken in one call of PlayTicks, so that a long backlog cannot hold up
// the window.
constexpr int kMaxTicksPerTurn = 50;
} // namespace

void TfrmPlayerMain::btnOpenClick() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Scribora Contents File (*.qwt)"));
    // Empty means the dialog was cancelled, and the open lesson stays untouched.
    if (file.isEmpty()) return;
    // Override cursors are stacked, so each one set needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenContents(file);
    QApplication::restoreOverrideCursor();
}

// Takes the old lesson down in an order that matters: the clocks first, so no more ticks are
// produced, then the media, then the session and its reader. The session still exists while the
// media stops, with Opening set, so that it can tell this stop from one the user asked for.
void TfrmPlayerMain::CloseLessonMedia() {
    StopClocks();
    StopNoteThumbnails();
    if (Session) Session->Opening = true;
    if (MediaPlayer) MediaPlayer->Stop();
    if (Session) Session->Opening = false;
    if (MediaPlayer) MediaPlayer->ProcessEvents(0); // the stop's notices are the old lesson's
    // Nothing plays the old lesson any more, also not a late notice while the next one unpacks.
    Session.reset();
    // The session was built on a reference to the reader, so the reader may only go after it.
    Reader.reset();
    FVideoFrame = QImage();
    if (!S.CanvasBmp.isNull()) S.CanvasBmp.fill(Qt::black);
    LessonLoaded = false;
}

// A path of no known kind returns before anything is touched. A lesson is unpacked directly, while
// a descriptor is first turned into a local lesson file. Both ways end in a TContentsResult, and
// ShowOpenResult loads the lesson or tells why not. Exceptions from either way are shown here and
// do not reach the callers.
void TfrmPlayerMain::OpenContents(const QString& Path) {
    const TContentsKind kind = ContentsKindOf(Path);
    if (kind == TContentsKind::None) return;
    // Read before the old lesson is closed, while the tracker still stands at that lesson's
    // position.
    const double seek = jtMediaTracker->Value();
    TContentsResult result;
    try {
        if (kind == TContentsKind::Lesson) {
            CloseLessonMedia();
            // The progress window of the unpacking: its caption counts the percent.
            TfrmProgress progress(this);
            ApplyLanguageFont(&progress);
            progress.ProgressBar->hide();
            const QString caption = PlayerText("Progress", 1100);
            progress.setWindowTitle(caption);
            progress.lblStatus->setText(PlayerText("Progress", 1104) + QStringLiteral(" - ") +
                                        QFileInfo(Path).fileName());
            QCoreApplication::processEvents();
            progress.show();
            const auto percent = ExtractionPercent([&](int P) {
                // 101 is not shown as a percentage, so the caption keeps its last text. The events
                // are still processed for it.
                if (P != 101) progress.setWindowTitle(ExtractionCaption(caption, P));
                // The window keeps painting during the unpacking, but mouse and key input waits.
                // Otherwise a click could start another opening in the middle of this one.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
            result = ::OpenContents(Files, Path, seek, {}, percent);
            progress.close();
            FillRecentList();
        } else {
            // The lesson is downloaded first; the open lesson plays on until that yields a file.
            TLessonDescriptor d;
            const QString local = DownloadDescriptorLesson(Path, d);
            // An empty name means that there is no file to open, for instance because another
            // download is under way. The window may also have been closed while the download loop
            // was processing events. In both cases the open lesson has not been touched yet.
            if (local.isEmpty() || Closing) return;
            CloseLessonMedia();
            result = OpenDownloadedContents(Files, Path, d, local, seek);
        }
    } catch (const std::exception& e) {
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), QString::fromUtf8(e.what()),
                           vx::MB_ICONERROR);
        return;
    }
    if (!result.Attempted) return;
    setWindowTitle(LessonCaption(Lesson));
    ShowOpenResult(result);
    SyncControls();
    pbBig->update();
}

// Runs the download on a thread of its own and stays here, processing events, until it ends.
// Returns the local file, or an empty name when a download is already running. A failure is thrown
// on the window thread, and D is written only on success.
QString TfrmPlayerMain::DownloadDescriptorLesson(const QString& Path, TLessonDescriptor& D) {
    // The pointer doubles as the mark of a running download. The event loop below can lead back
    // into OpenContents, and this test ends such a second call.
    if (FDownloadCancel) return {}; // one download at a time
    // The download runs beside the window thread; the window shows its bytes and may cancel it.
    std::atomic<bool> cancel{false}, done{false};
    // These are written by one thread and read by the other, hence atomic. A maximum of -1 stands
    // until a length is reported.
    std::atomic<int64_t> position{0}, maximum{-1};
    TLessonDownloadOptions options;
    options.Cancel = &cancel;
    // Only stores numbers and touches no widget, as widgets may be used on the window thread
    // alone.
    options.Progress = [&](int64_t P, int64_t M) {
        position = P;
        maximum = M;
    };
    // Taken before the thread starts, so that the worker need not read Config while the window may
    // be using it.
    const QByteArray key = DescriptorKeyOf(Config);
    QString local;
    std::string error;
    TLessonDescriptor d;
    FDownloadCancel = &cancel;
    // The worker uses this function's locals by reference, so the function must not be left before
    // the join. An exception that leaves a thread's function ends the program, so its text is
    // carried over in error.
    std::thread worker([&] {
        try {
            local = OpenDownloadDescriptor(Path, d, key, options);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Set last, after success and failure alike. The loop below waits for nothing else.
        done = true;
    });
    TfrmProgress progress(this);
    // Events are processed while the download runs, and this keeps the user's input away from the
    // other windows. It has to be set before the window is shown to take effect.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowTitle(PlayerText("Progress", 1100));
    progress.lblStatus->setText(QFileInfo(Path).fileName());
    progress.btnCancel->setText(PlayerText("Common", 2));
    progress.btnCancel->show();
    // Only asks for the stop. The loop goes on until the worker has really ended.
    connect(progress.btnCancel, &QPushButton::clicked, &progress, [&] { cancel = true; });
    progress.show();
    while (!done) {
        // Read once, so that the test and the division use the same value even if the worker
        // changes it in between.
        const int64_t m = maximum;
        // A range of 0 to 0 makes the bar show plain activity, as long as no length is known.
        progress.ProgressBar->setRange(0, m > 0 ? 1000 : 0);
        // The bar counts in thousandths: 3,000,000 of 12,000,000 bytes give 250. The limit of 1000
        // holds if more arrives than was announced.
        if (m > 0) progress.ProgressBar->setValue(int(std::min<int64_t>(1000, position * 1000 / m)));
        // Without an announced length the bytes received so far show that it is under way.
        else if (position > 0)
            progress.lblStatus->setText(QFileInfo(Path).fileName() + QStringLiteral(" - ") +
                                        QLocale().formattedDataSize(position));
        // Lets the media timer and the play ticks run, so the open lesson plays on. The limit of
        // 50 milliseconds brings the loop back to the progress bar even when many events are
        // waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The results and the error text may be read only after this. The pointer to the cancel flag
    // is cleared afterwards too, since the flag lives on this function's stack.
    worker.join();
    FDownloadCancel = nullptr;
    progress.close();
    if (!error.empty()) throw std::runtime_error(error);
    D = d;
    return local;
}

// Only an opened lesson is loaded. The other outcomes end with a message, and a failure shows its
// own text if it has one.
void TfrmPlayerMain::ShowOpenResult(const TContentsResult& Result) {
    switch (Result.Open.Outcome) {
    case TOpenOutcome::Unsupported:
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), PlayerText("Messages", 100),
                           vx::MB_ICONINFORMATION | vx::MB_TOPMOST);
        break;
    case TOpenOutcome::Failed:
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"),
                           Result.Open.Error.isEmpty() ? QStringLiteral("The lesson could not be opened.")
                                                       : Result.Open.Error,
                           vx::MB_ICONERROR);
        break;
    case TOpenOutcome::Opened:
        LoadLessonData();
        break;
    }
}

// Builds the playing lesson from the work folder: lists, then reader, then session, then canvas
// and pages, and the media last. Each step uses the one before. MediaPlayer must exist, as reader
// and session are given references to it.
void TfrmPlayerMain::LoadLessonData() {
    StopNoteThumbnails();
    Session.reset();
    Reader.reset();
    L.ClearLessonLists43();
    // The note pictures of the lesson before are not this lesson's: its thumbnails are built anew.
    L.CacheNoteList.clear();
    L41.Clear();
    // Version 3 is read into L, every other version into L41. There, version 2 selects the format
    // f411710 and the remaining ones f41181.
    Plays41 = Lesson.LessonVersion != 3;
    try {
        if (Plays41) {
            L41.Load(Folders.WorkFolder, Lesson.LessonVersion == 2 ? TFormat41::f411710 : TFormat41::f41181);
            Reader = MakeReplay41(L41, S, *MediaPlayer);
        } else {
            L.WorkFolder = Folders.WorkFolder;
            L.LoadLesson43();
            Reader = MakeReplay43(L, S, *MediaPlayer);
        }
    } catch (const std::exception& e) {
        // Without a reader no session is made. The buttons, the seeking and the ticks all test
        // Session and then do nothing.
        Reader.reset();
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), QString::fromUtf8(e.what()),
                           vx::MB_ICONERROR);
        return;
    }
    // The header, the folders and the box size are filled in before Reader->Open() below, so that
    // the reader starts with this lesson's values.
    TReplaySetup& setup = Reader->Setup();
    setup.Header = Lesson.LessonHeader;
    setup.CacheFolder = Folders.CacheFolder;
    setup.Cache2Folder = Folders.Cache2Folder;
    // A window that has not been laid out may report a size of 0, so at least 1 is passed on.
    setup.BoxWidth = std::max(1, ScrollBox1->viewport()->width());
    setup.BoxHeight = std::max(1, tsBigNotes->height());
    Session = std::make_unique<TMediaSession>(*MediaPlayer, *Reader, S);
    Session->MediaKind = Lesson.LessonHeader.MediaKind;
    Session->LeaveFullMonitorView = [this] { LeaveFullMonitorView(); };
    MediaPlayer->Events = &FEvents;
    S.ResizeMemBmp(Lesson.LessonHeader.CanvasWidth, Lesson.LessonHeader.CanvasHeight,
                   uint32_t(Lesson.LessonHeader.NoteColor));
    // No note is current until the reader chooses one. Code that uses the number has to allow for
    // -1.
    S.SetCurrNote(-1);
    SizeNoteBox();
    Reader->Open();
    LessonLoaded = true;
    FillNoteList();
    FillBookmarkList();
    // The media: opened without playing; the ready notice plays it.
    pnlBuffering->hide();
    // Opened only now because TMediaForward drops play and open notices while there is no session.
    // By this point the session, the canvas and the lists are ready for them.
    MediaPlayer->Open(LessonMediaSource(Lesson, Folders.WorkFolder));
    const QString mediaProblem = LessonMediaProblem(Lesson, Folders.WorkFolder);
    S.ViewMode = vmNone;
    SetViewMode(vmNormal);
    // For media kind 2 the width waits for MediaOpened, as the size of the video is asked for
    // there.
    if (Lesson.LessonHeader.MediaKind != 2) SetLeftPanelWidth(kSoundLeftPanel);
    show();
    raise();
    activateWindow();
    SyncControls();
    // Told once, when the lesson is on screen.
    if (!mediaProblem.isEmpty())
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), mediaProblem, vx::MB_ICONWARNING);
}

// ---- the media control's notices

void TfrmPlayerMain::TMediaForward::PlayStateChanged(TMediaPlayState State) {
    // A notice without a session belongs to a lesson that has been closed, and is dropped.
    if (!W.Session) return;
    // The session goes first, since AfterPlayState reads the clocks and control states that it has
    // just brought up to date.
    W.Session->PlayStateChanged(State);
    W.AfterPlayState();
}

void TfrmPlayerMain::TMediaForward::OpenStateChanged(int OpenState) {
    if (!W.Session) return;
    W.Session->OpenStateChanged(OpenState);
    // Other open states concern the session only. The window acts once the media is open and can
    // be asked for its video size.
    if (OpenState == TMediaSession::kMediaOpen) W.MediaOpened();
}

void TfrmPlayerMain::TMediaForward::Buffering(bool Start) {
    W.MediaBuffering(Start);
}

void TfrmPlayerMain::MediaBuffering(bool Start) {
    if (!Start) {
        pnlBuffering->hide();
        return;
    }
    const QSize client = centralWidget()->size();
    // Centres the panel: with a client area of 1000 x 700 and a panel of 200 x 60 it goes to 400,
    // 320.
    pnlBuffering->move((client.width() - pnlBuffering->width()) / 2,
                       (client.height() - pnlBuffering->height()) / 2);
    pnlBuffering->show();
    pnlBuffering->raise();
}

void TfrmPlayerMain::TMediaForward::EndOfStream() {
    if (W.Session) W.Session->EndOfStream();
    W.AfterPlayState();
}

// Brings the window in line after a change of play state. The real clock runs exactly while one of
// the session's clocks does. Repeated calls are harmless, because StartClocks leaves a running
// clock alone.
void TfrmPlayerMain::AfterPlayState() {
    if (Session && Session->Clocks.AnyRunning())
        StartClocks();
    else
        StopClocks();
    const TMediaPlayState st = MediaPlayer->PlayState();
    // The pause timer runs only in the paused state, and every other state ends it.
    if (st == mpsPaused)
        tmrPause->start();
    else
        tmrPause->stop();
    // A stop rewinds the drawing: the view goes back to the top with it.
    ApplyReaderScroll();
    SyncControls();
    InvalidateNoteViews();
}

void TfrmPlayerMain::MediaOpened() {
    if (Lesson.LessonHeader.MediaKind == 2) {
        const QSize video = MediaPlayer->VideoSize();
        // A video wider than 360 leaves the panel as it is and enables the size button instead.
        // One that is 320 wide sets the panel to 333. A width of 0 means that no size is known,
        // and nothing changes.
        if (video.width() > 360) {
            btnVideoSizeOringin->SetEnabled(true);
            // The left panel keeps its width, so no splitter move starts the note pictures.
            StartNoteThumbnails();
            FillBookmarkList();
        } else if (video.width() > 0) {
            SetLeftPanelWidth(video.width() + kVideoPanelExtra);
        }
    } else {
        SetLeftPanelWidth(kSoundLeftPanel);
    }
    // The offer to resume is made here only if the reader has no total play time or no play
    // ranges.
    if (Config.UsePlayPos && Reader && (Reader->TotalPlayTime() == 0.0 || Reader->PlayRanges().empty()))
        ShowViewTime();
    SyncControls();
}

// Offers to go on from the stored position. Play stands at the end for every way through after the
// Pause: yes, no, and a time too short to ask about. An early return between the two would leave
// the lesson paused.
void TfrmPlayerMain::ShowViewTime() {
    const double t = StoredViewTime(Lesson.OpenMode, Folders.WorkFolder, Lesson.DescriptorPath);
    if (!OffersResume(t, Config.UsePlayPos)) return;
    MediaPlayer->Pause();
    const QString text = SecondsToTimeStr(t);
    // The text is tested and not the number, so a position that would read as zero in the question
    // raises none.
    if (text != QStringLiteral("0:00:00")) {
        const QString question = PlayerText("Messages", 102);
        const QString ask = question.contains(QStringLiteral("%s"))
                                ? QString(question).replace(QStringLiteral("%s"), text)
                                : question;
        if (vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), ask,
                               vx::MB_YESNO | vx::MB_ICONQUESTION | vx::MB_TOPMOST) == vx::IDYES) {
            // The Pause above has already stopped the playing, so the seek is marked as starting
            // from rest. Playing begins with the Play below.
            Session->WasIdleBeforeSeek = true;
            JumpContents(t, false);
        }
    }
    MediaPlayer->Play();
}

void TfrmPlayerMain::OnMediaTimer() {
    if (!MediaPlayer) return;
    // Notices are handed out inside this call and can lead as far as the question in ShowViewTime.
    // The session and the lesson are therefore tested after it and not before.
    MediaPlayer->ProcessEvents(0);
    // Frames are drawn only for a video that can be seen. The panel is repainted only when
    // RenderFrame reports a picture.
    if (LessonLoaded && Lesson.LessonHeader.MediaKind == 2 && pnlMediaPlayer->isVisible()) {
        if (MediaPlayer->RenderFrame(FVideoFrame, pnlMediaPlayer->size())) pnlMediaPlayer->update();
    }
    // Standing still, the position can still move (a seek lands); the label follows it.
    if (Session && LessonLoaded && MediaPlayer->PlayState() != mpsPlaying) {
        Session->ShowPosition();
        // The labels are set only when the text differs, which spares both windows a repaint on
        // each turn of the timer.
        if (lblTime->text() != Session->TimeText) {
            lblTime->setText(Session->TimeText);
            frmToolFrontForm->lblTime->setText(Session->TimeText);
        }
    }
}

// ---- the play clocks

void TfrmPlayerMain::StartClocks() {
    // AfterPlayState calls this at every change of state, and a clock that already runs keeps its
    // beat.
    if (FClock && FClock->Running()) return;
    if (!FClock) FClock = std::make_unique<vx::PeriodicTimer>();
    // The clock's thread only counts and posts: the play steps run on the window thread, and
    // ticks that pile up while it is busy arrive as one count.
    FClock->Start(1, [this] {
        // fetch_add returns the count before the tick, so only the first tick after an emptied
        // count posts a call. If seven ticks come while the window is busy, one call arrives and
        // exchange(0) hands it 7. The next tick finds 0 and posts again.
        if (FPendingTicks.fetch_add(1) == 0)
            QMetaObject::invokeMethod(
                this, [this] { PlayTicks(FPendingTicks.exchange(0)); }, Qt::QueuedConnection);
    });
}

void TfrmPlayerMain::StopClocks() {
    if (FClock) FClock->Stop();
    // Cleared after the clock is stopped. A call that is already queued then arrives with a count
    // of 0 and takes no play step.
    FPendingTicks = 0;
}

// Gives the scroll area that shows the note in the current view. Null means that this view has
// none, and the callers then leave the scrolling alone.
QScrollArea* TfrmPlayerMain::NoteScrollBox() const {
    if (S.ViewMode == vmNormal) return ScrollBox1;
    if (S.ViewMode == vmEntireNote && frmFullScreen) return frmFullScreen->ScrollBox1;
    return nullptr;
}

// Comes before a step of the reader, and ApplyReaderScroll after it. The first notes where the
// view stands, the second moves the view only if the reader has changed that. A new call into the
// reader that may scroll needs both around it.
void TfrmPlayerMain::TakeViewScroll() {
    if (!Reader) return;
    // The reader scrolls a tall note from where the view stands now: a scroll by hand holds.
    TNoteScroll& scroll = Reader->Setup().Scroll;
    if (QScrollArea* box = NoteScrollBox()) {
        scroll.Height = box->viewport()->height();
        scroll.Position = box->verticalScrollBar()->value();
    }
    // The starting point for the comparison in ApplyReaderScroll. Without a scroll area it is the
    // reader's own last position.
    FScrollBefore = scroll.Position;
}

void TfrmPlayerMain::ApplyReaderScroll() {
    if (!Reader) return;
    // Only a scroll of the reader's own moves the view.
    const int position = Reader->Setup().Scroll.Position;
    // If the view stood at 300 and the reader leaves 300, nothing moves. If the reader sets 420,
    // the scroll bar follows.
    if (position == FScrollBefore) return;
    // Remembered at once, so that a second call without a new scroll does nothing. AfterPlayState
    // and TakeReaderDirty can both call this after the same step.
    FScrollBefore = position;
    if (QScrollArea* box = NoteScrollBox()) box->verticalScrollBar()->setValue(position);
}

// Runs on the window thread with the number of ticks gathered since the last call. The steps come
// first, then the views and controls are brought up to date once for all of them.
void TfrmPlayerMain::PlayTicks(int Count) {
    if (!Session || Closing) return;
    TakeViewScroll();
    // With 120 ticks waiting, 50 are taken and the other 70 are dropped, not kept for the next
    // call.
    const int n = std::min(Count, kMaxTicksPerTurn);
    for (int i = 0; i < n; ++i)
        for (int slot = 0; slot < TPlayback43::kSlots; ++slot)
            if (Session->Clocks.Running(slot)) Session->WMChannelTick(slot, 0);
    TakeReaderDirty();
    SyncControls();
}

void TfrmPlayerMain::TakeReaderDirty() {
    if (!Reader) return;
    const QRect dirty = Reader->TakeScreenDirty();
    // The selection follows the note being played. The range test covers both -1 and a list that
    // has fewer rows than there are notes.
    if (S.CurrNote() >= 0 && lvNotes->currentRow() != S.CurrNote() && S.CurrNote() < lvNotes->count())
        lvNotes->setCurrentRow(S.CurrNote());
    ApplyReaderScroll();
    // The big view repaints only the changed part. The small view and the full-screen view are
    // repainted whole.
    if (!dirty.isEmpty()) pbBig->update(dirty);
    pbSmall->update();
    if (frmFullScreen) frmFullScreen->pbBig->update();
}

// ---- buttons and seeking

void TfrmPlayerMain::btnPlayClick() {
    if (!Session) return;
    TakeViewScroll();
    Session->btnPlayClick();
    ApplyReaderScroll();
    LayoutMediaPanel();
    InvalidateNoteViews();
    SyncControls();
}

void TfrmPlayerMain::btnStopClick() {
    // Only the session is told here. The clocks and the scroll position follow in AfterPlayState,
    // when the media reports the new state.
    if (Session) Session->btnStopClick();
    SyncControls();
}

void TfrmPlayerMain::btnSelStartClick() {
    if (!Session) return;
    Session->btnSelStartClick();
    SyncControls();
}

void TfrmPlayerMain::btnSelEndClick() {
    if (!Session) return;
    Session->btnSelEndClick();
    SyncControls();
}

void TfrmPlayerMain::btnSelClearClick() {
    if (!Session) return;
    Session->btnSelClearClick();
    SyncControls();
}

void TfrmPlayerMain::jtMediaTrackerMouseDown() {
    // Tells the session that a drag begins. The matching release does the seek.
    if (!LessonOpen() || !Session) return;
    Session->SeekBarMouseDown();
}

void TfrmPlayerMain::jtMediaTrackerMouseUp(double Value) {
    if (!LessonOpen() || !Session) return;
    // The session's bar is what SyncControls copies to both trackers, and the session seeks by it.
    // Without this line the tracker would jump back to its old place.
    Session->SeekBar.Value = Value;
    TakeViewScroll();
    Session->SeekBarMouseUp();
    ApplyReaderScroll();
    ClearCache2Folder(Folders);
    InvalidateNoteViews();
    SyncControls();
}

// Seeks to Pos and redraws everything that depends on it. Bookmarks and the resume question come
// through here. Reader needs no test of its own, as a session exists only together with its
// reader.
void TfrmPlayerMain::JumpContents(double Pos, bool isFromNoteList) {
    if (!Session) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window may have been resized since the lesson was loaded, so the reader gets the present
    // box size before it draws.
    Reader->Setup().BoxWidth = std::max(1, ScrollBox1->viewport()->width());
    Reader->Setup().BoxHeight = std::max(1, tsBigNotes->height());
    TakeViewScroll();
    Session->JumpContents(Pos, isFromNoteList);
    QApplication::restoreOverrideCursor();
    TakeReaderDirty();
    InvalidateNoteViews();
    SyncControls();
}

// Copies the session's state to the main window and the tool window, in that direction only. To
// change a control, change the session and call this, since a value set on a widget directly is
// overwritten at the next call. It runs after every turn of ticks, so it should stay cheap.
void TfrmPlayerMain::SyncControls() {
    // Without a lesson only opening and the settings can be used.
    if (!Session) {
        for (TPngImageButton* b :
             {btnSelStart, btnSelEnd, btnSelClear, btnPlay, btnPrev, btnNext, btnEntireNote, btnSwap,
              btnEntireVideo, btnStop, btnPrint, btnVideoSizeOringin})
            b->SetEnabled(false);
        btnOpen->SetEnabled(true);
        btnConfig->SetEnabled(true);
        return;
    }
    const TControlStates& c = Session->Controls;
    btnSelStart->SetEnabled(c.SelStart);
    btnSelEnd->SetEnabled(c.SelEnd);
    btnSelClear->SetEnabled(c.SelClear);
    btnPlay->SetEnabled(c.Play);
    btnPrev->SetEnabled(c.Prev);
    btnNext->SetEnabled(c.Next);
    btnEntireNote->SetEnabled(c.EntireNote);
    btnSwap->SetEnabled(c.Swap);
    btnEntireVideo->SetEnabled(c.EntireVideo);
    btnStop->SetEnabled(c.Stop);
    btnOpen->SetEnabled(c.Open);
    btnConfig->SetEnabled(c.Config);
    btnPrint->SetEnabled(c.Print);
    const QString face = Session->PauseFace ? QStringLiteral("pause") : QStringLiteral("play");
    LoadButtonFaces(btnPlay, face);
    btnPlay->setToolTip(PlayerText("Hint", Session->PlayHint));
    lblTime->setText(Session->TimeText);
    lblTotalTime->setText(Session->TotalTimeText);
    lblTime->setVisible(Session->TimeVisible);
    const TSeekBarState& bar = Session->SeekBar;
    for (TCorvelTracker* t : {jtMediaTracker, frmToolFrontForm->jtMediaTracker}) {
        // A maximum that is not above the minimum, such as 0 before the length is known, is not
        // taken over, and the tracker keeps its old range. std::clamp below also needs its lower
        // bound not to exceed the upper.
        if (bar.Maximum > t->Minimum()) t->SetMaximum(bar.Maximum);
        // A value past the end is held at the end: 95 with a maximum of 90 becomes 90.
        t->SetValue(std::clamp(bar.Value, double(t->Minimum()), t->Maximum()));
        t->SetSelStart(bar.SelStart);
        t->SetSelEnd(bar.SelEnd);
    }
    jtMediaTracker->setEnabled(bar.Enabled);
    // While the window closes, the tool window is left alone.
    if (Closing) return;
    TfrmToolFrontForm& f = *frmToolFrontForm;
    f.btnSelStart->SetEnabled(c.SelStart);
    f.btnSelEnd->SetEnabled(c.SelEnd);
    f.btnSelClear->SetEnabled(c.SelClear);
    f.btnPlay->SetEnabled(c.Play);
    f.btnStop->SetEnabled(c.Stop);
    f.btnPrev->SetEnabled(c.Prev);
    f.btnNext->SetEnabled(c.Next);
    const TMediaPlayState st = MediaPlayer->PlayState();
    // These are the same three states from which lvBookmarkDblClick allows a jump.
    f.btnRestore->SetEnabled(st == mpsStopped || st == mpsPaused || st == mpsPlaying);
    f.lblTime->setText(Session->TimeText);
    f.lblTotalTime->setText(Session->TotalTimeText);
    f.lblTime->setVisible(lblTime->isVisible());
    // The pictures are taken from the main window's button, which received them above, so both
    // buttons show the same face without a second loading.
    f.btnPlay->SetPngNormal(btnPlay->PngNormal());
    f.btnPlay->SetPngEnter(btnPlay->PngEnter());
    f.btnPlay->SetPngPress(btnPlay->PngPress());
    f.btnPlay->SetPngDisable(btnPlay->PngDisable());
    f.btnPlay->setToolTip(btnPlay->toolTip());
}
