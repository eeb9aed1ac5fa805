// Hit tests over the event model: the topmost object under a point, the objects a dragged
// rectangle touches and the objects under the free eraser's square, in page pixels of a page of
// the given size. Only objects of the current note count (Note: its note-list entry; null
// when there is no current note, and then nothing is hit).
#pragma once

#include "whiteboard/model/event_model.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// Whether EM lies on the note whose note-list entry is Entry, as the editing tools see it.
bool IsOnNoteEntry(const TEventMaster& EM, const QString* Entry);

// Topmost visible drawable object under (X, Y), or null. Slot 0 is searched first.
TEventMaster* ObjectAtPoint(const TEventModel& M, QSize Page, const QString* Note, int X, int Y);

// Calls Take for every visible object that the rectangle P1-P2 touches, slot by slot in list
// order. Select: touching for selection (a band wholly inside a hollow rectangle or ellipse
// selects it; for erasing it does not touch the outline). Take may mark the detail deleted.
void ForEachObjectInRect(const TEventModel& M, QSize Page, const QString* Note, QPoint P1, QPoint P2,
                         bool Select, const std::function<void(TEventMaster&, TEventDetail&)>& Take);

// Appends every visible object that the free eraser's square of side Size at (X, Y) touches and
// Hits does not hold yet (the square reaches Size div 2 left and above, Size right and below).
void ObjectsUnderEraserSquare(const TEventModel& M, QSize Page, const QString* Note, int X, int Y, int Size,
                              std::vector<TEventMaster*>& Hits);
