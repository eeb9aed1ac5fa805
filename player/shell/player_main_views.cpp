// The main window's views: view modes and their layout, the left panel and splitter, the note
// and video paint boxes, the note list and note navigation.
#include "player/shell/player_main.h"

#include "player/readers/thumbnails41.h"

#include "player/files/player_texts.h"
#include "player/media/mpv_media.h"
#include "player/readers/playback43.h"
#include "player/readers/thumbnails41.h"
#include "player/readers/thumbnails43.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>

QRect TfrmPlayerMain::NormalBounds() const {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return geometry();
    const QRect full = screen->geometry();
    if (screen != QGuiApplication::primaryScreen()) return full;
    // A task bar at the bottom edge leaves the rest; on any other edge the window takes all.
    const QRect avail = screen->availableGeometry();
    // On a 1920 by 1080 screen with a 40 pixel bar at the bottom, avail starts at the same corner
    // and is 1920 by 1040, so it is returned. A bar on the right makes it 1880 wide, and the full
    // screen is returned.
    if (avail.top() == full.top() && avail.left() == full.left() && avail.width() == full.width())
        return avail;
    return full;
}

void TfrmPlayerMain::FitNote() {
    // The canvas size is the measure once a canvas exists; before that the paint box stands in.
    // Without a note the fitted size keeps its last value.
    const QSize box = S.CanvasBmp.isNull() ? pbBig->size() : S.CanvasBmp.size();
    if (S.MemBmp.isNull()) return;
    int w = 0, h = 0;
    FitSizeInBox(S.MemBmp.width(), S.MemBmp.height(), box.width(), box.height(), w, h);
    S.FittedWidth = w;
    S.FittedHeight = h;
}

// Brings the note to the media's present position again, for use after a change of view or size.
// The reader gets its new box before Jump, and the lower limit of 1 keeps a collapsed widget from
// giving it an empty one.
void TfrmPlayerMain::RedrawAtPosition() {
    if (!Reader || !MediaPlayer || !LessonLoaded) return;
    Reader->Setup().BoxWidth = std::max(1, ScrollBox1->viewport()->width());
    Reader->Setup().BoxHeight = std::max(1, tsBigNotes->height());
    try {
        // A jump that throws is dropped, and the views are then repainted from whatever S holds.
        Reader->Jump(MediaPlayer->CurrentPosition(), false, false, true);
    } catch (const std::exception&) {
    }
    InvalidateNoteViews();
}

// Switches the view in a fixed order: pause running media, rearrange pages and windows, redraw the
// note at the present position, place the media panel, then resume. Without a media player, or
// when the mode is already set, nothing happens.
void TfrmPlayerMain::SetViewMode(TViewMode Mode) {
    if (!MediaPlayer || Mode == S.ViewMode) return;
    HoldLayoutPause();
    S.ViewMode = Mode;
    const TMediaPlayState st = MediaPlayer->PlayState();
    if (st != mpsStopped && st != mpsPaused && st != mpsUndefined && st != mpsReady) {
        // Remembers that the pause was made here, so that a lesson the user had paused or stopped
        // is not started by the switch.
        PausedForLayout = true;
        MediaPlayer->Pause();
    }
    const bool video = LessonHeader.MediaKind == 2;
    switch (Mode) {
    case vmNormal:
    case vmSwap: {
        // Changing the frame hides a window; a shown one is shown again.
        const bool shown = isVisible();
        if (windowFlags() & Qt::FramelessWindowHint) setWindowFlag(Qt::FramelessWindowHint, false);
        // A lesson without video has nothing to swap, so vmSwap gives it the same pages as
        // vmNormal, with the dummy page in the small view.
        if (Mode == vmNormal || !video) {
            nbSmall->setCurrentWidget(video ? tsSmallVideo : tsSmallDummy);
            nbBig->setCurrentWidget(tsBigNotes);
        } else {
            nbSmall->setCurrentWidget(tsSmallNotes);
            nbBig->setCurrentWidget(tsBigVideo);
        }
        // A window that was not visible stays hidden and keeps its geometry, so a mode set before
        // the first showing does not bring it up early.
        if (shown) {
            setGeometry(NormalBounds());
            show();
        }
        FitNote();
        RedrawAtPosition();
        break;
    }
    case vmEntireVideo:
        if (!video) break;
        // Has to be taken before the window covers the screen; afterwards geometry() would return
        // the full-screen rectangle.
        SavedBounds = geometry();
        setWindowFlag(Qt::FramelessWindowHint, true);
        setGeometry(screen() ? screen()->geometry() : geometry());
        // Changing the frame flag hides the window, so it has to be shown again.
        show();
        FitNote();
        RedrawAtPosition();
        break;
    case vmEntireNote:
        // The window of an earlier switch goes first, so at most one is held in frmFullScreen. On
        // the first switch the pointer is null and delete does nothing.
        delete frmFullScreen;
        frmFullScreen = new TfrmFullScreen(this);
        ApplyLanguageFont(frmFullScreen);
        frmFullScreen->setGeometry(screen() ? screen()->geometry() : geometry());
        frmFullScreen->nbFullScreen->setCurrentWidget(frmFullScreen->tsNotes);
        frmFullScreen->show();
        frmFullScreen->raise();
        FitNote();
        RedrawAtPosition();
        break;
    default:
        break;
    }
    // Runs after the pages have been switched, because the panel takes its place from the widgets
    // arranged above.
    LayoutMediaPanel();
    if (PausedForLayout) {
        MediaPlayer->Play();
        PausedForLayout = false;
    }
    InvalidateNoteViews();
}

void TfrmPlayerMain::LeaveFullMonitorView() {
    // Kept in a local because SetViewMode overwrites S.ViewMode, while the test further down needs
    // the mode being left.
    const TViewMode mode = S.ViewMode;
    if (mode != vmEntireNote && mode != vmEntireVideo) return;
    // The normal view first, so that closing the full-screen window does not restore its own.
    SetViewMode(vmNormal);
    if (mode == vmEntireNote && frmFullScreen) frmFullScreen->close();
    frmToolFrontForm->hide();
}

// The media panel is not part of the small or big page but lies over it, in the central widget's
// coordinates. It does not follow those pages by itself, so this has to run after each change to
// their place or size.
void TfrmPlayerMain::LayoutMediaPanel() {
    if (!pnlMediaPlayer) return;
    const bool video = LessonHeader.MediaKind == 2 && LessonLoaded;
    switch (S.ViewMode) {
    case vmNormal:
        pnlMediaPlayer->setGeometry(QRect(nbSmall->mapTo(centralWidget(), QPoint(0, 0)), nbSmall->size()));
        break;
    case vmSwap:
        pnlMediaPlayer->setGeometry(QRect(pnlClient->mapTo(centralWidget(), QPoint(0, 0)), nbBig->size()));
        break;
    case vmEntireVideo:
        pnlMediaPlayer->setGeometry(0, 0, width(), height());
        pnlBar->hide();
        pnlMediaTracker->hide();
        pnlMediaPlayer->setVisible(video);
        pnlMediaPlayer->raise();
        // Leaves early because the code below hides the panel in any mode but normal and swapped,
        // and here it has to stay visible for a video lesson.
        return;
    default:
        break;
    }
    if (S.ViewMode == vmNormal || S.ViewMode == vmSwap) {
        pnlBar->show();
        pnlMediaTracker->show();
    }
    // The sound lesson's media panel stays out of sight: it has no picture to show.
    pnlMediaPlayer->setVisible(video && (S.ViewMode == vmNormal || S.ViewMode == vmSwap));
    pnlMediaPlayer->raise();
}

void TfrmPlayerMain::LayoutTrackers() {
    jtMediaTracker->setGeometry(0, 0, pnlMediaTracker->width(), 12);
    // Keeps Panel8 at the right end with a margin of 4: in a bar 800 wide, a panel 300 wide starts
    // at 496.
    Panel8->setGeometry(pnlBar->width() - Panel8->width() - 4, 10, Panel8->width(), 40);
    jtVolume->setGeometry(28, 15, 109, 11);
}

// Both limits are strict: the left panel needs at least 101 pixels and the rest of the window at
// least 501. A window 1000 wide therefore allows 101 to 499.
bool TfrmPlayerMain::SplitterCanResize(int NewSize) const {
    return NewSize > 100 && width() - NewSize > 500 && S.ViewMode != vmNone;
}

void TfrmPlayerMain::SetLeftPanelWidth(int Width) {
    const int total = Splitter->width();
    // Out-of-range widths are pulled to the nearest allowed one: in a window 1000 wide, 653
    // becomes 499. Below a window width of 602 the upper limit would fall under 101, so the inner
    // max keeps the bounds in the order std::clamp requires.
    if (!SplitterCanResize(Width) && S.ViewMode != vmNone)
        Width = std::clamp(Width, 101, std::max(101, width() - 501));
    Splitter->setSizes({Width, std::max(0, total - Width - Splitter->handleWidth())});
    ApplyLeftPanelLayout(true);
}

// Rebuilds what depends on the left panel's width: the small view, the media panel, the buttons
// under it, the note's fitted size and the lists. It also ends a layout pause, so playback goes on
// once the new layout stands.
void TfrmPlayerMain::ApplyLeftPanelLayout(bool WithRedraw) {
    FSplitterNotices = 0;
    const int w = pnlLeft->width();
    FLeftWidth = w;
    // The small view keeps a 4:3 shape: a panel 400 wide gives a height of 300, a wrapper of 333
    // and, with the view at the top, buttons at 302.
    const int h = vx::RoundHalfEven(w * 240 / 320.0);
    pnlSmallWrapper->setFixedHeight(h + 33);
    nbSmall->setGeometry(0, 0, w, h);
    // Needs nbSmall's new geometry, which the panel copies in the normal view.
    LayoutMediaPanel();
    LayoutTrackers();
    const int top = nbSmall->y() + nbSmall->height() + 2;
    btnSelStart->move(nbSmall->x(), top);
    btnSelEnd->move(btnSelStart->x() + btnSelStart->width(), top);
    btnSelClear->move(btnSelStart->x() + btnSelStart->width() + btnSelEnd->width(), top);
    btnSwap->move(nbSmall->x() + nbSmall->width() - btnSwap->width(), top);
    btnVideoSizeOringin->move(nbSmall->x() + nbSmall->width() - 2 * btnSwap->width(), top);
    const bool video = LessonHeader.MediaKind == 2 && LessonLoaded;
    const QSize source = MediaPlayer ? MediaPlayer->VideoSize() : QSize();
    // Compares with the panel's width, so it has to follow LayoutMediaPanel. For a source 320 wide
    // the button is off while the panel is 323 wide.
    btnVideoSizeOringin->SetEnabled(video && source.width() + 3 != pnlMediaPlayer->width());
    StartNoteThumbnails();
    FillBookmarkList();
    FitNote();
    if (WithRedraw) RedrawAtPosition();
    if (PausedForLayout && MediaPlayer) {
        MediaPlayer->Play();
        // SetViewMode tests the same flag. Whichever comes first resumes and clears it, so Play is
        // not called a second time for one pause.
        PausedForLayout = false;
    }
}

void TfrmPlayerMain::btnSwapClick() {
    if (S.ViewMode == vmNormal)
        SetViewMode(vmSwap);
    else if (S.ViewMode == vmSwap)
        SetViewMode(vmNormal);
    if (MediaPlayer && MediaPlayer->PlayState() == mpsPlaying && Session) {
        // Set before Pause, so that whatever reacts to the pause already finds the wish to resume.
        Session->ResumeAfterViewSwitch = true;
        MediaPlayer->Pause();
    }
}

void TfrmPlayerMain::btnEntireNoteClick() {
    // Has to be stored first, since SetViewMode replaces S.ViewMode.
    PreviousViewMode = S.ViewMode;
    SetViewMode(vmEntireNote);
}

void TfrmPlayerMain::btnEntireVideoClick() {
    PreviousViewMode = S.ViewMode;
    SetViewMode(vmEntireVideo);
    if (MediaPlayer && MediaPlayer->PlayState() == mpsPlaying && Session) {
        Session->ResumeAfterViewSwitch = true;
        MediaPlayer->Pause();
    }
}

void TfrmPlayerMain::btnVideoSizeOringinClick() {
    if (!MediaPlayer || LessonHeader.MediaKind != 2) return;
    // A video 640 wide asks for 653; SetLeftPanelWidth reduces that if the window is too narrow.
    SetLeftPanelWidth(MediaPlayer->VideoSize().width() + 13);
}

void TfrmPlayerMain::MediaMouseMove(QPoint Pos) {
    if (S.ViewMode != vmEntireVideo) return;
    frmToolFrontForm->FollowMouse(size(), Pos.y());
}

void TfrmPlayerMain::SizeNoteBox() {
    const int w = std::max(1, ScrollBox1->viewport()->width());
    int h = std::max(1, ScrollBox1->viewport()->height());
    const int nw = S.MemBmp.width(), nh = S.MemBmp.height();
    // A portrait note fills the width and may grow taller than the viewport: 1000 by 1500 in a
    // width of 600 gives a height of 900. Other notes, or none, get the viewport's height. Testing
    // nw first also avoids a division by zero.
    if (nw > 0 && nw < nh) h = std::max(1, vx::RoundHalfEven(double(nh) * w / nw));
    if (pbBig->size() != QSize(w, h)) pbBig->resize(w, h);
}

void TfrmPlayerMain::InvalidateNoteViews() {
    pbBig->update();
    pbSmall->update();
    if (frmFullScreen) frmFullScreen->pbBig->update();
}

void TfrmPlayerMain::FillNoteBackground(QPainter& P, QSize Size) {
    const QImage tile = FindPngResource(QStringLiteral("EMPTY_NOTE"));
    if (tile.isNull()) {
        P.fillRect(QRect(QPoint(0, 0), Size), QColor(96, 96, 96));
        return;
    }
    // Counting up to and including the quotient covers the partly visible tile at the edge: for a
    // width of 250 and tiles of 100, columns 0 to 2 reach 300. A null tile has returned above, so
    // the divisors are not zero.
    for (int r = 0; r <= Size.height() / tile.height(); ++r)
        for (int c = 0; c <= Size.width() / tile.width(); ++c)
            P.drawImage(c * tile.width(), r * tile.height(), tile);
}

// Lays out the canvas for the current width and sizes the box to match before drawing, so scroll
// bar, box and picture come from one layout.
void TfrmPlayerMain::PaintNoteView(QPainter& P, TPaintBox* Box, QScrollArea* Scroll, int PageHeight) {
    const int boxWidth = Scroll->viewport()->width();
    const TCanvasLayout lay = S.ResizeCanvasBmp(boxWidth, PageHeight);
    Scroll->setVerticalScrollBarPolicy(lay.ScrollBarShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int h = lay.ScrollBarShown ? lay.ScrollRange : Scroll->viewport()->height();
    // Resized only on a difference; a resize on each paint could cause the next paint without end.
    if (Box->size() != QSize(boxWidth, h)) Box->resize(boxWidth, h);
    if (lay.TileBackground) {
        FillNoteBackground(P, Box->size());
        // Source and target are the same rectangle, so the note is copied unscaled to its place
        // and the tiles stay visible around it.
        P.drawImage(S.NoteViewRect, S.CanvasBmp, S.NoteViewRect);
    } else {
        P.drawImage(0, 0, S.CanvasBmp);
    }
    if (Reader) {
        const QImage overlay = Reader->PreviewOverlay();
        // Drawn last so that the preview lies above the note without being written into the
        // canvas.
        if (!overlay.isNull()) P.drawImage(0, 0, overlay);
    }
}

void TfrmPlayerMain::pbBigPaint(QPainter& P) {
    if (S.MemBmp.isNull() || S.CanvasBmp.isNull() || !LessonLoaded) {
        FillNoteBackground(P, pbBig->size());
        return;
    }
    if (S.ViewMode == vmNormal) PaintNoteView(P, pbBig, ScrollBox1, tsBigNotes->height());
}

void TfrmPlayerMain::pbSmallPaint(QPainter& P) {
    if (S.MemBmp.isNull() || S.ViewMode != vmSwap) return;
    // The whole note is scaled and centred on black in an image of its own, then drawn in one
    // step. A fitted size of 320 by 160 in a box of 320 by 240 starts at (0, 40).
    QImage view(pbSmall->size(), QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::black);
    int w = 0, h = 0;
    FitSizeInBox(S.MemBmp.width(), S.MemBmp.height(), view.width(), view.height(), w, h);
    const QRect r(std::abs((view.width() - w) / 2), std::abs((view.height() - h) / 2), w, h);
    QPainter q(&view);
    q.setRenderHint(QPainter::SmoothPixmapTransform, true);
    q.drawImage(r, S.MemBmp);
    q.end();
    P.drawImage(0, 0, view);
}

void TfrmPlayerMain::pnlMediaPlayerPaint(QPainter& P) {
    P.fillRect(pnlMediaPlayer->rect(), Qt::black);
    if (FVideoFrame.isNull()) return;
    // Stretched to fit, the aspect ratio kept.
    QSize s = FVideoFrame.size().scaled(pnlMediaPlayer->size(), Qt::KeepAspectRatio);
    // The black fill shows as bars around the picture: a 1920 by 1080 frame in a panel of 400 by
    // 300 becomes 400 by 225 and starts at y 37.
    const QRect r(
        QPoint((pnlMediaPlayer->width() - s.width()) / 2, (pnlMediaPlayer->height() - s.height()) / 2), s);
    P.drawImage(r, FVideoFrame);
}

void TfrmPlayerMain::SetCurrNote(int Value) {
    if (!S.SetCurrNote(Value)) return;
    InvalidateNoteViews();
    ScrollBox1->verticalScrollBar()->setValue(0);
    // Value counts from zero. The list may hold fewer rows than the lesson has notes while it is
    // being filled, so the row is checked apart from S.
    if (lvNotes->count() > 0 && Value >= 0 && Value < lvNotes->count()) {
        lvNotes->setCurrentRow(Value);
        lvNotes->scrollToItem(lvNotes->item(Value));
    }
}

void TfrmPlayerMain::StartNoteThumbnails() {
    if (!LessonLoaded || !Reader || NoteList().isEmpty()) return;
    if (!FThumbs) FThumbs = std::make_unique<TDrawNoteList>(this, &FThumbSink);
    // A running job is left to finish, so repeated layout changes do not start a second one.
    if (FThumbs->ThumbnailsBusy()) return;
    TThumbnailJob job;
    job.WorkFolder = Folders.WorkFolder;
    job.CacheFolder = Folders.CacheFolder;
    job.NoteList = NoteList();
    if (!Plays41) {
        // The job holds a pointer to L and not a copy, so L has to stay valid until the job has
        // ended or been stopped.
        const TLesson43* lesson = &L;
        job.DrawNote = [lesson](QImage& Bmp, int Index, const std::atomic<bool>& Stop) {
            DrawNoteThumbnail43(Bmp, Index, *lesson, Stop);
        };
        job.SelectNoteAtEnd = true;
    } else {
        // The builder's thread gets lists of its own: the replay marks the window's as it plays.
        auto src = std::make_shared<TThumbnailSource41>();
        src->WorkFolder = L41.WorkFolder;
        src->DrawObjList = L41.Main().DrawObjList;
        src->PointsList = L41.Main().PointsList;
        src->LogoFile = Lesson.LessonHeader.LogoFile;
        src->LogoTrans = Lesson.LessonHeader.LogoTrans;
        src->LogoPos = Lesson.LessonHeader.LogoPos;
        src->FirstNoteIndex = L41.Format == TFormat41::f411710 ? 0 : 1;
        // The shared pointer is captured by value, so the lists live as long as the drawing
        // function does.
        job.DrawNote = [src](QImage& Bmp, int Index, const std::atomic<bool>& Stop) {
            DrawNoteThumbnail41(Bmp, Index, *src, Stop);
        };
        job.SelectNoteAtEnd = false;
    }
    FThumbs->StartNoteThumbnails(std::move(job), Plays41 ? L41.CacheNoteList : L.CacheNoteList);
}

void TfrmPlayerMain::StopNoteThumbnails() {
    if (FThumbs) FThumbs->Stop();
}

// Does nothing for a row that does not exist, a view without a picture size, or a note without a
// cached picture. Callers rely on this and pass indexes unchecked.
void TfrmPlayerMain::SetNoteIcon(int Index) {
    QListWidgetItem* item = lvNotes->item(Index);
    const QSize size = ThumbnailSize(cbNotesListView->currentIndex(), lvNotes->viewport()->width());
    if (!item || size.isEmpty()) return;
    const QString name = CacheNoteList().value(Index);
    if (name.isEmpty()) return;
    item->setIcon(QIcon(QPixmap::fromImage(ThumbnailItemImage(Folders.CacheFolder + name, size))));
}

void TfrmPlayerMain::TThumbForward::AddLastThumbnail() {
    // With an empty cache list this passes -1, for which SetNoteIcon finds no item.
    W.SetNoteIcon(int(W.CacheNoteList().size()) - 1);
}

void TfrmPlayerMain::TThumbForward::FillNotesFromCache() {
    for (int i = 0; i < W.lvNotes->count(); ++i)
        W.SetNoteIcon(i);
}

void TfrmPlayerMain::TThumbForward::SetNoteIndex() {
    const int n = W.S.CurrNote();
    if (n >= 0 && n < W.lvNotes->count()) W.lvNotes->setCurrentRow(n);
}

void TfrmPlayerMain::FillNoteList() {
    lvNotes->clear();
    const QSize size = ThumbnailSize(cbNotesListView->currentIndex(), lvNotes->viewport()->width());
    lvNotes->setIconSize(size.isEmpty() ? QSize(0, 0) : size);
    const int count = int(NoteList().size());
    // A note never shown gets no time; its caption starts with the blank before its number.
    for (int i = 0; i < count; ++i)
        lvNotes->addItem(ThumbnailCaption(Reader ? Reader->NoteTime(i + 1) : QString(), i + 1, count));
    // The rows have to exist by now, because SetNoteIcon looks each one up. The selection, lost
    // with clear(), is restored last.
    for (int i = 0; i < int(CacheNoteList().size()); ++i)
        SetNoteIcon(i);
    if (S.CurrNote() >= 0 && S.CurrNote() < lvNotes->count()) lvNotes->setCurrentRow(S.CurrNote());
}

// Jumps the lesson to the selected note. If its caption begins with --:--, there is no jump: a
// playing or paused lesson gets a message, and otherwise the cached picture may be shown.
void TfrmPlayerMain::lvNotesDblClick() {
    QListWidgetItem* item = lvNotes->currentItem();
    if (!item || !MediaPlayer || !Session || !Reader) return;
    const int index = lvNotes->row(item);
    const TMediaPlayState st = MediaPlayer->PlayState();
    if (!item->text().startsWith(QStringLiteral("--:--"))) {
        ClearCache2Folder(Folders);
        Session->NoteJumpPending = true;
        double pos = Reader->NotePos(index);
        if (pos < 0) pos = 0;
        if (st == mpsStopped || st == mpsPaused || st == mpsPlaying) {
            // Judged by the state read before Pause; asked afterwards, a playing lesson could look
            // idle.
            Session->WasIdleBeforeSeek = st == mpsStopped || st == mpsPaused;
            MediaPlayer->Pause();
            JumpContents(pos, true);
        }
        return;
    }
    if (st == mpsPaused || st == mpsPlaying) {
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), PlayerText("Messages", 107),
                           vx::MB_ICONINFORMATION | vx::MB_TOPMOST);
    } else if (Session->WasIdleBeforeSeek) {
        // Puts the cached picture straight into MemBmp and leaves the media position alone. If it
        // cannot be loaded, the present note stays.
        QImage img;
        const QString name = CacheNoteList().value(index);
        if (!name.isEmpty() && img.load(Folders.CacheFolder + name)) {
            S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            InvalidateNoteViews();
            ScrollBox1->verticalScrollBar()->setValue(0);
        }
    }
}

void TfrmPlayerMain::btnPrevClick() {
    if (S.CurrNote() <= 0) return;
    // Selecting the row and reusing the double-click path gives the button the same jump and
    // message rules as the list.
    lvNotes->setCurrentRow(S.CurrNote() - 1);
    lvNotesDblClick();
}

void TfrmPlayerMain::btnNextClick() {
    // The current note counts from zero: at 9 of 10 rows, 10 is not below the count and the click
    // is ignored.
    if (S.CurrNote() + 1 >= lvNotes->count()) return;
    lvNotes->setCurrentRow(S.CurrNote() + 1);
    lvNotesDblClick();
}
