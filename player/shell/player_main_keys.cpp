// The main window's keys and mouse wheel, for itself and the full-monitor windows, and the
// catalogue texts of its controls.
#include "player/media/mpv_media.h"
#include "player/shell/player_main.h"

#include "player/files/player_texts.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

// Turns a key press into a command through KeyDownCommand, with Table naming the window the key
// came from. Commands that stand for a button first ask whether that button is enabled, so a
// shortcut does no more than a click could. The volume, page and close commands have no such
// check. With UseShortKey off, the keys do nothing here.
void TfrmPlayerMain::HandleKeyDown(TKeyTable Table, int Key, Qt::KeyboardModifiers Mods) {
    if (!Config.UseShortKey) return;
    const TPlayerKey cmd = KeyDownCommand(Table, Key, Mods);
    switch (cmd) {
    case TPlayerKey::PlayPause:
        if (btnPlay->Enabled()) btnPlayClick();
        break;
    case TPlayerKey::SeekBack:
    case TPlayerKey::SeekForward: {
        // Seeking needs both the player and its session, so without them the arrow keys are
        // ignored.
        if (!MediaPlayer || !Session) break;
        double target = 0;
        // When no target is given, the case ends before Pause(), so playback is left undisturbed.
        if (!ArrowSeekTarget(cmd == TPlayerKey::SeekForward, jtMediaTracker->Value(),
                             jtMediaTracker->Maximum(), JumpStep(JumpTimes(), Mods), target))
            break;
        // The same rule in every window: playback plays on after the seek only when it ran before.
        const TMediaPlayState st = MediaPlayer->PlayState();
        // The state was read before the Pause() below, and that order matters: read afterwards, a
        // running lesson could look idle and would not play on. A playing lesson stores false
        // here, a paused or stopped one true.
        Session->WasIdleBeforeSeek = st == mpsStopped || st == mpsPaused;
        MediaPlayer->Pause();
        JumpContents(target, false);
        break;
    }
    case TPlayerKey::VolumeUp:
        UpVolume();
        break;
    case TPlayerKey::VolumeDown:
        DownVolume();
        break;
    case TPlayerKey::Open:
        if (btnOpen->Enabled()) btnOpenClick();
        break;
    case TPlayerKey::CloseMain:
        close();
        break;
    case TPlayerKey::Options:
        if (btnConfig->Enabled()) btnConfigClick();
        break;
    case TPlayerKey::ShowNotes:
        // The page numbers 0, 1 and 2 follow the tab order, which ApplyTexts also relies on when
        // it names the tabs.
        AdvPageControl1->setCurrentIndex(0);
        break;
    case TPlayerKey::ShowBookmarks:
        AdvPageControl1->setCurrentIndex(1);
        break;
    case TPlayerKey::ShowRecent:
        AdvPageControl1->setCurrentIndex(2);
        break;
    case TPlayerKey::CloseFullScreen:
        if (frmFullScreen) frmFullScreen->close();
        break;
    default:
        break;
    }
}

// Handles the commands found by the typed text rather than by the key code. It has its own
// UseShortKey check because callers run it separately from HandleKeyDown.
void TfrmPlayerMain::HandleKeyPress(TKeyTable Table, const QString& Text) {
    if (!Config.UseShortKey) return;
    switch (KeyPressCommand(Table, Text)) {
    case TPlayerKey::Stop:
        if (btnStop->Enabled()) btnStopClick();
        break;
    case TPlayerKey::Swap:
        if (btnSwap->Enabled()) {
            btnSwapClick();
            update();
        }
        break;
    case TPlayerKey::SelStart:
        if (btnSelStart->Enabled()) btnSelStartClick();
        break;
    case TPlayerKey::SelEnd:
        if (btnSelEnd->Enabled()) btnSelEndClick();
        break;
    case TPlayerKey::SelClear:
        // The full-monitor windows ask the range-end button, as they always did.
        if ((Table == TKeyTable::Main ? btnSelClear : btnSelEnd)->Enabled()) btnSelClearClick();
        break;
    case TPlayerKey::Mute:
        if (btnMute->Enabled()) {
            btnMuteClick();
            update();
        }
        break;
    default:
        break;
    }
}

// Sees events before the watched widgets do; returning true keeps an event from its widget. A
// resize of the note view's viewport refits the note box and then carries on through the normal
// path. Widgets that belong to another window are passed on without key or wheel handling.
bool TfrmPlayerMain::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Resize && ScrollBox1 && Watched == ScrollBox1->viewport()) SizeNoteBox();
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w || w->window() != this) return QMainWindow::eventFilter(Watched, Event);
    if (Event->type() == QEvent::KeyPress) {
        // The form sees every key first; the three lists take no keys of their own.
        auto* k = static_cast<QKeyEvent*>(Event);
        // One press goes through both lookups, first by key code and then by text, so a key given
        // a command in both would run both.
        HandleKeyDown(TKeyTable::Main, k->key(), k->modifiers());
        HandleKeyPress(TKeyTable::Main, k->text());
        return true;
    }
    if (Event->type() == QEvent::Wheel) {
        // The wheel never changes a combo box's choice.
        if (qobject_cast<QComboBox*>(QApplication::focusWidget()) || qobject_cast<QComboBox*>(w)) return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Sets the controls' texts from the catalogue. The main window's controls and frmToolFrontForm
// must exist by then, as they are used without a null check. It can be run again, since both combo
// boxes are emptied before they are filled.
void TfrmPlayerMain::ApplyTexts() {
    const struct {
        TPngImageButton* b;
        int hint;
    } hints[] = {{btnSelStart, 300},    {btnSelEnd, 301},     {btnSelClear, 302}, {btnPlay, 303},
                 {btnStop, 305},        {btnPrev, 306},       {btnNext, 307},     {btnSwap, 308},
                 {btnEntireVideo, 309}, {btnEntireNote, 310}, {btnConfig, 311},   {btnOpen, 312}};
    for (const auto& h : hints)
        h.b->setToolTip(PlayerText("Hint", h.hint));
    // The control bar copies its hints from the main window's buttons, so the loop above has to
    // run first.
    TfrmToolFrontForm& f = *frmToolFrontForm;
    f.btnSelStart->setToolTip(btnSelStart->toolTip());
    f.btnSelEnd->setToolTip(btnSelEnd->toolTip());
    f.btnSelClear->setToolTip(btnSelClear->toolTip());
    f.btnPlay->setToolTip(btnPlay->toolTip());
    f.btnStop->setToolTip(btnStop->toolTip());
    f.btnPrev->setToolTip(btnPrev->toolTip());
    f.btnNext->setToolTip(btnNext->toolTip());
    // isVisible() is false while the window itself is hidden, so a call before the first showing
    // skips this step.
    if (jtVolume->isVisible() && HasAudioOutput) ChangeMuteBtn();
    lblBookmarkView->setText(PlayerText("Bookmark", 403));
    // Clearing and refilling moves the current index, so signals are held back until the first
    // entry is chosen again; listeners hear nothing of the reset.
    cbBookmarkView->blockSignals(true);
    cbBookmarkView->clear();
    cbBookmarkView->addItems(
        {PlayerText("Bookmark", 404), PlayerText("Bookmark", 405), PlayerText("Bookmark", 406)});
    cbBookmarkView->setCurrentIndex(0);
    cbBookmarkView->blockSignals(false);
    lblBookmarkEdit->setText(PlayerText("Bookmark", 407));
    lblBookmarkAdd->setText(PlayerText("Bookmark", 402));
    lvBookmark->setHeaderLabels(
        {PlayerText("Bookmark", 409), PlayerText("Bookmark", 410), PlayerText("Bookmark", 411)});
    lblRecentFileAllCheck->setText(PlayerText("RecentFiles", 500));
    lblRecentFileDelete->setText(PlayerText("RecentFiles", 501));
    lvRecentFile->setHeaderLabels(
        {PlayerText("RecentFiles", 502), PlayerText("RecentFiles", 503), PlayerText("RecentFiles", 504)});
    lblNotesListView->setText(PlayerText("Note", 1100));
    cbNotesListView->blockSignals(true);
    cbNotesListView->clear();
    cbNotesListView->addItems({PlayerText("Note", 1101), PlayerText("Note", 1102), PlayerText("Note", 1103)});
    cbNotesListView->setCurrentIndex(0);
    cbNotesListView->blockSignals(false);
    // Page i takes text 800 + i, so the recent-files page, i = 2, takes 802.
    for (int i = 0; i < 3; ++i)
        AdvPageControl1->setTabText(i, PlayerText("TabControl", 800 + i) + QStringLiteral("  "));
}
