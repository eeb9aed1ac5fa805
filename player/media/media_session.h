// The player's side of playing a lesson: the media control's play and open notices,
// play, pause and stop, the start from the beginning, the per-slot play clocks, seeking, the
// selection and the play ranges, and which controls the play state enables. Plain code: the
// main window shows the texts and states kept here and forwards its clicks and ticks.
#pragma once

#include "player/media/lesson_replay.h"
#include "player/readers/media_control.h"
#include "player/readers/slot_clocks.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TPlayerSurface;

// The seek bar's values, in seconds; -1 marks an unset selection end or start.
struct TSeekBarState {
    double Value = 0.0;
    double Maximum = 100.0;
    double SelStart = -1.0;
    double SelEnd = -1.0;
    bool Enabled = true;
};

// The enabled states that follow the play state.
struct TControlStates {
    bool SelStart = false, SelEnd = false, SelClear = false, Play = false, Prev = false, Next = false;
    bool EntireNote = false, Swap = false, EntireVideo = false;
    bool Stop = false, Open = false, Config = false, Print = false;
    bool PauseBlinking = false; // the time label blinks while paused
};

class TMediaSession : public TMediaEvents {
  public:
    // Hint numbers of the play button in its two faces.
    static constexpr int kHintPlay = 303;
    static constexpr int kHintPause = 304;
    // The control's open state once the media is open.
    static constexpr int kMediaOpen = 13;

    // Plays the lesson Reader replays (it outlives the session).
    TMediaSession(TMediaControl& Media, TLessonReplay& Reader, TPlayerSurface& Surface);
    // A format 4.3 lesson and its reader.
    TMediaSession(TMediaControl& Media, TLesson43& Lesson, TPlayback43& Reader, TPlayerSurface& Surface);
    ~TMediaSession() override;

    // Flags of the player, all clear at start.
    bool WasIdleBeforeSeek = false;
    bool ResumeAfterViewSwitch = false;
    bool InSimulatedSeek = false;
    bool NoteJumpPending = false;
    bool Closing = false;
    bool Opening = false;
    // 1 sound only, 2 video (the lesson header's MediaKind).
    int MediaKind = 1;

    // Leaves the whole-note or the whole-video view for the normal one (the window's windows
    // follow); without it only the surface's view mode changes.
    std::function<void()> LeaveFullMonitorView;

    TSeekBarState SeekBar;
    QString TimeText;
    QString TotalTimeText;
    bool TimeVisible = true;
    bool PauseFace = false; // the play button shows its pause faces
    int PlayHint = kHintPlay;
    TControlStates Controls;
    TSlotClocks Clocks;

    // Buttons and keys.
    void btnPlayClick();
    void btnStopClick();
    void btnSelStartClick();
    void btnSelEndClick();
    void btnSelClearClick();
    // The seek bar pressed and released by the user.
    void SeekBarMouseDown();
    void SeekBarMouseUp();
    // A play clock's tick of Slot (its message's lParam); WParam as the message carries it.
    void WMChannelTick(int Slot, uintptr_t WParam);
    // The 500 ms timer of the paused state: the time label blinks.
    void PauseBlinkTick();

    void JumpContents(double Pos, bool isFromNoteList);
    void JumpContentsSimulate(double Pos, bool isFromNoteList);
    void PrepareFromStart();
    void ResumePlayback();
    void UpdateControls();
    // TimeText := the media control's position text (lessons without play ranges).
    void ShowPosition();

    // The control's notices.
    void PlayStateChanged(TMediaPlayState State) override;
    void OpenStateChanged(int OpenState) override;
    void EndOfStream() override;

  private:
    bool Idle() const;
    void SyncFromReader();
    static QString HmsText(double Seconds);
    void Seek(double Pos, bool isFromNoteList, bool Light);

    TMediaControl& M;
    std::unique_ptr<TLessonReplay> FOwnReader;
    TLessonReplay& R;
    TPlayerSurface& S;
    bool FHandlersAttached = true;
    // "[" was pressed and "]" not yet: Play stays disabled whatever the play state says.
    bool FAwaitingSelEnd = false;
};
