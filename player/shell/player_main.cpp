/*
 * Builds the main window's controls and handles its showing, closing, moving and sizing. The
 * constructor puts a splitter with the left and client panels above the seek tracker and the
 * button bar, and the controls' signals lead through lambdas into methods of the form; the button
 * pictures must be registered by then. Single-shot timers turn a burst of events into one action
 * after a rest: for a drag of the splitter, and for a move or resize of the window, which also
 * pauses a playing lesson until it ends.
 */
#include "player/shell/player_main.h"

#include "player/media/mpv_media.h"
#include "player/readers/playback43.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "player/shell/player_update_owner.h"
#include "player/shell/player_volume.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/periodic_timer.h"
#include "platform/winmsg/winmsg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The painter lives only for this call, so a handler has to draw at once and must not keep the
    // reference or be connected through a queue.
    emit OnPaint(this, p);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
    emit OnMouseMove(this, e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

TfrmPlayerMain::TfrmPlayerMain(TPlayerMainOptions Options, QWidget* parent)
    : QMainWindow(parent), FOptions(Options) {
    setObjectName(QStringLiteral("frmPlayerMain"));
    resize(1008, 730);
    setMinimumSize(800, 600);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // Controls and tool form exist before the application-wide filter goes in, so it is not called
    // on a half-built window.
    CreateControls();
    frmToolFrontForm = new TfrmToolFrontForm(this);
    // The form sees every key first, as its lists swallow theirs.
    qApp->installEventFilter(this);
}

TfrmPlayerMain::~TfrmPlayerMain() {
    // First of all, so that no event of the application is filtered by a window that is being
    // taken apart.
    qApp->removeEventFilter(this);
    StopUpdateCheck();
    StopNoteThumbnails();
    StopClocks();
    // The session is told before it is destroyed, and it goes before the reader and the media
    // player.
    if (Session) Session->Closing = true;
    Session.reset();
    Reader.reset();
    MediaPlayer.reset();
    delete frmFullScreen;
    delete frmToolFrontForm;
    // Last, when the session, the reader and the media player are gone and can no longer use the
    // folders.
    DeleteLessonFolders();
}

void TfrmPlayerMain::LoadButtonFaces(TPngImageButton* Button, const QString& Base) {
    // The names are those RegisterPlayerResources uses: a Base of play finds play_normal,
    // play_over, play_down and play_disable.
    Button->SetPngNormal(FindPngResource(Base + QStringLiteral("_normal")));
    Button->SetPngEnter(FindPngResource(Base + QStringLiteral("_over")));
    Button->SetPngPress(FindPngResource(Base + QStringLiteral("_down")));
    Button->SetPngDisable(FindPngResource(Base + QStringLiteral("_disable")));
}

void TfrmPlayerMain::CreateControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Splitter = new QSplitter(Qt::Horizontal, central);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    Splitter->setHandleWidth(4);
    column->addWidget(Splitter, 1);
    // The order fixes the places: a widget created with the splitter as its parent becomes its
    // next pane, so the left panel is pane 0 and the client panel pane 1, as the stretch factors
    // below expect. With 0 and 1, a wider window gives its extra width to the client panel.
    CreateLeftPanel();
    CreateClientPanel();
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);

    pnlMediaTracker = new QWidget(central);
    pnlMediaTracker->setFixedHeight(12);
    column->addWidget(pnlMediaTracker);
    jtMediaTracker = new TCorvelTracker(pnlMediaTracker);
    jtMediaTracker->setObjectName(QStringLiteral("jtMediaTracker"));
    jtMediaTracker->resize(150, 10);
    jtMediaTracker->SetTumbWidth(10);
    jtMediaTracker->SetTumbHeight(8);
    jtMediaTracker->SetTrackHeight(6);
    jtMediaTracker->SetSelEnable(true);
    jtMediaTracker->DrawStream = true;
    jtMediaTracker->ShowCaption = false;

    CreateBar();
    column->addWidget(pnlBar);

    // In no layout, and created after the splitter and the bar, so it lies above them and can be
    // placed anywhere over the window; pnlBuffering comes later still and lies above this panel.
    pnlMediaPlayer = new TPaintBox(central);
    pnlMediaPlayer->setObjectName(QStringLiteral("pnlMediaPlayer"));
    // Without tracking, moves would be reported only with a button held.
    pnlMediaPlayer->setMouseTracking(true);
    pnlMediaPlayer->hide();
    pnlBuffering = new QLabel(central);
    pnlBuffering->setObjectName(QStringLiteral("pnlBuffering"));
    pnlBuffering->setPixmap(QPixmap::fromImage(FindPngResource(QStringLiteral("BUFFERING"))));
    pnlBuffering->adjustSize();
    pnlBuffering->hide();
    connect(pnlMediaPlayer, &TPaintBox::OnPaint, this,
            [this](TPaintBox*, QPainter& p) { pnlMediaPlayerPaint(p); });
    connect(pnlMediaPlayer, &TPaintBox::OnMouseMove, this,
            [this](TPaintBox* box, QPoint pos) { MediaMouseMove(box->mapTo(this, pos)); });

    tmrPause = new QTimer(this);
    tmrPause->setInterval(500);
    connect(tmrPause, &QTimer::timeout, this, [this] {
        if (Session) Session->PauseBlinkTick();
        SyncControls();
    });
    tmpOpenContents = new QTimer(this);
    tmpOpenContents->setInterval(500);
    connect(tmpOpenContents, &QTimer::timeout, this, [this] {
        // This timer repeats, so it is stopped before OpenContents: an event loop running inside
        // that call could otherwise bring the next tick in the middle of it.
        tmpOpenContents->stop();
        // Opened once: the window shows again whenever its frame changes (whole-video view),
        // and that must not open the lesson of the command line over the one playing.
        const QString file = CommandLineFile;
        CommandLineFile.clear();
        OpenContents(file);
    });
    // Every start sets a running single-shot timer back to the beginning, so ExitSizeMove comes
    // once, kSizeMoveRestMs after the last step of a move.
    tmrSizeMove = new QTimer(this);
    tmrSizeMove->setSingleShot(true);
    tmrSizeMove->setInterval(kSizeMoveRestMs);
    connect(tmrSizeMove, &QTimer::timeout, this, &TfrmPlayerMain::ExitSizeMove);
    tmrSplitter = new QTimer(this);
    tmrSplitter->setSingleShot(true);
    tmrSplitter->setInterval(120);
    connect(tmrSplitter, &QTimer::timeout, this, [this] { ApplyLeftPanelLayout(true); });
    tmrMedia = new QTimer(this);
    tmrMedia->setInterval(15);
    connect(tmrMedia, &QTimer::timeout, this, &TfrmPlayerMain::OnMediaTimer);

    connect(jtMediaTracker, &TCorvelTracker::OnMouseDown, this,
            [this](TCorvelTracker*, Qt::MouseButton, QPoint) { jtMediaTrackerMouseDown(); });
    connect(jtMediaTracker, &TCorvelTracker::OnMouseUp, this,
            [this](TCorvelTracker* t, Qt::MouseButton, QPoint) { jtMediaTrackerMouseUp(t->Value()); });
    connect(Splitter, &QSplitter::splitterMoved, this, [this](int Pos, int) {
        // A left panel of 100 pixels or less, or one that leaves 500 or less, is refused.
        if (!SplitterCanResize(Pos)) {
            // Puts the left pane back to FLeftWidth: with a splitter of 1008, FLeftWidth 300 and
            // the 4-pixel handle, the client panel gets 704. The max keeps that size from going
            // below 0. setSizes emits no splitterMoved, so this handler does not call itself.
            Splitter->setSizes(
                {FLeftWidth, std::max(0, Splitter->width() - FLeftWidth - Splitter->handleWidth())});
            return;
        }
        // A drag gives a notice per step; the left panel is laid out (and the note redrawn) once
        // the drag rests.
        ++FSplitterNotices;
        tmrSplitter->start();
    });
}

void TfrmPlayerMain::CreateBar() {
    pnlBar = new QWidget(centralWidget());
    pnlBar->setObjectName(QStringLiteral("pnlBar"));
    pnlBar->setFixedHeight(60);
    pnlBar->setAutoFillBackground(true);
    QPalette pal = pnlBar->palette();
    pal.setColor(QPalette::Window, QColor(36, 38, 44));
    pnlBar->setPalette(pal);
    const auto make = [this](const char* name, const char* face, int x, int y) {
        auto* b = new TPngImageButton(pnlBar);
        b->setObjectName(QString::fromLatin1(name));
        LoadButtonFaces(b, QString::fromLatin1(face));
        b->move(x, y);
        return b;
    };
    // The y values centre faces of different heights in the 60-pixel bar: 46 high at 7, 43 high at
    // 8 and 40 high at 10.
    btnPlay = make("btnPlay", "play", 8, 7);
    btnStop = make("btnStop", "stop", 58, 8);
    btnPrev = make("btnPrev", "prev", 104, 8);
    btnNext = make("btnNext", "next", 150, 8);
    btnOpen = make("btnOpen", "open", 214, 10);
    btnEntireNote = make("btnEntireNote", "entirenote", 258, 10);
    btnEntireVideo = make("btnEntireVideo", "entirevideo", 302, 10);
    btnConfig = make("btnConfig", "config", 346, 10);
    btnPrint = make("btnPrint", "print", 390, 10);

    Panel8 = new QWidget(pnlBar);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->resize(150, 60);
    lblTime = new QLabel(QStringLiteral("0.00:00"), Panel8);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    auto* slash = new QLabel(QStringLiteral("/"), Panel8);
    lblTotalTime = new QLabel(QStringLiteral("0.00:00"), Panel8);
    lblTotalTime->setObjectName(QStringLiteral("lblTotalTime"));
    for (QLabel* l : {lblTime, slash, lblTotalTime}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white"));
    }
    lblTime->setGeometry(4, 0, 66, 14);
    lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slash->setGeometry(72, 0, 8, 14);
    lblTotalTime->setGeometry(82, 0, 66, 14);
    btnMute = new TPngImageButton(Panel8);
    btnMute->setObjectName(QStringLiteral("btnMute"));
    const QImage on = FindPngResource(QStringLiteral("VOLUME_ON"));
    // All four states share one picture, so the mute button shows no hover or press; a change of
    // picture has to set all four.
    btnMute->SetPngNormal(on);
    btnMute->SetPngEnter(on);
    btnMute->SetPngPress(on);
    btnMute->SetPngDisable(on);
    btnMute->move(4, 13);
    jtVolume = new TCorvelTracker(Panel8);
    jtVolume->setObjectName(QStringLiteral("jtVolume"));
    jtVolume->resize(109, 11);
    jtVolume->SetTumbWidth(10);
    jtVolume->SetTumbHeight(8);
    jtVolume->SetTrackHeight(6);
    jtVolume->SetColors(QColor(0x40, 0x40, 0x40), QColor(128, 0, 0), QColor(0, 128, 0));
    jtVolume->DrawStream = true;
    jtVolume->ShowCaption = false;

    connect(btnPlay, &TPngImageButton::OnClick, this, [this] { btnPlayClick(); });
    connect(btnStop, &TPngImageButton::OnClick, this, [this] { btnStopClick(); });
    connect(btnPrev, &TPngImageButton::OnClick, this, [this] { btnPrevClick(); });
    connect(btnNext, &TPngImageButton::OnClick, this, [this] { btnNextClick(); });
    connect(btnOpen, &TPngImageButton::OnClick, this, [this] { btnOpenClick(); });
    connect(btnEntireNote, &TPngImageButton::OnClick, this, [this] { btnEntireNoteClick(); });
    connect(btnEntireVideo, &TPngImageButton::OnClick, this, [this] { btnEntireVideoClick(); });
    connect(btnConfig, &TPngImageButton::OnClick, this, [this] { btnConfigClick(); });
    connect(btnPrint, &TPngImageButton::OnClick, this, [this] { btnPrintClick(); });
    connect(btnMute, &TPngImageButton::OnClick, this, [this] { btnMuteClick(); });
    // The volume is taken when the tracker is released, not while it is dragged, and in whole
    // steps, as the value is cut to an int.
    connect(jtVolume, &TCorvelTracker::OnMouseUp, this,
            [this](TCorvelTracker* t, Qt::MouseButton, QPoint) { VolumeReleased(int(t->Value())); });
}

void TfrmPlayerMain::CreateLeftPanel() {
    pnlLeft = new QWidget(Splitter);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* v = new QVBoxLayout(pnlLeft);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    pnlSmallWrapper = new QWidget(pnlLeft);
    pnlSmallWrapper->setObjectName(QStringLiteral("pnlSmallWrapper"));
    v->addWidget(pnlSmallWrapper);
    nbSmall = new QStackedWidget(pnlSmallWrapper);
    nbSmall->setObjectName(QStringLiteral("nbSmall"));
    tsSmallVideo = new QWidget(nbSmall);
    tsSmallNotes = new QWidget(nbSmall);
    tsSmallDummy = new QWidget(nbSmall);
    pbSmall = new TPaintBox(tsSmallNotes);
    pbSmall->setObjectName(QStringLiteral("pbSmall"));
    auto* sl = new QVBoxLayout(tsSmallNotes);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(pbSmall);
    nbSmall->addWidget(tsSmallVideo);
    nbSmall->addWidget(tsSmallNotes);
    nbSmall->addWidget(tsSmallDummy);
    // The empty page stands in until the video or the notes page is selected.
    nbSmall->setCurrentWidget(tsSmallDummy);
    connect(pbSmall, &TPaintBox::OnPaint, this, [this](TPaintBox*, QPainter& p) { pbSmallPaint(p); });
    const auto make = [this](const char* name, const char* face) {
        // These buttons get no place here and are in no layout, so laying out pnlSmallWrapper has
        // to include them.
        auto* b = new TPngImageButton(pnlSmallWrapper);
        b->setObjectName(QString::fromLatin1(name));
        LoadButtonFaces(b, QString::fromLatin1(face));
        return b;
    };
    btnSelStart = make("btnSelStart", "selstart");
    btnSelEnd = make("btnSelEnd", "selend");
    btnSelClear = make("btnSelClear", "selclear");
    btnVideoSizeOringin = make("btnVideoSizeOringin", "size100");
    btnSwap = make("btnSwap", "swap");
    connect(btnSelStart, &TPngImageButton::OnClick, this, [this] { btnSelStartClick(); });
    connect(btnSelEnd, &TPngImageButton::OnClick, this, [this] { btnSelEndClick(); });
    connect(btnSelClear, &TPngImageButton::OnClick, this, [this] { btnSelClearClick(); });
    connect(btnSwap, &TPngImageButton::OnClick, this, [this] {
        btnSwapClick();
        update();
    });
    connect(btnVideoSizeOringin, &TPngImageButton::OnClick, this, [this] { btnVideoSizeOringinClick(); });

    AdvPageControl1 = new QTabWidget(pnlLeft);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    v->addWidget(AdvPageControl1, 1);
    CreateListPages();
}

void TfrmPlayerMain::CreateClientPanel() {
    pnlClient = new QWidget(Splitter);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* v = new QVBoxLayout(pnlClient);
    v->setContentsMargins(0, 0, 0, 0);
    nbBig = new QStackedWidget(pnlClient);
    nbBig->setObjectName(QStringLiteral("nbBig"));
    v->addWidget(nbBig);
    tsBigNotes = new QWidget(nbBig);
    tsBigVideo = new QWidget(nbBig);
    nbBig->addWidget(tsBigNotes);
    nbBig->addWidget(tsBigVideo);
    auto* nv = new QVBoxLayout(tsBigNotes);
    nv->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(tsBigNotes);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // pbBig keeps the size it is given, which may be larger than the view; hiding the bars does
    // not stop the area from being scrolled.
    ScrollBox1->setWidgetResizable(false);
    nv->addWidget(ScrollBox1);
    // Created without a parent, as setWidget makes the scroll area its owner.
    pbBig = new TPaintBox;
    pbBig->setObjectName(QStringLiteral("pbBig"));
    pbBig->setMouseTracking(true);
    ScrollBox1->setWidget(pbBig);
    connect(pbBig, &TPaintBox::OnPaint, this, [this](TPaintBox*, QPainter& p) { pbBigPaint(p); });
}

void TfrmPlayerMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Runs at each showing, not just the first, so FormShow has to bear being called again.
    FormShow();
}

void TfrmPlayerMain::closeEvent(QCloseEvent* e) {
    if (FDownloadCancel) *FDownloadCancel = true; // a running download ends and opens nothing
    // Skipped when Closing is already set, so a close in progress does not start over.
    if (!Closing) FormClose();
    // Hidden along with the main window, so that neither stays on the screen without it.
    frmToolFrontForm->hide();
    if (frmFullScreen) frmFullScreen->hide();
    QMainWindow::closeEvent(e);
}

void TfrmPlayerMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    LayoutMediaPanel();
    LayoutTrackers();
    // The whole-video view must not overwrite the bounds of the normal window, so they are left
    // alone while it is on.
    if (S.ViewMode != vmEntireVideo) SavedBounds = geometry();
    SizeMoveStep();
}

void TfrmPlayerMain::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    SizeMoveStep();
}

// To be called before the window changes its own place or size: for kOwnLayoutMs SizeMoveStep then
// ignores the events. A further call starts the time anew.
void TfrmPlayerMain::HoldLayoutPause() {
    FOwnLayout.start();
}

// Runs at each move and resize event. The first step pauses a playing lesson and sets
// PausedForLayout; later steps find it paused but still restart the timer, so a drag of 40 steps
// makes one pause and one resume. A lesson the user had paused leaves the flag unset and is not
// started at the end.
void TfrmPlayerMain::SizeMoveStep() {
    // The window's own changes of place (view switches, the first showing) pause on their own.
    if (FOwnLayout.isValid() && FOwnLayout.elapsed() < kOwnLayoutMs) return;
    if (!isVisible() || !MediaPlayer || !LessonLoaded) return;
    // While the window is dragged or sized the lesson waits; it plays on once the window rests.
    const TMediaPlayState st = MediaPlayer->PlayState();
    if (st != mpsStopped && st != mpsPaused && st != mpsUndefined && st != mpsReady) {
        PausedForLayout = true;
        MediaPlayer->Pause();
    }
    if (PausedForLayout) tmrSizeMove->start();
}

// Runs when the timer has counted out without a new step. The layout is brought up to date first
// and play goes on after it, so the picture starts again in its final place.
void TfrmPlayerMain::ExitSizeMove() {
    LayoutMediaPanel();
    LayoutTrackers();
    // Only a pause made by SizeMoveStep is undone; the flag is cleared so that the next drag
    // starts afresh.
    if (PausedForLayout && MediaPlayer) {
        MediaPlayer->Play();
        PausedForLayout = false;
    }
}
