/*
 * Drives playback of one lesson by tying a media control to the reader that redraws the lesson's
 * notes. Clicks call the media control, and its notices come back through PlayStateChanged and
 * OpenStateChanged, where the clocks, button face and enabled controls are set. Clock ticks then
 * step the reader slot by slot. Jumps pass through Seek, which moves the media first and the
 * reader second, and plays on unless WasIdleBeforeSeek is set, so that flag has to be right before
 * a jump.
 */
#include "player/media/media_session.h"

#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"

#include <QDir>
#include <QImage>

#include <exception>

TMediaSession::TMediaSession(TMediaControl& Media, TLessonReplay& Reader, TPlayerSurface& Surface)
    : M(Media), R(Reader), S(Surface) {
    M.Events = this;
}

// The members are initialised in the header's order, not this list's: FOwnReader has to stay
// declared before R, which binds to the object it owns.
TMediaSession::TMediaSession(TMediaControl& Media, TLesson43& Lesson, TPlayback43& Reader,
                             TPlayerSurface& Surface)
    : M(Media), FOwnReader(MakeReplay43(Lesson, Reader)), R(*FOwnReader), S(Surface) {
    M.Events = this;
}

TMediaSession::~TMediaSession() {
    // Another session may have registered itself with the same control since; its registration
    // must survive this one's end.
    if (M.Events == this) M.Events = nullptr;
}

// A ready control does not count as idle, so a jump made in that state with a freshly taken
// WasIdleBeforeSeek starts playback.
bool TMediaSession::Idle() const {
    const TMediaPlayState s = M.PlayState();
    return s == mpsStopped || s == mpsPaused;
}

QString TMediaSession::HmsText(double Seconds) {
    int h, m, s;
    TPlayback43::SplitSeconds(Seconds, h, m, s);
    // Hours stay unpadded while minutes and seconds get two digits: 1, 2 and 5 give "1:02:05".
    return QString::asprintf("%d:%.2d:%.2d", h, m, s);
}

void TMediaSession::ShowPosition() {
    // The label is the media control's position text, in every state of an open lesson; a
    // lesson with play ranges shows its reader's time within them instead.
    if (R.TotalPlayTime() != 0.0 && !R.PlayRanges().empty()) return;
    const TMediaPlayState s = M.PlayState();
    if (s == mpsStopped || s == mpsPaused || s == mpsPlaying || s == mpsReady)
        TimeText = M.CurrentPositionString();
}

void TMediaSession::SyncFromReader() {
    const QString label = R.TimeLabel();
    // An empty label keeps the text shown before; the bar follows the reader regardless.
    if (!label.isEmpty()) TimeText = label;
    SeekBar.Value = R.SeekValue();
}

void TMediaSession::btnPlayClick() {
    switch (M.PlayState()) {
    case mpsStopped:
    case mpsReady:
        // After a stop PrepareFromStart may have parked the media at a selection start or first
        // range. A position above zero therefore resumes from there, and only zero prepares the
        // lesson again.
        if (M.CurrentPosition() > 0.0) {
            ResumePlayback();
        } else {
            PrepareFromStart();
            M.Play();
        }
        break;
    case mpsPaused:
        ResumePlayback();
        break;
    case mpsPlaying:
        M.Pause();
        break;
    default:
        break;
    }
}

void TMediaSession::ResumePlayback() {
    if (NoteJumpPending && R.ReloadsJumpedNote()) {
        NoteJumpPending = false;
        // The note chosen in the note list, as it was left when the second cache holds it.
        const QString note = R.NoteList().value(S.CurrNote());
        // "N1.png" becomes "N1", looked up as "N1.bmp" in the second cache. A name without a dot
        // gives -1 here, and left(-1) keeps the whole name.
        const QString base = note.left(note.lastIndexOf('.'));
        const QString cache2 = R.Setup().Cache2Folder;
        QImage img;
        if (!cache2.isEmpty() && img.load(cache2 + base + ".bmp"))
            S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        else if (img.load(R.WorkFolder() + note))
            S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    R.Setup().Scroll.Position = 0;
    M.Play();
}

void TMediaSession::PrepareFromStart() {
    if (S.ViewMode == vmEntireVideo || S.ViewMode == vmEntireNote) {
        if (LeaveFullMonitorView) LeaveFullMonitorView();
        S.ViewMode = vmNormal;
    }
    // Mutes notices that arrive during this call, so that its own seeks do not re-enter the
    // handlers. TMpvMediaControl queues play state notices until ProcessEvents, so those arrive
    // after the flag is back.
    FHandlersAttached = false;
    TimeVisible = true;
    try {
        R.Rewind();
        // The drawing starts over at the top of a tall note.
        R.Setup().Scroll.Position = 0;
        if (R.TotalPlayTime() != 0.0 && !R.PlayRanges().empty()) {
            TotalTimeText = HmsText(R.TotalPlayTime());
            TimeText = "0.00:00";
            SeekBar.Maximum = R.TotalPlayTime();
            M.SetCurrentPosition(R.PlayRanges().front().StartPos);
            // Taken just before the jump because Seek reads it: after a stop it is true and the
            // media waits at the start instead of playing.
            WasIdleBeforeSeek = Idle();
            JumpContents(M.CurrentPosition(), false);
            // JumpContents has put the media position on the bar, but with ranges the bar counts
            // time within them. A first range starting at 10 s still begins at 0 here.
            SeekBar.Value = 0.0;
        } else {
            TotalTimeText = TPlayback43::MediaTimeStr(M.Duration());
            TimeText = M.CurrentPositionString();
            if (SeekBar.SelStart != -1.0) {
                M.SetCurrentPosition(SeekBar.SelStart);
                SeekBar.Value = SeekBar.SelStart;
                JumpContents(SeekBar.SelStart, false);
            } else {
                SeekBar.Maximum = 100.0;
                M.SetCurrentPosition(0.0);
                SeekBar.Value = M.CurrentPosition();
                WasIdleBeforeSeek = Idle();
                JumpContents(0.0, false);
                SeekBar.Value = 0.0;
                SeekBar.Maximum = M.Duration();
            }
        }
    } catch (const std::exception&) {
    }
    // Stands after the catch so that a reader that throws cannot leave the notices muted.
    FHandlersAttached = true;
}

void TMediaSession::btnStopClick() {
    // Clocks, button face and the return to the start follow from the stopped notice, not from
    // here.
    M.Stop();
}

void TMediaSession::JumpContents(double Pos, bool isFromNoteList) {
    SeekBar.Value = Pos;
    Seek(Pos, isFromNoteList, false);
}

void TMediaSession::JumpContentsSimulate(double Pos, bool isFromNoteList) {
    // The bar moves only for a jump from the note list; other light jumps leave its value alone.
    if (isFromNoteList) SeekBar.Value = Pos;
    Seek(Pos, isFromNoteList, true);
}

// A reader that throws does not undo the media's move: the position text is still refreshed and
// playback still goes on.
void TMediaSession::Seek(double Pos, bool isFromNoteList, bool Light) {
    M.SetCurrentPosition(Pos);
    try {
        if (Light)
            R.JumpLight(Pos, isFromNoteList, InSimulatedSeek, WasIdleBeforeSeek);
        else
            R.Jump(Pos, isFromNoteList, InSimulatedSeek, WasIdleBeforeSeek);
    } catch (const std::exception&) {
    }
    ShowPosition();
    if (!WasIdleBeforeSeek) M.Play();
}

void TMediaSession::SeekBarMouseDown() {
    if (R.WorkFolder().isEmpty()) return;
    // Has to be read before Pause below, which would make every press look as if the lesson had
    // been idle and keep it paused after release.
    WasIdleBeforeSeek = Idle();
    if (M.PlayState() == mpsPlaying) M.Pause();
}

void TMediaSession::SeekBarMouseUp() {
    if (R.WorkFolder().isEmpty()) return;
    InSimulatedSeek = true;
    JumpContents(SeekBar.Value, false);
    // Snapshots of notes left before the seek no longer show the notes at the new time.
    if (!R.Setup().Cache2Folder.isEmpty()) {
        QDir dir(R.Setup().Cache2Folder);
        for (const QString& f : dir.entryList({"*.bmp"}, QDir::Files))
            dir.remove(f);
    }
    // The reader has just redrawn for the new time; a pending jump would let the next resume
    // replace that with the note picked earlier.
    NoteJumpPending = false;
    InSimulatedSeek = false;
}

void TMediaSession::btnSelStartClick() {
    if (M.PlayState() == mpsPlaying) btnPlayClick();
    Controls.Play = false;
    // The pause above brings a notice that recomputes the controls; this flag keeps Play disabled
    // through it until "]" or a clear.
    FAwaitingSelEnd = true;
    SeekBar.SelStart = M.CurrentPosition();
    // An end at or before the new start is dropped and replaced by the bar's maximum: start 30
    // with end 20 on a 60 s bar gives 30 to 60.
    if (SeekBar.SelEnd != -1.0 && !(SeekBar.SelEnd > SeekBar.SelStart)) SeekBar.SelEnd = -1.0;
    if (SeekBar.SelEnd == -1.0) SeekBar.SelEnd = SeekBar.Maximum;
    R.Setup().SelEnd = SeekBar.SelEnd;
}

void TMediaSession::btnSelEndClick() {
    if (SeekBar.SelStart == -1.0) SeekBar.SelStart = 0.0;
    SeekBar.SelEnd = M.CurrentPosition();
    SeekBar.Enabled = false;
    FAwaitingSelEnd = false;
    Controls.Play = true;
    R.Setup().SelEnd = SeekBar.SelEnd;
}

void TMediaSession::btnSelClearClick() {
    SeekBar.SelStart = SeekBar.SelEnd = -1.0;
    SeekBar.Enabled = true;
    FAwaitingSelEnd = false;
    R.Setup().SelEnd = -1.0;
}

void TMediaSession::WMChannelTick(int Slot, uintptr_t WParam) {
    // A tick is dropped if the clocks refuse it or the slot's reader is busy. Only slot 0 updates
    // the label and bar, so the four slots do not write them in turn.
    if (!Clocks.Tick(Slot, WParam)) return;
    if (R.Busy(Slot)) return;
    R.Step(Slot);
    if (Slot == 0) SyncFromReader();
}

void TMediaSession::PauseBlinkTick() {
    if (Controls.PauseBlinking) TimeVisible = !TimeVisible;
}

// State selects the reaction, while UpdateControls asks the control for its present state, which
// may already be a later one when notices are queued.
void TMediaSession::PlayStateChanged(TMediaPlayState State) {
    if (!FHandlersAttached) return;
    try {
        switch (State) {
        case mpsStopped:
            Clocks.Stop();
            PauseFace = false;
            PlayHint = kHintPlay;
            PrepareFromStart();
            break;
        case mpsPaused:
            Clocks.Stop();
            PauseFace = false;
            PlayHint = kHintPlay;
            break;
        case mpsPlaying:
            R.StartClocks(Clocks);
            PauseFace = true;
            PlayHint = kHintPause;
            break;
        case mpsReady:
            if (!Closing && !Opening) {
                // A lesson that becomes ready starts by itself, unless the player is closing or
                // still opening. The pause face set below is corrected by the playing notice that
                // follows.
                M.Play();
                R.LoadPlayRanges();
                if (!R.PlayRanges().empty()) {
                    InSimulatedSeek = true;
                    try {
                        JumpContentsSimulate(R.PlayRanges().front().StartPos, false);
                    } catch (const std::exception&) {
                    }
                    InSimulatedSeek = false;
                }
                R.StartClocks(Clocks);
            }
            PauseFace = false;
            PlayHint = kHintPlay;
            break;
        default:
            PauseFace = false;
            PlayHint = kHintPlay;
            break;
        }
    } catch (const std::exception&) {
    }
    UpdateControls();
    if (ResumeAfterViewSwitch) {
        M.Play();
        ResumeAfterViewSwitch = false;
    }
}

void TMediaSession::OpenStateChanged(int OpenState) {
    if (OpenState != kMediaOpen || !FHandlersAttached) return;
    try {
        if (R.TotalPlayTime() != 0.0 && !R.PlayRanges().empty()) {
            TimeText = "0:00:00";
            TotalTimeText = HmsText(R.TotalPlayTime());
            SeekBar.Maximum = R.TotalPlayTime();
            M.SetCurrentPosition(R.PlayRanges().front().StartPos);
            JumpContents(M.CurrentPosition(), false);
            SeekBar.Value = 0.0;
        } else {
            TimeText = "00:00";
            TotalTimeText = TPlayback43::MediaTimeStr(M.Duration());
            SeekBar.Maximum = M.Duration();
            SeekBar.Value = 0.0;
            JumpContents(0.0, false);
        }
    } catch (const std::exception&) {
    }
}

void TMediaSession::EndOfStream() {
    // The end of the media takes the same path as the stop button, so both return to the start.
    btnStopClick();
}

void TMediaSession::UpdateControls() {
    const TMediaPlayState s = M.PlayState();
    const bool loaded = s == mpsStopped || s == mpsPaused || s == mpsPlaying;
    const bool video = MediaKind == 2;
    Controls.SelStart = Controls.SelEnd = Controls.SelClear = loaded;
    Controls.Play = loaded && !FAwaitingSelEnd;
    Controls.Prev = Controls.Next = Controls.EntireNote = loaded;
    Controls.Swap = Controls.EntireVideo = loaded && video;
    Controls.Stop = s == mpsPaused || s == mpsPlaying;
    Controls.Open = Controls.Config = s == mpsUndefined || s == mpsStopped || s == mpsPaused;
    Controls.Print = s == mpsStopped || s == mpsPaused;
    Controls.PauseBlinking = s == mpsPaused;
    // A label hidden by the last blink must not stay hidden once the state changes.
    TimeVisible = true;
    ShowPosition();
}
