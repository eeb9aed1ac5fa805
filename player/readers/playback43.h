// Replaying a loaded format 4.3 lesson in step with the media control: one play step per input
// slot 0..3 drawing what has become due (strokes and erasers a point per step, figures at
// once), note changes with snapshots of the left note, modify replay, the rewind to the start
// of the recording, the full and the light seek, and the note times for the note list.
#pragma once

#include "player/readers/lesson_header.h"
#include "whiteboard/model/event_types.h"
#include "whiteboard/render/spline.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class TLesson43;
class TMediaControl;
class TPlayerSurface;

// The scroll box that shows a portrait note: its height and its position from the top.
struct TNoteScroll {
    int Height = 0;
    int Position = 0;
};

// Scrolls a tall note shown in the normal or the entire-note view so that view row Y shows:
// below the box it moves down by about half the box, above it puts Y half a box from the top.
void ScrollTallNote(TNoteScroll& Scroll, const TPlayerSurface& S, int Y);

// The drawing state of the stroke in progress in one slot.
struct TSlotStroke43 {
    std::unique_ptr<TSpline> NoteSpline, ViewSpline;
    QPainterPath NotePath, ViewPath;
    QPen NotePen, ViewPen, LightPen;
    QPointF NoteLast, ViewLast;
    QPoint NoteMin, NoteMax, ViewMin, ViewMax;
};

// What every reader's replay is given by the window: the lesson's header, the folders of the
// note states, the paint box and its scroll box, the seek bar's selection end.
struct TReplaySetup {
    // The lesson's header (note size and colour for the rewind).
    TQWTInfo Header;
    // The folder of the note snapshots kept while playing, and the finished note images.
    QString Cache2Folder;
    QString CacheFolder;
    // The paint box the note is shown in: its width and the page height.
    int BoxWidth = 1;
    int BoxHeight = 1;
    TNoteScroll Scroll;
    // The seek bar's selection end, -1 for none.
    double SelEnd = -1.0;
};

class TPlayback43 : public TReplaySetup {
  public:
    static constexpr int kSlots = 4;

    TPlayback43(TLesson43& Lesson, TPlayerSurface& Surface, TMediaControl& Media);
    ~TPlayback43();

    // Set by the shell for the duration of a seek it makes itself (play-range start, seek bar
    // release) and when the media stood still as the seek began.
    bool InSimulatedSeek = false;
    bool WasIdleBeforeSeek = false;

    // Per-slot cursors: the next master, and where the searches for the detail, the next stroke
    // point and the next eraser point start.
    std::array<int, kSlots> PlayCursors{};
    std::array<bool, kSlots> SlotBusy{};
    std::array<int, kSlots> DetailCursors{};
    std::array<int, kSlots> PointCursors{};
    std::array<int, kSlots> EraserCursors{};
    // The image file name of the note in MemBmp ("<NoteName>.jpg").
    QString CurrNoteFile;

    // What the window shows: the time label, the seek bar's value, the area of CanvasBmp to
    // copy to the screen (united until the window takes it), and the half-transparent
    // segments of a highlighter stroke in progress (view size, drawn over CanvasBmp).
    QString TimeLabel;
    double SeekValue = 0.0;
    QRect ScreenDirty;
    QImage PreviewOverlay;

    // One play step of Slot (0..3).
    void PlayStep43(int Slot);
    // The start of playback: the note of the recording's start, slot 0 past the masters drawn
    // before the recording.
    void RewindLesson43();
    // The seek to the media control's position: the current note rebuilt from its clean image
    // and every due master of it; every cursor and drawn mark reset.
    void JumpContents43(bool isFromNoteList, double Pos);
    // The light seek to the start of a play range: the note image of the position and the
    // cursors past the due masters, nothing drawn.
    void JumpContentsSimulate43(bool isFromNoteList, double Pos);
    // The time text of note NoteIndex (1-based) for the note list; empty for none.
    QString GetNoteTime43(int NoteIndex) const;
    // The media time at which note NoteIndex (0-based) is first shown during the recording,
    // -1 for none.
    double GetNotePos43(int NoteIndex) const;
    // The time within the play ranges of media time T, and whether a range holds T.
    bool PlayRangeTime(double T, double& PlayTime) const;

    static void SplitSeconds(double Seconds, int& H, int& M, int& S);
    // The media control's time text ("MM:SS", "H:MM:SS" from an hour on): its position and length.
    static QString MediaTimeStr(double Seconds);
    // The time text of a media time as notes, bookmarks and the resume question show it: "H:MM:SS".
    static QString SecondsToTimeStr(double Seconds);
    // Takes the area to copy to the screen.
    QRect TakeScreenDirty();

  private:
    friend struct TPlaybackProbe;
    // Steps and seeks.
    void NoteChange43(const TEventMaster& EV);
    void ShowNote43(const QString& NoteName);
    void ApplyModify43(const TEventMaster& EV);
    void ApplyModifyRecords(QImage& Bmp, const TEventMaster& EV);
    void ShowPlayTime43(double T);
    void ShowPlayRangeTime43(double T);
    void ClearDrawedFlags43();
    void RedrawToPosition43();
    void SkipToPosition43();
    void ResetSubCursors(int Slot);
    void ClearCache2Folder();
    void RefreshWholeView();
    bool LoadNoteImage(const QString& File, QImage& Into) const;

    // Live drawing of one master.
    void DrawNextEvent43(const TEventMaster& Master);
    TEventDetail* NextDetail43(const TEventMaster& Master);
    bool DrawStrokeStep43(const TEventMaster& Master, const TEventDetail& Detail, double T);
    bool DrawFreePoint43(const TEventDetail& Detail, const TFreePenPoints& P, int Slot);
    bool DrawBrushPoint43(const TEventDetail& Detail, const TFreePenPoints& P, int Slot);
    bool EraseStep43(const TEventMaster& Master, const TEventDetail& Detail, double T);
    void DrawFigure43(TEventKind Kind, const TEventDetail& Detail, const TEventMaster& Master);
    void RefreshStrokeRect43(int Slot);
    void AutoScroll43(int Y);
    QPoint NotePoint(const TEventDetail& D, const TMyPoint& P) const;
    QPoint ViewPoint(QPoint B) const;
    double ViewPenWidth(double W) const;
    void GrowBoxes(int Slot, QPoint N, QPoint V);
    static void StartSplines(TSlotStroke43& St, QPoint N, QPoint V);
    // The next smoothed segment of Slot's stroke on both bitmaps; Width (when not negative)
    // becomes both pens' width first. Up: the stroke's last point, which the segment reaches.
    void SplineSegment(int Slot, QPoint N, QPoint V, double Width, bool Up = false);
    // The note of the last slot-0 master due at T (pre-recording ones included).
    bool NoteAt(double T, QString& Note) const;

    TLesson43& L;
    TPlayerSurface& S;
    TMediaControl& M;
    std::array<TSlotStroke43, kSlots> FStrokes;
    QPoint FEraserNote, FEraserView;
};
