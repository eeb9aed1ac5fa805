// The drawing primitives of the 4.1 lesson readers: the mapping of recorded coordinates to the
// note bitmap and to the view, the figures of a recorded state (onto both bitmaps) and of a main
// record (onto one bitmap), rotation about an object's centre, the click dot, the copy of the
// region just drawn to the screen and the automatic scroll of tall notes.
#pragma once

#include "player/readers/player_surface.h"
#include "whiteboard/model/event_types.h"
#include "whiteboard/model/record_layouts.h"

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>

struct TNoteScroll;

// The board's figure kind of a 4.1 figure (line .. end arrow), ekNone for any other kind.
TEventKind FigureKind41(TDrawTool Kind);
// The pen of a 4.1 figure: round caps and join for lines and arrows, square otherwise.
QPen FigurePen41(TEventKind Kind, const QColor& C, double Width);
// The colour of a 4.1 object: alpha 127 for a highlighter, else opaque.
QColor ObjectColor41(const TDrawInfo& O);

// Where the view copy of a drawing goes, by the view mode and the mode before an entire view.
enum class TPaintBox41 { None, MainBig, MainSmall, FullScreenBig };
TPaintBox41 RefreshTarget41(TViewMode Mode, TViewMode PrevMode);

// What a figure drawer does besides drawing.
struct TFigureRules41 {
    bool Rotate = true;       // the object's Angle turns it about its centre
    bool ScrollAlways = true; // scroll a tall note to the drawing (else only when Live)
    bool NeverScroll = false;
    bool RefreshAlways = true; // copy the drawn region to the screen (else only when Live)
    bool NeverRefresh = false;
};

class TDraw41 {
  public:
    TDraw41(TPlayerSurface& Surface, const QString& WorkFolder) : S(Surface), Folder(WorkFolder) {}

    TPlayerSurface& S;
    const QString& Folder;
    // The view region drawn last (view coordinates), read by Refresh.
    QPoint ViewDirtyMin, ViewDirtyMax;
    // The view mode before an entire view was chosen.
    TViewMode PrevViewMode = vmNormal;
    // What the window copies to its paint box, united until taken, and which paint box.
    QRect ScreenDirty;
    TPaintBox41 ScreenTarget = TPaintBox41::None;
    // The scroll box of a tall note; nullptr when there is none.
    TNoteScroll* Scroll = nullptr;

    // A recorded point to bitmap B (rounded half to even); a rectangle unrounded.
    static QPoint MapPoint(const QImage& B, QPoint P, int NoteW, int NoteH);
    static QRectF MapRect(const QImage& B, const TRectF& R, int NoteW, int NoteH);
    // A note-bitmap (or recorded) point to the view: integer products, truncated divisions.
    QPoint ViewPoint(QPoint P) const;
    // A recorded rectangle to the view, in floats.
    QRectF ViewRect(const TRectF& R, int NoteW, int NoteH) const;
    // A pen width on MemBmp as a width on the view.
    double ViewWidth(double W) const;
    // The turn of an object about the centre of its BoundRF mapped to B.
    static QTransform Rotation(const QImage& B, const TDrawInfo& O);
    // True when O can be placed (a note size and a note bitmap).
    bool Placeable(const TDrawInfo& O) const;

    // The figure (picture, line .. end arrow) of a recorded state onto MemBmp and CanvasBmp.
    // A picture that cannot be read throws std::runtime_error, nothing drawn.
    void DrawRecFigure(const TDrawInfo& D, bool Live, const TFigureRules41& Rules);
    // The figure of a main record onto Bmp alone: no view, no scroll, no refresh.
    void DrawObjFigure(QImage& Bmp, const TDrawInfo& O) const;
    // The click dot of O's pen at (X, Y) of Bmp.
    static void DrawDot(QImage& Bmp, int X, int Y, const TDrawInfo& O);

    // Copies the region between ViewDirtyMin and ViewDirtyMax, grown by 20 pixels, to the
    // paint box of the view mode (nothing without bitmaps or without a note view).
    void Refresh();
    // The same for a rectangle of note coordinates (grown by 20) on MemBmp.
    void RefreshNote(QPoint Min, QPoint Max);
    // Scrolls a tall note shown in the normal or entire-note view so that view row Y shows.
    void ScrollTo(int Y);
    QRect TakeScreenDirty();

  private:
    QImage LoadPicture(const TDrawInfo& O) const;
    void AddScreen(const QRect& ViewRect);
};
