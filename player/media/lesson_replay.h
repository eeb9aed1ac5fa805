// The reader of an open lesson as the media session and the main window drive it, whatever the
// lesson's format: rewind, play steps on the clocks, seeks, the note list's times, the area to
// repaint. One implementation per format code wraps that format's lesson lists and reader.
#pragma once

#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TLesson41;
class TMediaControl;
class TPlayerSurface;
class TSlotClocks;

class TLessonReplay {
  public:
    virtual ~TLessonReplay() = default;

    // The window's settings of the reader: header, cache folders, box size, scroll, selection end.
    virtual TReplaySetup& Setup() = 0;
    const TReplaySetup& Setup() const { return const_cast<TLessonReplay*>(this)->Setup(); }

    virtual const QString& WorkFolder() const = 0;
    // Note image file names in note order, and those of the note thumbnails.
    virtual const QStringList& NoteList() const = 0;
    virtual const QStringList& CacheNoteList() const = 0;
    // The play ranges (only lessons of format 4.3 have them) and their summed length.
    virtual const std::vector<TPlayRange>& PlayRanges() const;
    virtual double TotalPlayTime() const { return 0.0; }
    virtual void LoadPlayRanges() {}
    // Whether a resume after a jump by the note list shows the chosen note's picture first.
    virtual bool ReloadsJumpedNote() const = 0;

    // Starts the clocks of the slots that have something to play.
    virtual void StartClocks(TSlotClocks& Clocks) const = 0;
    // Whether Slot's step is still running (a step is never entered twice).
    virtual bool Busy(int Slot) const;
    // One play step of Slot at the media control's position.
    virtual void Step(int Slot) = 0;
    // Once the lesson's lists are loaded: what is prepared once, then the rewind.
    virtual void Open() { Rewind(); }
    // The drawing back to the start of the recording.
    virtual void Rewind() = 0;
    // The whole state at Pos, redrawn. Tracker: a seek of the player's own (seek bar release);
    // WasIdle: the media stood still as the seek began; NoteJump: the note list has just jumped.
    virtual void Jump(double Pos, bool isFromNoteList, bool Tracker, bool WasIdle) = 0;
    // The light seek to a play range's start (format 4.3); a full seek elsewhere.
    virtual void JumpLight(double Pos, bool isFromNoteList, bool Tracker, bool WasIdle) {
        Jump(Pos, isFromNoteList, Tracker, WasIdle);
    }
    // What the play steps show: the time label and the seek bar's value.
    virtual QString TimeLabel() const = 0;
    virtual double SeekValue() const = 0;
    // Takes the area of CanvasBmp to copy to the screen.
    virtual QRect TakeScreenDirty() = 0;
    // A half-transparent stroke in progress drawn over the view; null for none.
    virtual QImage PreviewOverlay() const { return {}; }
    // The time text of note NoteIndex (1-based) for the note list, empty for none; the media time
    // a double click on note Index (0-based) seeks to, -1 for none.
    virtual QString NoteTime(int NoteIndex) const = 0;
    virtual double NotePos(int Index) const = 0;
};

// The reader of a loaded format 4.3 lesson.
std::unique_ptr<TLessonReplay> MakeReplay43(TLesson43& Lesson, TPlayerSurface& Surface, TMediaControl& Media);
// The same around a reader of the caller's own.
std::unique_ptr<TLessonReplay> MakeReplay43(TLesson43& Lesson, TPlayback43& Reader);
// The reader of a loaded 4.1.18x or 4.1.17.10 lesson (by the lesson's Format).
std::unique_ptr<TLessonReplay> MakeReplay41(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media);
