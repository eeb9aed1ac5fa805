/*
 * Fills one to four streams of record lists from a lesson's folder, then the two note lists. Load
 * empties everything first and picks the storage classes by format; user streams are read for the
 * newer format alone. Records are appended in file order, and a throw midway leaves the lists read
 * before it filled.
 */
#include "player/readers/lesson41.h"

#include "player/readers/lesson_archive.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/record_streams.h"

#include <QFileInfo>

namespace {

// The index is the stream number, so the empty first entry gives the main stream the plain base
// name.
const char* const kUserSuffix[TLesson41::kStreams] = {"", "_User1", "_User2", "_User3"};

// Reads every whole record of File into List through the store, as Obj (a record of the file's
// layout sliced to the list's element). A missing file throws unless Optional.
template <class Store, class Obj>
void ReadRecords(const QString& Folder, const QString& File, bool Optional, std::vector<Obj>& List) {
    const QString path = WorkFile(Folder, File);
    // An optional file is tested before the store sees it, so an absent user stream leaves List as
    // it was instead of ending the load.
    if (Optional && (path.isEmpty() || !QFileInfo::exists(path))) return;
    Store s;
    s.LoadRecFromFile(path);
    const int32_t n = s.RecCount();
    List.reserve(List.size() + size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        List.push_back(s.CurrentRecord());
        s.GoNext();
    }
}

template <class List> void ClearMarks(List& L) {
    for (auto& o : L)
        o.Drawed = false;
}

} // namespace

void TLesson41::Clear() {
    for (auto& s : Streams)
        s = TStream41{};
    NoteList.clear();
    CacheNoteList.clear();
}

void TLesson41::Load(const QString& Folder, TFormat41 Fmt) {
    Clear();
    WorkFolder = Folder;
    Format = Fmt;
    const bool newer = Fmt == TFormat41::f41181;
    const int streams = newer ? kStreams : 1;
    // Stream 2 of "Pts" becomes "Pts_User2.evt", and stream 0 becomes "Pts.evt".
    auto name = [](const char* Base, int k) { return QString::fromLatin1(Base) + kUserSuffix[k] + ".evt"; };
    for (int k = 0; k < streams; ++k) {
        if (newer)
            ReadRecords<TDrawStorage>(Folder, name("MainEvt", k), k > 0, Streams[size_t(k)].DrawObjList);
        else
            ReadRecords<TDrawStorage411710>(Folder, name("MainEvt", k), false, Streams[0].DrawObjList);
    }
    for (int k = 0; k < streams; ++k) {
        auto& list = Streams[size_t(k)].RecDetailObjList;
        if (newer)
            ReadRecords<TRecDetailStorage>(Folder, name("RecDetail", k), k > 0, list);
        else
            ReadRecords<TRecDetailStorage411710>(Folder, name("RecDetail", k), false, list);
        // Overwrites whatever the record held, in both formats.
        for (auto& d : list)
            d.DefaultNote = false;
        ClearMarks(list);
    }
    for (int k = 0; k < streams; ++k)
        ReadRecords<TRecHeaderStorage>(Folder, name("RecHeader", k), k > 0,
                                       Streams[size_t(k)].RecHeaderObjList);
    for (int k = 0; k < streams; ++k)
        ReadRecords<TPtsStorage>(Folder, name("Pts", k), k > 0, Streams[size_t(k)].PointsList);
    for (int k = 0; k < streams; ++k) {
        ReadRecords<TRecPtsStorage>(Folder, name("RecPts", k), k > 0, Streams[size_t(k)].RecPointsList);
        ClearMarks(Streams[size_t(k)].RecPointsList);
    }
    NoteList = ReadNoteList(WorkFile(Folder, QStringLiteral("Notes.inx")));
    const QString cache = WorkFile(Folder, QStringLiteral("CacheNotes.inx"));
    // The older format skips this file even if it exists. Without it the list stays empty, as
    // Clear left it.
    if (newer && QFileInfo::exists(cache)) CacheNoteList = ReadTextList(cache);
}
