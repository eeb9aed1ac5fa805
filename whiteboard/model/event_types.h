// The in-memory event classes that every drawing, editing, saving and replaying feature of
// the board works on, with the event kinds and small geometry records they are made of.
#pragma once

#include "whiteboard/model/event_values.h"
#include "whiteboard/model/record_layouts.h"

#include <QPoint>
#include <QUuid>

#include <array>
#include <cstdint>

// Each in-memory event is its record plus what only lives in memory: the stored fields are
// declared once, in the record, and copying between the two is a plain assignment.

// One event: what happened, when, on which note and from which input slot.
class TEventMaster : public TEMInfo {
  public:
    using Record = TEMInfo;
    QUuid Group; // group of the object; not saved in the record files
};

// Geometry and pen of one drawable event.
class TEventDetail : public TEDInfo {
  public:
    using Record = TEDInfo;
    std::array<TPointF, 4> mRPts{}; // rotated corners of BoundRF; not saved in the record files
};

// One point of a free-hand or brush stroke.
class TFreePenPoints : public TFreePenInfo {
  public:
    using Record = TFreePenInfo;
    bool Drawed = false; // the lesson player has drawn this point; not saved, the board never sets it
};
// The flag sits in the record's last byte of padding: a lesson's points are read by the
// hundred thousand, and each byte more is written that many times.
static_assert(sizeof(TFreePenPoints) == 28);

// One point of an eraser stroke.
class TErasePoints : public TErasePointsInfo {
  public:
    using Record = TErasePointsInfo;
    bool Drawed = false; // the lesson player has drawn this point; not saved, the board never sets it
};
static_assert(sizeof(TErasePoints) == 16);

// New geometry of one object after a move, resize or rotation, for replay.
class TModifyEvent : public TModifyEventInfo {
  public:
    using Record = TModifyEventInfo;
};

// One object cut by one partial-eraser stroke.
class TEventDetailSub : public TEDSubInfo {
  public:
    using Record = TEDSubInfo;
    // Slot of the erased object, known in memory for the session (the file has no field for
    // it, so -1 after loading): a hole cut into one slot's object must not appear in another
    // slot's object with the same event number.
    int8_t ErasedSlot = -1;
};

// The record of an in-memory event: its stored fields alone (the master's Group, the detail's
// mRPts and the partial erase's ErasedSlot are not stored).
template <class Obj> typename Obj::Record RecordOf(const Obj& Event) {
    return Event;
}

// One entry of the current selection; EM refers to a master owned by a slot list.
class TSelEMInfo {
  public:
    TEventMaster* EM = nullptr;
    std::array<QPoint, 4> ModifyRPts{}; // page corners TL, TR, BR, BL of the grown, rotated frame
    std::array<QPoint, 4> tmpRPts{};
    TRectF OldRF;
    std::array<TRectF, 11> Trackers{};
    float Angle = 0.0f;
};
