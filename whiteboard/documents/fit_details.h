// Fitting loaded geometry to the board window: every drawable object is scaled from the note
// size it was drawn on to the size of the board it is opened on. And the slot of the objects
// cut by partial-erase records, which the files do not keep.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// For every master of kinds ekImage..ekEArrow with a detail that is not deleted: its note is the
// first NoteList line whose text before the first dot equals the master's NoteName (NoteSize
// gives the pixel size of that line's picture; an unmatched master reuses the size found for
// the previous one, 0 x 0 at first); rx = BoardWidth / NoteWidth, ry = BoardHeight / NoteHeight;
// points, rectangles, rotated corners and (for ekFree and ekBrush) the stroke points are scaled
// and rounded halves to even; NoteWidth and NoteHeight become the note picture's size times
// rx and ry. A detail with a stored note size of 0 has no scale and is left as it is.
void FitDetailsToBoard(TEventModel& M, const QStringList& NoteList,
                       const std::function<QSize(const QString& NoteListLine)>& NoteSize, int BoardWidth,
                       int BoardHeight);

// After loading, every partial-erase record has the slot -1 ("any object with this event
// number"). Where objects of several slots share the record's event number, the record is tied
// to the one on the eraser stroke's note whose bounds the eraser points cross (the first such
// object in slot order); where only one object has the number, to that one. Records whose
// object cannot be told apart keep -1.
void ResolveErasedSlots(TEventModel& M);
