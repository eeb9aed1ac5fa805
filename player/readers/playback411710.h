// Replaying a loaded 4.1.17.10 lesson in step with the media control. Its records carry no note
// names: an object's note is its NoteIndex, compared with the current note's 0-based index,
// while a note change names the 1-based note to show. Moves, single deletes and delete-alls
// rebuild the note; zoom records enlarge it.
#pragma once

#include "player/readers/draw41.h"
#include "player/readers/lesson41.h"
#include "player/readers/lesson_header.h"
#include "player/readers/playback43.h"
#include "player/readers/stroke41.h"

#include <QRect>
#include <QString>

#include <unordered_map>

class TMediaControl;

class TPlayback411710 : public TReplaySetup {
  public:
    TPlayback411710(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media);

    // The next header of the timeline.
    int PlayIndex = 0;
    QString TimeLabel;
    double SeekValue = 0.0;
    int Repaints = 0;

    TDraw41 Draw;
    TStrokeDrawer41 Strokes;
    TStroke41 StrokeState;

    void RewindLesson();
    void PlayStep();
    void JumpContents(double Pos);
    // Drawn and deleted marks from media time Pos on back to False (the shell passes 0 at a
    // stop, for either 4.1 format).
    void ClearDrawedFlags(double Pos);
    // The time text of note NoteIndex (1-based): "00:00" for a note shown before the
    // recording, empty for a note never shown.
    QString GetNoteTime(int NoteIndex) const;
    // Where a double click on note NoteIndex (1-based) seeks: the record after its note change;
    // -1 (seek to 0) for a note shown before the recording or never.
    double GetNotePos(int NoteIndex) const;
    void LoadCurrentNote();
    QRect TakeScreenDirty() { return Draw.TakeScreenDirty(); }

    // The passes (public for the reader's own tests).
    void DrawMainEvent(const TDrawInfo& O, bool Live, double Pos);
    void DrawRecDetail(const TRecDetailInfo& D);
    bool DrawRecStroke(TRecDetailInfo& D, bool Live);
    void ApplyDel(const TDrawInfo& R, double Pos);
    void ApplyDelAll(const TDrawInfo& R, double Pos);
    void ApplyZoom(const TDrawInfo& R, bool Live, double Pos);

  private:
    void DrawNoteChange(const TDrawInfo& R);
    void RedrawToPosition();
    // Redraws every object of the current note due at Pos in its latest drawn state, except
    // Skip (-1 for none); Below: only those with a smaller EventID than Split, else only larger.
    void RedrawObjects(double Pos, int32_t Split, int Side);
    void RecreateCanvas();
    void Invalidate();
    TLesson41& L;
    TPlayerSurface& S;
    TMediaControl& M;
};
