// The replay statements of a lesson's HTML5 page: the generator state of one run, an index over
// the slot-0 lists that the writers look up, and one writer per kind of event.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

// The lists and counter of one generator run (one chunk's text at a time).
struct THtml5State {
    QStringList FuncNames;           // event functions written so far; the last one is consulted
    QStringList JSEvent;             // the current chunk's function definitions
    QStringList JSRoot;              // the current chunk's scheduling statements
    QStringList ChangeNoteFuncNames; // note-change functions written so far
    int32_t Html5EventCount = 0;     // events of the current chunk; paces the media synchronisation
    // Numbers 0..65534 for note changes at time 0 (seedable in tests).
    std::function<uint32_t()> Random;
};

// Lookups over the slot-0 lists by event number and time, built once per run; the answers are
// the same as scanning the lists in order.
class THtml5Source {
  public:
    explicit THtml5Source(const TEventModel& M);

    const TEventModel& Model() const { return FModel; }
    const TEventDetail* DetailOfMaster(const TEventMaster& EM) const;
    const TEventDetail* DetailOfModify(const TModifyEvent& ME) const;
    const std::vector<const TFreePenPoints*>& Points(uint16_t EventID) const;
    const std::vector<const TErasePoints*>& ErasePoints(uint16_t EventID) const;
    const std::vector<const TEventDetailSub*>& Subs(uint16_t EventID) const;
    // Modify records of that exact time, in list order.
    const std::vector<const TModifyEvent*>& ModifiesAt(float MediaPos) const;
    // The object's state at a time: its latest modify record at or before MediaPos; nullptr
    // when it had not been edited by then.
    const TModifyEvent* ModifyOfMasterAt(const TEventMaster& EM, float MediaPos) const;
    // The line of StrDataList, empty when out of range.
    QString StrData(uint16_t Index) const;

  private:
    const TEventModel& FModel;
    std::unordered_map<uint16_t, const TEventDetail*> FDetails;
    std::unordered_map<uint16_t, std::vector<const TFreePenPoints*>> FPoints;
    std::unordered_map<uint16_t, std::vector<const TErasePoints*>> FErase;
    std::unordered_map<uint16_t, std::vector<const TEventDetailSub*>> FSubs;
    std::unordered_map<uint16_t, std::vector<const TModifyEvent*>> FModifyByDetail;
    std::map<float, std::vector<const TModifyEvent*>> FModifyByTime;
};

// Where a point of an object drawn in OriginRF lies after a modify record moved, resized and
// turned it into BoundRF and Angle. A zero first width or height scales that axis by 1.
QPoint Html5TransformPoint(const TMyPoint& P, const TMyRect& OriginRF, const TMyRect& BoundRF, float Angle);

// The writers: each reads the master and its records and appends to the state's lists.
void MakeHtml5_Image(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Free(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_FreeEraser(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Rect(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Ellipse(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Line(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Arrow(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_Modify(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
void MakeHtml5_PrevNoteEvent(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
// Brush strokes are written by MakeHtml5_Free; this writes nothing.
void MakeHtml5_Brush(const THtml5Source& S, const TEventMaster& EM, THtml5State& G, int NoteIndex);
