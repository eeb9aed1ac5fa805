// The open lesson of the current format (reader code 3): the event lists of input slots 0 to 3
// read from the extracted record files with their repairs, the lesson's text lists, the play
// ranges, and the pictures placed before the recording baked into the note images.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QString>
#include <QStringList>

#include <vector>

class TPlayerSurface;

// One stretch of the recording to play, in seconds.
struct TPlayRange {
    double StartPos = 0.0;
    double EndPos = 0.0;
};

class TLesson43 {
  public:
    // Only these slots are played; the files of slots 4 to 9 are never read.
    static constexpr int kPlayedSlots = 4;

    // The folder of the extracted lesson (ends in '/').
    QString WorkFolder;
    // Masters of 36 bytes (lessons of 4.3.x.0 to 4.3.x.22).
    bool Early43 = false;

    // The lists of slots 0..3 (the event model's lists; slots 4..9 stay empty) and StrDataList.
    TEventModel Events;
    // "Notes.inx": note image names in note order; "CacheNotes.inx" when the lesson has one.
    QStringList NoteList;
    QStringList CacheNoteList;

    std::vector<TPlayRange> PlayRanges;
    double TotalPlayTime = 0.0;

    // Loads the lesson of WorkFolder: the record files, "StrData.dat" and "Notes.inx" (a
    // missing or unreadable one throws std::runtime_error), "CacheNotes.inx" when present, then
    // bakes the start pictures. The window then rewinds, shows itself and loads the media.
    void LoadLesson43();
    void ClearLessonLists43();
    // The six files of each slot 0..3 in the order EM, FreePts, ED, ModifyEvent, ErasePts,
    // EDSub: a down after an unfinished stroke gets the missing up point first, and a stroke
    // detail saved without geometry takes it from its points.
    void LoadRecordFiles43();
    // Pictures placed before the recording (slot 0, media time below 0) drawn into the JPEG
    // images of their notes; only notes with such an object (of a drawing or erasing kind) are
    // rewritten.
    void BakeStartPictures43();
    // "PlayRange.dat" of the work folder (an INI file; values in tenths of a second).
    void LoadPlayRanges();

    // The detail of a master in its own slot, nullptr for none.
    TEventDetail* FindDetailOfMaster(const TEventMaster& EM) const { return Events.FindDetailOfMaster(&EM); }
    // The detail a modify record names, in the record's own slot (the board writes them for
    // objects of every slot).
    TEventDetail* FindDetailOfModify(const TModifyEvent& ME) const { return Events.FindDetailOfModify(&ME); }
    // WorkFolder + the StrData line of Index when that is a plain name; empty otherwise.
    QString StrDataFile(int Index) const;
};
