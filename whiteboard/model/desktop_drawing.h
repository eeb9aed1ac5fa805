// What the teacher drew over the desktop in desktop mode: stroke and eraser masters, their
// details, stroke points and eraser points (the same point layout), kept while desktop mode
// lasts and painted onto the picture of a desktop capture. Points refer to their master
// through EventID.
#pragma once

#include "whiteboard/model/event_types.h"
#include "whiteboard/model/owned_list.h"

struct TDesktopDrawing {
    TOwnedList<TEventMaster> Masters;
    TOwnedList<TEventDetail> Details;
    TOwnedList<TFreePenPoints> Points;
    TOwnedList<TFreePenPoints> ErasePoints;

    void Clear() {
        Masters.Clear();
        Details.Clear();
        Points.Clear();
        ErasePoints.Clear();
    }
};
