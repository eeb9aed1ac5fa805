// The drawing surface of the player's main window, as plain code the readers draw through:
// the note bitmap and the view bitmap with their backdrops, their sizing and scaling, the
// screen rectangles a refresh copies, the logo and the current note. The window shows
// CanvasBmp; everything here works without one.
#pragma once

#include "whiteboard/render/smooth_pen.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

enum TViewMode { vmNone, vmNormal, vmSwap, vmEntireVideo, vmEntireNote, vmOriginNoteSize };

// The largest side of a note bitmap: well beyond any board's screen, and small enough that a
// damaged lesson header cannot ask for more memory than a note of 8192 x 8192 pixels.
inline constexpr int kMaxNoteSide = 8192;

// What the window does with its scroll box and page after ResizeCanvasBmp.
struct TCanvasLayout {
    bool ScrollBarShown = false; // the up-down scroll bar (a portrait note scrolls)
    int ScrollRange = 0;         // the up-down scroll range
    bool TileBackground = false; // the page around the note shows the empty-note tiles
};

class TPlayerSurface {
  public:
    // The note at the recorded note size, in note coordinates; every reader draws on it.
    QImage MemBmp;
    // The note scaled into the view (NoteViewRect), and a copy of it the erasers restore from.
    QImage CanvasBmp;
    QImage CanvasBackBmp;
    // The clean note with its pictures (without strokes), which free erasers restore.
    QImage NoteBackBmp;
    // While above 0, a view refresh counts it down instead of renewing CanvasBackBmp.
    int SkipCanvasBackCopy = 0;
    // The scale of the view on the paint box; screen rectangles are multiplied by it.
    float CurrBGScale = 1.0f;
    int FittedWidth = 0;
    int FittedHeight = 0;
    QRect NoteViewRect;
    TViewMode ViewMode = vmNone;
    // The pen renderer of live drawing on MemBmp (the player's rules). No painter is kept open
    // on MemBmp: a drawer opens its own for each stroke and hands it to Down_Pen.
    std::unique_ptr<TSmoothPen> SmoothPen;

    bool HasBitmaps() const { return !MemBmp.isNull() && !CanvasBmp.isNull(); }

    // MemBmp := W x H filled with the note colour (a Windows colour value); the view bitmaps
    // are made on the first call; a new SmoothPen. A size below 1 counts as 1, one above
    // kMaxNoteSide as kMaxNoteSide.
    void ResizeMemBmp(int W, int H, uint32_t NoteBColor);
    // A new SmoothPen on MemBmp.
    void CreateSmoothObject();

    // Sizes CanvasBmp for a paint box BoxWidth wide on a notes page PageHeight high and draws
    // MemBmp into NoteViewRect: a portrait note fills the width and scrolls; any other note is
    // shrunk (never enlarged) into the page and centred; a scrolled note is at most twice
    // kMaxNoteSide high. CanvasBackBmp follows unless SkipCanvasBackCopy holds it.
    TCanvasLayout ResizeCanvasBmp(int BoxWidth, int PageHeight);

    // The rectangle of CanvasBmp (and of the paint box) to copy to the screen for the note
    // rectangle R: R's corners times CurrBGScale, rounded. Empty without bitmaps or outside
    // the normal view.
    QRect RefreshRect(const QRect& R) const;
    // The same for the visible part of the view: the scroll position and the window's size.
    QRect InvalidateDrawingRect(QPoint Scroll, QSize Window) const;

    // The logo file of the work folder at position 1..9 of Bmp, with opacity LogoTrans / 255.
    // Nothing for an empty, unreadable or not plain name, or a position outside 1..9.
    static void DrawLogo(QImage& Bmp, const QString& WorkFolder, const QString& LogoFile, int LogoPos,
                         int LogoTrans);

    // The 0-based current note. SetCurrNote is true when the value changed (the window then
    // repaints its note views, scrolls to the top and selects the note in its list).
    int CurrNote() const { return FCurrNote; }
    bool SetCurrNote(int Value);

  private:
    void DrawNoteInto(QImage& Target) const;
    int FCurrNote = 0;
};
