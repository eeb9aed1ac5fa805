// Replaying a loaded 4.1.18x lesson in step with the media control: the play steps of the main
// stream and of the three user streams, the drawing passes they hand each due action to, the
// note loading with its replay up to the media time, the pre-recording drawing baked into the
// note images, the rewind, the seek and the note times for the note list.
#pragma once

#include "player/readers/draw41.h"
#include "player/readers/lesson41.h"
#include "player/readers/lesson_header.h"
#include "player/readers/playback43.h"
#include "player/readers/stroke41.h"

#include <QRect>
#include <QString>

#include <array>
#include <unordered_map>

class TMediaControl;

class TPlayback41 : public TReplaySetup {
  public:
    static constexpr int kStreams = TLesson41::kStreams;

    TPlayback41(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media);

    // Set by the shell: a seek bar drag is under way; the media stood still as the seek began;
    // the note list has just jumped to a note.
    bool TrackerSeekActive = false;
    bool SeekWhilePaused = false;
    bool NoteJumpPending = false;

    // The next header of each stream's timeline (0 the main stream, 1..3 the user streams).
    std::array<int, kStreams> PlayIndex{};
    // The note image file name whose drawing MemBmp holds.
    QString CurrBGName;
    // What the window shows: the time label, the seek bar's value; whole-view repaints asked.
    QString TimeLabel;
    double SeekValue = 0.0;
    int Repaints = 0;

    TDraw41 Draw;
    TStrokeDrawer41 Strokes;
    std::array<TStroke41, kStreams> StrokeState;

    bool StrokeInProgress() const { return StrokeState[0].InProgress; }

    // After the lists are loaded: the pre-recording drawing into the note images, the rewind.
    void OpenLesson();
    // Paints every object of note NoteName drawn before the recording onto Bmp.
    void DrawPreRecordingNote(QImage& Bmp, const QString& NoteName);
    void RewindLesson();
    // One play step of a stream: the main stream's also shows the time and stops at the
    // selection end.
    void PlayStep(int Stream);
    // One clock tick's steps: the main stream, then every user stream that has a timeline.
    void PlayStreams();
    void JumpContents(double Pos, bool isFromNoteList);
    // Drawn and deleted marks of every stream back to False.
    void ClearDrawedFlags();
    // The time text of note NoteIndex (1-based); its media time, -1 for none.
    QString GetNoteTime(int NoteIndex) const;
    double GetNotePos(int NoteIndex) const;
    // Makes O's note current and loads it: its saved state, or its image replayed to the
    // media time (unless Replay is false: the seek rebuilds the note itself). Nothing when O's
    // note is not in the note list.
    void LoadNoteOf(const TDrawInfo& O, bool Replay = true);
    QRect TakeScreenDirty() { return Draw.TakeScreenDirty(); }

    // The passes (public for the reader's own tests).
    void DrawRecDetail(int Stream, const TRecDetailInfo& D, bool Live);
    bool DrawRecStroke(int Stream, TRecDetailInfo& D, bool Live);
    void DrawMainEvent(const TDrawInfo& O, bool Live, double Pos);
    void DrawUserEvent(int Stream, const TDrawInfo& O, bool Live, double Pos);
    void RedrawNoteLatest(const TDrawInfo& O, double Pos);
    void ApplyDelAll(const TDrawInfo& O, bool LoadNote, double Pos);
    void ApplyMoveAll(const TDrawInfo& O, bool Live, double Pos);
    void DrawEventDetails(const TDrawInfo& O, double Pos);

  private:
    void PlayMain(double P);
    void PlayUser(int Stream, double P);
    int SameTimeHeaders(int Stream) const;
    void DrawNoteChange(const TDrawInfo& O);
    void RedrawToPosition();
    // Redraws note Note from its image and every action on it due at Pos.
    void ReplayNote(const QString& Note, double Pos);
    // Draws again what the user streams drew on the current note before Pos.
    void ReplayUserStreams(double Pos);
    // The latest due state of each object (by EventID), marking every due state drawn.
    std::unordered_map<int32_t, const TRecDetailInfo*> MarkDueDetails(double Pos);
    // MemBmp := the note's state saved in Cache2Folder, else its image; false when neither reads.
    bool LoadNoteImage(const QString& Name);
    // MemBmp := the note's own image, whatever state was saved, with the view redrawn.
    void ReloadCleanNote(const QString& Name);
    void SaveNoteState();
    void RecreateCanvas();
    void Invalidate();
    void AbandonStrokes();
    TStrokeTarget41 Target(int Stream, bool Live);

    TLesson41& L;
    TPlayerSurface& S;
    TMediaControl& M;
};
