// The object lists of an extracted 4.1 lesson (formats 4.1.18x and 4.1.17.10): main records,
// timeline, recorded states and both kinds of stroke points of the main stream and of up to
// three user streams, with the note lists, read from the lesson's work folder.
#pragma once

#include "whiteboard/model/record_layouts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The two 4.1 record generations: 4.1.18x carries note names and user streams, 4.1.17.10 neither.
enum class TFormat41 { f41181, f411710 };

// One stream's five lists, in file order. Drawed and Deleted of the details and Drawed of the
// recorded points are the player's run-time marks: they start False, whatever the file holds.
struct TStream41 {
    std::vector<TDrawInfo> DrawObjList;
    std::vector<TRecHeaderInfo> RecHeaderObjList;
    std::vector<TRecDetailInfo> RecDetailObjList;
    std::vector<TPtsInfo> PointsList;
    std::vector<TRecPtsInfo> RecPointsList;
};

class TLesson41 {
  public:
    static constexpr int kStreams = 4; // the main stream 0 and the user streams 1..3

    QString WorkFolder;
    TFormat41 Format = TFormat41::f41181;
    std::array<TStream41, kStreams> Streams;
    // Note image file names in note order ("Notes.inx"), and the cached notes ("CacheNotes.inx").
    QStringList NoteList;
    QStringList CacheNoteList;

    TStream41& Main() { return Streams[0]; }
    const TStream41& Main() const { return Streams[0]; }

    // Empties every list. Then reads the record files of Folder: the five main files (a missing
    // one throws ERecordFileError) and, for 4.1.18x, the user-stream files that exist; then
    // the note lists.
    void Load(const QString& Folder, TFormat41 Fmt);
    void Clear();
};
