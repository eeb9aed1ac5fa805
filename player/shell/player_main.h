// TfrmPlayerMain: the lesson player's main window: the note and video views, the tool bar, the
// seek bar and volume, the notes, bookmarks and recent-files pages, the start-up and close
// order, the window-message table, and the wiring of the playback of a lesson to its media.
// One feature per source file (player_main_*.cpp).
#pragma once

#include "player/files/open_contents.h"
#include "player/media/media_session.h"
#include "player/readers/lesson41.h"
#include "player/readers/lesson43.h"
#include "player/readers/player_surface.h"
#include "player/readers/thumbnails.h"
#include "player/shell/player_keys.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <memory>

class QComboBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TCorvelTracker;
class TfrmFullScreen;
class TfrmToolFrontForm;
class TMpvMediaControl;
class TPlayerVolume;
class TPngImageButton;
class TPlayerUpdateOwner;
class TUpdateThread;

namespace vx {
class PeriodicTimer;
}

// How the window is made: tests run it without a sound device and without the system mixer.
struct TPlayerMainOptions {
    bool AudioOut = true;
    bool SystemMixer = true;
    // The system's language identifier as tests set it; 0 asks the system.
    int SystemLanguage = 0;
};

// A paint box: a widget whose painting the main window does.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
  signals:
    void OnPaint(TPaintBox* Sender, QPainter& Painter);
    void OnMouseMove(TPaintBox* Sender, QPoint Pos);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

class TfrmPlayerMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmPlayerMain(TPlayerMainOptions Options = {}, QWidget* parent = nullptr);
    ~TfrmPlayerMain() override;

    // ---- start-up and life cycle
    void FormCreate();
    // The first-show steps (once) and the command-line open (every showing).
    void FormShow();
    // The close order: state written back, settings and lists saved, the board told.
    void FormClose();
    // The window's message table (messages from other programs and from itself).
    intptr_t WndProc(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
    // The first command-line argument, opened half a second after the window shows.
    QString CommandLineFile;
    // The window's handle in the message layer (0 until registered).
    uint32_t WindowHandle = 0;

    // ---- lesson
    // Opens a lesson file or descriptor by its extension (".qwt", ".qwx"; other files are ignored).
    void OpenContents(const QString& Path);
    void btnOpenClick();
    bool LessonOpen() const { return !Lesson.LessonPath.isEmpty(); }
    // The player's files of this run: the open lesson (path, mode, header, bookmarks), the
    // folders, the settings of Config.ini (read at creation, written at close), the recent list.
    TPlayerFiles Files;
    TOpenLesson& Lesson = Files.Lesson;
    TPlayerFolders& Folders = Files.Folders;
    TPlayerConfig& Config = Files.Config;
    TRecentFiles& Recent = Files.RecentFiles;
    // The lesson's reader and media are loaded (a refused or failed open leaves them empty).
    bool LessonLoaded = false;
    const TQWTInfo& LessonHeader = Lesson.LessonHeader;

    // ---- views
    TViewMode ViewMode() const { return S.ViewMode; }
    void SetViewMode(TViewMode Mode);
    TViewMode PreviousViewMode = vmNone;
    int CurrNote() const { return S.CurrNote(); }
    void SetCurrNote(int Value);
    void LayoutMediaPanel();
    void LayoutTrackers();
    void ApplyLeftPanelLayout(bool WithRedraw);
    bool SplitterCanResize(int NewSize) const;
    void SetLeftPanelWidth(int Width);
    void btnSwapClick();
    void btnEntireNoteClick();
    void btnEntireVideoClick();
    // A window of its own (full-screen window, control bar, dialog) takes the language's font
    // and writing direction.
    void ApplyLanguageFont(QWidget* Window) const;
    // Back from the whole-note or the whole-video view to the normal one, the control bar closed.
    void LeaveFullMonitorView();
    void btnVideoSizeOringinClick();
    void btnPrevClick();
    void btnNextClick();
    void lvNotesDblClick();
    void MediaMouseMove(QPoint Pos);
    void InvalidateNoteViews();
    // The note paint box takes the view's width, and a portrait note's height or the view's.
    void SizeNoteBox();
    // Builds the notes' pictures in the cache folder on a worker thread, for the note list and printing.
    void StartNoteThumbnails();
    void StopNoteThumbnails();
    void FillNoteBackground(QPainter& P, QSize Size);
    // Paints the note (MemBmp scaled into the view bitmap) on a paint box in a scroll box over a
    // page PageHeight high: the main window's note view and the full-screen window's.
    void PaintNoteView(QPainter& P, TPaintBox* Box, QScrollArea* Scroll, int PageHeight);
    // The saved bounds of the normal window (restored after the whole-video view).
    QRect SavedBounds;
    // Where the normal views go: the screen without the task bar.
    QRect NormalBounds() const;

    // ---- playback
    void btnPlayClick();
    void btnStopClick();
    void btnSelStartClick();
    void btnSelEndClick();
    void btnSelClearClick();
    void jtMediaTrackerMouseDown();
    void jtMediaTrackerMouseUp(double Value);
    void JumpContents(double Pos, bool isFromNoteList);
    // Copies the play state's texts, seek bar and enabled states to both windows' controls.
    void SyncControls();
    // The play clocks' ticks, as posted by the clock thread.
    void PlayTicks(int Count);

    // ---- keys
    void HandleKeyDown(TKeyTable Table, int Key, Qt::KeyboardModifiers Mods);
    void HandleKeyPress(TKeyTable Table, const QString& Text);
    TJumpTimes JumpTimes() const { return {Config.JumpTime, Config.CtrlJumpTime, Config.ShiftJumpTime}; }

    // ---- bookmarks
    TBookmarkList& BookmarkList = Lesson.Bookmarks;
    void lblBookmarkAddClick();
    void lblBookmarkEditClick();
    void FillBookmarkList();
    void lvBookmarkDblClick();
    int NoteNumberOf(const QString& NoteName) const;

    // ---- recent files
    void lvRecentFileDblClick();
    void RemoveCheckedRecentFiles();
    void FillRecentList();

    // ---- options and update check
    void btnConfigClick();
    // The language in use (folded identifier).
    int LanguageId = 1033;
    // An update check of this run saw another version; the user accepted it.
    bool UpdateOffered = false;
    bool UpdateAccepted = false;
    QString UpdaterServer;
    // Ask: the user is asked to install what the check finds.
    void StartUpdateCheck(bool Ask);
    // The same check against a given update folder.
    void StartUpdateCheckAgainst(const QString& Server, bool Ask);
    void StopUpdateCheck();
    void FinishUpdateAtClose();

    // ---- volume
    void UpVolume();
    void DownVolume();
    void btnMuteClick();
    void ChangeMuteBtn();
    void VolumeReleased(int Value);
    void SetupVolume();

    // ---- printing
    void btnPrintClick();
    // The notes' drawn images, in note order (the cache folder's files).
    QStringList NoteImageFiles() const;

    // ---- windows and controls (named as the form names them)
    QWidget* pnlBar = nullptr;
    QWidget* Panel8 = nullptr;
    TPngImageButton *btnOpen = nullptr, *btnPlay = nullptr, *btnStop = nullptr, *btnPrev = nullptr,
                    *btnNext = nullptr, *btnEntireNote = nullptr, *btnEntireVideo = nullptr,
                    *btnConfig = nullptr, *btnPrint = nullptr, *btnMute = nullptr;
    TPngImageButton *btnSelStart = nullptr, *btnSelEnd = nullptr, *btnSelClear = nullptr,
                    *btnVideoSizeOringin = nullptr, *btnSwap = nullptr;
    QLabel *lblTime = nullptr, *lblTotalTime = nullptr;
    TCorvelTracker* jtVolume = nullptr;
    QWidget* pnlMediaTracker = nullptr;
    TCorvelTracker* jtMediaTracker = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget *pnlLeft = nullptr, *pnlClient = nullptr, *pnlSmallWrapper = nullptr;
    QStackedWidget* nbSmall = nullptr;
    QWidget *tsSmallVideo = nullptr, *tsSmallNotes = nullptr, *tsSmallDummy = nullptr;
    TPaintBox* pbSmall = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    QListWidget* lvNotes = nullptr;
    QComboBox* cbNotesListView = nullptr;
    QLabel* lblNotesListView = nullptr;
    QLabel* lblBookmarkView = nullptr;
    QTreeWidget* lvBookmark = nullptr;
    QComboBox* cbBookmarkView = nullptr;
    QLabel *lblBookmarkEdit = nullptr, *lblBookmarkAdd = nullptr;
    QTreeWidget* lvRecentFile = nullptr;
    QCheckBox* chkRecentFileAllCheck = nullptr;
    QLabel *lblRecentFileAllCheck = nullptr, *lblRecentFileDelete = nullptr;
    QStackedWidget* nbBig = nullptr;
    QWidget *tsBigNotes = nullptr, *tsBigVideo = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TPaintBox* pbBig = nullptr;
    TPaintBox* pnlMediaPlayer = nullptr;
    // The picture shown in the middle of the window while the media waits for data.
    QLabel* pnlBuffering = nullptr;
    void MediaBuffering(bool Start);
    QTimer *tmrPause = nullptr, *tmpOpenContents = nullptr, *tmrMedia = nullptr, *tmrMixer = nullptr,
           *tmrSplitter = nullptr;
    // Runs out when the window has rested after being dragged or sized.
    QTimer* tmrSizeMove = nullptr;
    // The window changes its own place or size now (its moves and sizes then pause nothing).
    void HoldLayoutPause();
    TfrmToolFrontForm* frmToolFrontForm = nullptr;
    TfrmFullScreen* frmFullScreen = nullptr;

    // ---- the drawing and playing of the open lesson
    TPlayerSurface S;
    TLesson43 L;
    TLesson41 L41;
    std::unique_ptr<TMpvMediaControl> MediaPlayer;
    // The reader of the open lesson's format: it plays L41 when Plays41, else L.
    std::unique_ptr<TLessonReplay> Reader;
    bool Plays41 = false;
    // The open lesson's note names and those of its note thumbnails.
    const QStringList& NoteList() const { return Plays41 ? L41.NoteList : L.NoteList; }
    const QStringList& CacheNoteList() const { return Plays41 ? L41.CacheNoteList : L.CacheNoteList; }
    std::unique_ptr<TMediaSession> Session;
    std::unique_ptr<TPlayerVolume> Volume;
    bool PausedForLayout = false;
    bool Closing = false;
    bool HasAudioOutput = false;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    void CreateControls();
    void CreateBar();
    void CreateLeftPanel();
    void CreateClientPanel();
    void CreateListPages();
    void DeleteLessonFolders();
    void LoadButtonFaces(TPngImageButton* Button, const QString& Base);
    void pbBigPaint(QPainter& P);
    void pbSmallPaint(QPainter& P);
    void pnlMediaPlayerPaint(QPainter& P);
    void FillNoteList();
    void RedrawAtPosition();
    void FitNote();
    void TakeReaderDirty();
    // A move or size step of the window, and the end of the drag or sizing.
    void SizeMoveStep();
    void ExitSizeMove();
    static constexpr int kSizeMoveRestMs = 300;
    static constexpr int kOwnLayoutMs = 600;
    QElapsedTimer FOwnLayout;
    // The scroll box of the tall note's view in this view mode (none in the others).
    QScrollArea* NoteScrollBox() const;
    // Before the reader works: it learns the view's height and scroll position. After: a scroll
    // of its own is applied to the view.
    void TakeViewScroll();
    void ApplyReaderScroll();
    int FScrollBefore = 0; // the reader's scroll position before its last steps
    void OnMediaTimer();
    void StartClocks();
    void StopClocks();
    void ShowViewTime();
    void MediaOpened();
    void ApplyTexts();
    void LoadLessonData();
    void ShowOpenResult(const TContentsResult& Result);
    // Downloads a descriptor's lesson on a worker thread while a progress window (with Cancel)
    // shows; the local file, empty when nothing was downloaded.
    QString DownloadDescriptorLesson(const QString& Path, TLessonDescriptor& D);
    std::atomic<bool>* FDownloadCancel = nullptr;
    void CloseLessonMedia();
    void AfterPlayState();
    void ApplyMuteFaces(bool Muted);

    // Hands the media control's notices to the play state, then lets the window follow.
    struct TMediaForward : TMediaEvents {
        explicit TMediaForward(TfrmPlayerMain& Window) : W(Window) {}
        void PlayStateChanged(TMediaPlayState State) override;
        void OpenStateChanged(int OpenState) override;
        void EndOfStream() override;
        void Buffering(bool Start) override;
        TfrmPlayerMain& W;
    };
    TMediaForward FEvents{*this};

    // Shows the thumbnail builder's results in the note list.
    struct TThumbForward : TThumbnailSink {
        explicit TThumbForward(TfrmPlayerMain& Window) : W(Window) {}
        void AddLastThumbnail() override;
        void FillNotesFromCache() override;
        void SetNoteIndex() override;
        TfrmPlayerMain& W;
    };
    TThumbForward FThumbSink{*this};
    std::unique_ptr<TDrawNoteList> FThumbs;
    void SetNoteIcon(int Index);

    static constexpr int kStartLeftPanel = 173;
    std::unique_ptr<TPlayerUpdateOwner> FUpdateOwner;
    std::unique_ptr<TUpdateThread> FUpdateThread;
    QString FPostedFile;
    TPlayerMainOptions FOptions;
    bool FirstShow = true;
    int FSplitterNotices = 0;
    int FLeftWidth = kStartLeftPanel; // the left panel's last accepted width
    QImage FVideoFrame;
    std::unique_ptr<vx::PeriodicTimer> FClock;
    std::atomic<int> FPendingTicks{0};
    TMediaPlayState FLastState = mpsUndefined;
    int FLastVolume = -1;
    bool FLastMute = false;
};
