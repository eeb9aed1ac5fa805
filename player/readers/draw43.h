// Drawing one object of a format 4.3 lesson completely and at once: as recorded (a seek
// rebuilding a note, the baking of start pictures) or in the geometry of a modify record (after
// a move, resize or rotation, without the parts partial erasures removed), and the eraser
// segment both use. The brush dot of a single click is the board's DrawDetailDot; arrow heads
// are the board's CalcArrow.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QImage>
#include <QPainterPath>
#include <QPoint>

#include <vector>

class TLesson43;
class TPlayerSurface;

// Draws Master's object onto Bmp in its first-drawn (True) or final geometry. Nothing for a
// missing or deleted detail or one without a note size. A picture renews Surface's backdrops
// (none when Surface is null); a free eraser restores Surface's NoteBackBmp along its path.
void DrawEventWhole43(QImage& Bmp, const TEventMaster& Master, bool FirstDrawn, const TLesson43& Lesson,
                      TPlayerSurface* Surface);

// Draws the object of Detail, of the record's Kind, in the geometry of Rec (rectangle, start,
// end, picture, angle about the rectangle's centre); Master is the modify master being applied.
// Partial erasures of the object stay empty at its new place, moved, scaled and turned with it.
// A picture renews Surface's backdrops with the picture at its new place.
void DrawModified43(QImage& Bmp, TEventKind Kind, const TEventDetail& Detail, const TModifyEvent& Rec,
                    const TEventMaster& Master, const TLesson43& Lesson, TPlayerSurface* Surface);

// One eraser segment from Prev to (X, Y), one W x H rectangle per Bresenham step: added to Path
// when one is given, else copied from Source to the same place of Target. Points receives the
// steps (when given); Prev becomes (X, Y).
void EraseSegment43(QPoint& Prev, int X, int Y, int W, int H, const QImage* Source, QImage* Target,
                    QPainterPath* Path, std::vector<QPoint>* Points);
