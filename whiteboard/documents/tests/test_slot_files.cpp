// Record files of the slots: what the writers put into the files and twins, reading them back,
// fitting to another board size and tying partial-erase records to their object.
#include "whiteboard/documents/fit_details.h"
#include "whiteboard/documents/record_twins.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/tests/qt_print.h"
#include "whiteboard/model/record_streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The event number defaults to the list's count before the add, so masters added in turn to one
// slot get 0, 1, 2 and so on; a number given outright, such as 9, breaks that tie between position
// and number. The list takes over the object, and the returned pointer lets a test change fields
// afterwards. The fixed values come back in the twin: StrData 0xFFFF as 65535, MediaPos as 1.25.
TEventMaster* AddMaster(TEventModel& m, int slot, TEventKind kind, const char* note, int eventId = -1) {
    auto em = std::make_unique<TEventMaster>();
    em->Kind = kind;
    em->NoteName = note;
    em->EventID = uint16_t(eventId < 0 ? m.EMLists[slot].Count() : eventId);
    em->TouchIndex = uint8_t(slot);
    em->StrData = 0xFFFF;
    em->Scale = 1.0f;
    em->MediaPos = 1.25f;
    return m.EMLists[slot].Add(std::move(em));
}

// One rectangle fills both rectangles and both pairs of end points: {10, 10, 50, 50} starts at
// 10,10 and ends at 60,60. The note size is the size the coordinates belong to, which the fitting
// tests scale from; a test that leaves it out gets 1024 x 768.
TEventDetail* AddDetail(TEventModel& m, int slot, uint16_t id, TMyRect r, int noteW = 1024, int noteH = 768) {
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = id;
    ed->OriginRF = ed->BoundRF = r;
    ed->osP = ed->msP = TMyPoint{r.X, r.Y};
    ed->oeP = ed->meP = TMyPoint{r.X + r.Width, r.Y + r.Height};
    ed->PenColor = 0x0000FF;
    ed->PenWidth = 3;
    ed->Transparent = 255;
    ed->NoteWidth = uint16_t(noteW);
    ed->NoteHeight = uint16_t(noteH);
    return m.EDLists[slot].Add(std::move(ed));
}

// Both coordinate pairs get the same value, so a test may check either one. Points are appended as
// they come: the order of the calls is the order of the stroke, and nothing here demands a down or
// up point.
void AddPoint(TEventModel& m, int slot, uint16_t id, TMouseBtn action, int x, int y) {
    TFreePenPoints p;
    p.EventID = id;
    p.MouseAction = action;
    p.oP = p.mP = TMyPoint{x, y};
    p.Press = 2.5f;
    m.FreePtsLists[slot].Add(p);
}

// Element names and the values of one attribute, in document order.
struct Twin {
    QString root;
    QStringList children;
    QStringList values;
};
// A file that can't be opened gives an empty root and no children, so the caller's comparison of
// the root fails. An element without the asked attribute still adds an empty string, which keeps
// values in step with children.
Twin ReadTwin(const QString& path, const QString& attribute) {
    Twin t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return t;
    QXmlStreamReader r(&f);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (depth == 0)
                t.root = r.name().toString();
            else {
                t.children << r.name().toString();
                t.values << r.attributes().value(attribute).toString();
            }
            // The depth is raised only after the element has been sorted, so just the outermost
            // one is seen at 0 and taken as the root; elements at any deeper level go into the
            // flat list of children.
            ++depth;
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    // Malformed text also ends the loop, because the reader counts an error as the end. Without
    // this check a twin broken off halfway would pass for a short one.
    EXPECT_FALSE(r.hasError()) << path.toStdString() << ": " << r.errorString().toStdString();
    return t;
}

// Runs the six writers for one slot. The date is a fixed one, so the makedate attribute is the
// same on every run and the text of the master twin can be compared whole.
void SaveSlot(TEventModel& m, int slot, const QString& folder) {
    SaveEMFile(m, slot, folder, "lesson.qwp", QDate(2024, 3, 7));
    SaveFreePtsFile(m, slot, folder);
    SaveEDFile(m, slot, folder);
    SaveModifyEventFile(m, slot, folder);
    SaveErasePtsFile(m, slot, folder);
    SaveEDSubFile(m, slot, folder);
}

// The readers in turn, masters first and details second. This order is the reference that
// LoadAllSlotFiles is measured against further down. The early43 flag concerns the masters alone;
// the other five readers don't take it.
void LoadAll(TEventModel& m, const QString& folder, bool early43 = false) {
    LoadEMFiles(m, folder, early43);
    LoadEDFiles(m, folder);
    LoadFreePtsFiles(m, folder);
    LoadModifyEventFiles(m, folder);
    LoadErasePtsFiles(m, folder);
    LoadEDSubFiles(m, folder);
}

} // namespace

// The twins as outside tools read them, typed by hand: attribute names and order fixed per
// record (the master's kind first and "SCale"; the detail without its end points).
TEST(SlotFiles, TwinsHoldEachRecordInTheirFixedForm) {
    QTemporaryDir dir;
    TEventModel m;
    AddMaster(m, 3, ekRect, "w_1");
    AddDetail(m, 3, 0, {10, 10, 50, 50});
    // The negative coordinate, here and in the record of the partial erase below, checks that the
    // twins print signed numbers.
    AddPoint(m, 3, 0, mobDown, 10, -4);
    auto es = std::make_unique<TEventDetailSub>();
    es->EraseID = 7;
    es->BoundRF = {-5, 6, 20, 30};
    es->Angle = 12.5f;
    es->Size = 16;
    m.EDSubLists[3].Add(std::move(es));
    SaveSlot(m, 3, dir.path());

    // Reads the file as plain text and not through ReadTwin: only a comparison of the whole text
    // notices a changed attribute order, indentation or final line break, which an XML parser
    // would pass over.
    auto text = [&](const char* name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    };
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_EQ(text("EM_3.xml"),
              head + "<EventMaster_3 ClassName=\"lesson.qwp\" makedate=\"" + TwinDateText(QDate(2024, 3, 7)) +
                  "\">\n"
                  " <EMInfo_3 Kind=\"6\" MediaPos=\"1.25\" StrData=\"65535\" EventID=\"0\" SCale=\"1\" "
                  "VScroll=\"0\" HScroll=\"0\" NoteName=\"w_1\" TouchIndex=\"3\"/>\n"
                  "</EventMaster_3>\n");
    EXPECT_EQ(text("ED_3.xml"),
              head + "<EventDetail_3>\n"
                     " <EDInfo_3 EventID=\"0\" osP.X=\"10\" osP.Y=\"10\" msP.X=\"10\" msP.Y=\"10\" "
                     "OriginRF.X=\"10\" OriginRF.Y=\"10\" OriginRF.Width=\"50\" OriginRF.Height=\"50\" "
                     "BoundRF.X=\"10\" BoundRF.Y=\"10\" BoundRF.Width=\"50\" BoundRF.Height=\"50\" "
                     "PenColor=\"255\" PenWidth=\"3\" Angle=\"0\" Deleted=\"False\" Transparent=\"255\" "
                     "NoteWidth=\"1024\" NoteHeight=\"768\" isTablet=\"False\"/>\n"
                     "</EventDetail_3>\n");
    // The twin of the points has the root name EventDetail_3, the same as the twin of the details;
    // only the name of the child elements tells the two apart.
    EXPECT_EQ(text("FreePts_3.xml"),
              head + "<EventDetail_3>\n"
                     " <FreePenInfo_3 EventID=\"0\" MediaPos=\"0\" MouseAction=\"1\" Press=\"2.5\" "
                     "oP.X=\"10\" oP.Y=\"-4\" mP.X=\"10\" mP.Y=\"-4\"/>\n"
                     "</EventDetail_3>\n");
    EXPECT_EQ(text("EDSub_3.xml"),
              head + "<EventDetailSub_3>\n"
                     " <EDSubInfo_3 EventID=\"0\" EraseID=\"7\" BoundRF.X=\"-5\" BoundRF.Y=\"6\" "
                     "BoundRF.Width=\"20\" BoundRF.Height=\"30\" Angle=\"12.5\" Size=\"16\"/>\n"
                     "</EventDetailSub_3>\n");
}

TEST(SlotFiles, OnlyUsedSlotsAndEmptyListsGiveEmptyFiles) {
    QTemporaryDir dir;
    TEventModel m;
    AddMaster(m, 3, ekRect, "w_1");
    AddDetail(m, 3, 0, {10, 10, 50, 50});
    // Every slot is saved though only slot 3 holds anything, so a writer that left a file for an
    // unused slot would show up in the folder listing.
    for (int slot = 0; slot < kSlotCount; ++slot)
        SaveSlot(m, slot, dir.path());
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Six record files but four twins: erase points and modify events are written without one. The
    // lists of slot 3 that are empty still get their files, since the slot itself is in use.
    QStringList expected = {"ED_3.dat",      "ED_3.xml",         "EDSub_3.dat",    "EDSub_3.xml",
                            "EM_3.dat",      "EM_3.xml",         "ErasePts_3.dat", "FreePts_3.dat",
                            "FreePts_3.xml", "ModifyEvent_3.dat"};
    // The folder listing follows QDir's own sort order, which needn't agree with that of
    // QStringList; sorting both sides the same way leaves just the names to compare.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    // With one record in each file the size is the record length: 40 bytes for a master, 75 for a
    // detail. A changed length would shift every record after the first in files already written.
    EXPECT_EQ(QFileInfo(dir.filePath("EM_3.dat")).size(), 40);
    EXPECT_EQ(QFileInfo(dir.filePath("ED_3.dat")).size(), 75);
    for (const char* empty : {"FreePts_3.dat", "ErasePts_3.dat", "EDSub_3.dat", "ModifyEvent_3.dat"})
        EXPECT_EQ(QFileInfo(dir.filePath(empty)).size(), 0) << empty;
    // The twin of an empty list is still a complete document: its root element is there and has no
    // children.
    const Twin sub = ReadTwin(dir.filePath("EDSub_3.xml"), "EventID");
    EXPECT_EQ(sub.root, "EventDetailSub_3");
    EXPECT_TRUE(sub.children.isEmpty());
    const Twin em = ReadTwin(dir.filePath("EM_3.xml"), "NoteName");
    EXPECT_EQ(em.root, "EventMaster_3");
    EXPECT_EQ(em.children, QStringList{"EMInfo_3"});
    EXPECT_EQ(em.values, QStringList{"w_1"});
    EXPECT_EQ(ReadTwin(dir.filePath("FreePts_3.xml"), "x").root, "EventDetail_3");
    EXPECT_EQ(ReadTwin(dir.filePath("ED_3.xml"), "x").root, "EventDetail_3");
}

TEST(SlotFiles, UpPointsInsertedBetweenStrokesOnly) {
    QTemporaryDir dir;
    TEventModel m;
    AddMaster(m, 0, ekFree, "w_1");
    AddMaster(m, 0, ekFree, "w_1");
    AddMaster(m, 0, ekFree, "w_1");
    // Stroke 0 lacks its up point; stroke 1 is complete; stroke 2 (the last) lacks it too.
    AddPoint(m, 0, 0, mobDown, 1, 1);
    AddPoint(m, 0, 0, mobMove, 5, 6);
    AddPoint(m, 0, 1, mobDown, 10, 10);
    AddPoint(m, 0, 1, mobUp, 12, 12);
    AddPoint(m, 0, 2, mobDown, 20, 20);
    AddPoint(m, 0, 2, mobMove, 21, 22);
    SaveFreePtsFile(m, 0, dir.path());

    // The storage is walked with a cursor. Loading leaves it on the first record, FreePenInfo
    // shows the current one and GoNext moves on, so each record has to be copied before the step.
    TFreePenStorage s;
    s.LoadRecFromFile(dir.filePath("FreePts_0.dat"));
    ASSERT_EQ(s.RecCount(), 7);
    std::vector<TFreePenInfo> recs;
    for (int i = 0; i < s.RecCount(); ++i, s.GoNext())
        recs.push_back(s.FreePenInfo);
    // Six points went in and seven records came out. Stroke 0 stopped at 5,6 without an up point,
    // so one is put in at index 2 with the place, pressure and event number of that last point,
    // and the down point of stroke 1 moves to index 3.
    EXPECT_EQ(recs[2].MouseAction, mobUp);
    EXPECT_EQ(recs[2].EventID, 0);
    EXPECT_EQ(recs[2].oP, (TMyPoint{5, 6}));
    EXPECT_EQ(recs[2].Press, 2.5f);
    EXPECT_EQ(recs[3].MouseAction, mobDown);
    EXPECT_EQ(recs[6].MouseAction, mobMove); // nothing appended after the last point
    EXPECT_EQ(m.FreePtsLists[0].Count(), 6); // the list itself is unchanged
    const Twin t = ReadTwin(dir.filePath("FreePts_0.xml"), "MouseAction");
    // The twin carries the inserted up point as well: down, move, up for stroke 0, down, up for
    // stroke 1, and down, move for the stroke left open at the end.
    EXPECT_EQ(t.values, QStringList({"1", "2", "3", "1", "3", "1", "2"}));
}

// A point file of many pieces read back: every record in order, a stroke left open across the
// end of a piece closed where it stopped (when asked), a trailing partial record left out.
TEST(SlotFiles, LargePointFilesReadBackWholeAndInOrder) {
    QTemporaryDir dir;
    TFreePenStorage points;
    TErasePointsStorage erase;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        TFreePenInfo p;
        // A hundred records make a stroke, so 5000 records give the strokes 0 to 49. The last one
        // is properly closed, which leaves stroke 20 as the only place where a closing point can
        // be added.
        p.EventID = uint16_t(i / 100);
        // Stroke 20 (records 2000..2099) has no up point; the next stroke starts after it.
        p.MouseAction = i % 100 == 0 ? mobDown : (i % 100 == 99 && i / 100 != 20 ? mobUp : mobMove);
        // Coordinates, pressure and position all derive from i, so a lost, doubled or swapped
        // record shows at its index. Quarters and small whole numbers are exact in a float, which
        // allows plain equality when they are read back.
        p.oP = TMyPoint{i, -i};
        p.mP = TMyPoint{i * 2, 7};
        p.Press = float(i % 13);
        p.MediaPos = float(i) / 4;
        points.SaveRec(p);
        TErasePointsInfo e;
        e.EventID = uint16_t(i % 7);
        e.oP = TMyPoint{-i, i};
        erase.SaveRec(e);
    }
    points.SaveRecToFile(dir.filePath("FreePts_2.dat"));
    erase.SaveRecToFile(dir.filePath("ErasePts_2.dat"));
    {
        QFile f(dir.filePath("FreePts_2.dat"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // One byte short of a whole record. Were the remainder taken for a record, the count would
        // be one too high in both passes below.
        f.write(QByteArray(TFreePenInfo::RecSize - 1, '\x11'));
    }
    for (bool close : {false, true}) {
        TEventModel m;
        LoadFreePtsFiles(m, dir.path(), kSlotCount, close);
        LoadErasePtsFiles(m, dir.path());
        const auto& list = m.FreePtsLists[2];
        ASSERT_EQ(list.Count(), kCount + (close ? 1 : 0)) << close;
        ASSERT_EQ(m.ErasePtsLists[2].Count(), kCount);
        // Counts the records of the file while i counts the entries of the list. The closing point
        // at index 2100 uses up an i but no record, so from there on file is one behind i and the
        // expected values still fit.
        int file = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const TFreePenPoints& p = *list[i];
            if (close && i == 2100) {
                // The closing point repeats the last point of the open stroke.
                EXPECT_EQ(p.MouseAction, mobUp);
                EXPECT_EQ(p.EventID, 20);
                EXPECT_EQ(p.oP, (TMyPoint{2099, -2099}));
                continue;
            }
            EXPECT_EQ(p.EventID, file / 100);
            EXPECT_EQ(p.oP, (TMyPoint{file, -file}));
            EXPECT_EQ(p.mP, (TMyPoint{file * 2, 7}));
            EXPECT_EQ(p.Press, float(file % 13));
            EXPECT_EQ(p.MediaPos, float(file) / 4);
            ++file;
        }
        EXPECT_EQ(m.ErasePtsLists[2][4999]->oP, (TMyPoint{-4999, 4999}));
        // Points leave one by one and all at once.
        m.FreePtsLists[2].Delete(10);
        // Delete(10) moves the later points down by one, and DeleteFrom(100) then keeps the
        // indexes 0 to 99. Index 99 therefore holds what was record 100, at 100,-100.
        m.FreePtsLists[2].DeleteFrom(100);
        EXPECT_EQ(m.FreePtsLists[2].Count(), 100);
        EXPECT_EQ(m.FreePtsLists[2][99]->oP, (TMyPoint{100, -100}));
    }
}

TEST(SlotFiles, DetailWithoutRectangleIsRepairedFromItsPoints) {
    QTemporaryDir dir;
    TEventModel m;
    AddMaster(m, 0, ekFree, "w_1");
    // An empty rectangle is what sets off the repair. The points up to the first up point span x
    // 10 to 30 and y 5 to 40, which gives {10, 5, 20, 35}. The start is taken from the down point
    // and the end from the up point.
    TEventDetail* ed = AddDetail(m, 0, 0, {0, 0, 0, 0});
    ed->osP = ed->msP = ed->oeP = ed->meP = TMyPoint{};
    AddPoint(m, 0, 0, mobDown, 10, 20);
    AddPoint(m, 0, 0, mobMove, 30, 5);
    AddPoint(m, 0, 0, mobUp, 25, 40);
    AddPoint(m, 0, 0, mobMove, 500, 500); // after the up point: not looked at
    // The writer repairs the detail in the model itself and not just the record it writes, so ed
    // changes under this call. The file is then read back to show that it got the same rectangle.
    SaveEDFile(m, 0, dir.path());
    EXPECT_EQ(ed->OriginRF, (TMyRect{10, 5, 20, 35}));
    EXPECT_EQ(ed->BoundRF, (TMyRect{10, 5, 20, 35}));
    EXPECT_EQ(ed->osP, (TMyPoint{10, 20}));
    EXPECT_EQ(ed->msP, (TMyPoint{10, 20}));
    EXPECT_EQ(ed->oeP, (TMyPoint{25, 40}));
    EXPECT_EQ(ed->meP, (TMyPoint{25, 40}));
    TEDStorage s;
    s.LoadRecFromFile(dir.filePath("ED_0.dat"));
    EXPECT_EQ(s.EDInfo.BoundRF, (TMyRect{10, 5, 20, 35}));
}

TEST(SlotFiles, EveryStoredFieldSurvivesAndBadSlotsAreRefused) {
    QTemporaryDir dir;
    TEventModel m;
    TEventMaster* em = AddMaster(m, 2, ekBrush, "d_230101120000000");
    em->VScroll = 7;
    em->HScroll = 9;
    em->Scale = 1.5f;
    em->StrData = 4;
    TEventDetail* ed = AddDetail(m, 2, 0, {-5, 6, 700, 80});
    // These fields are moved off the values AddDetail gives them, so that a field skipped by
    // writer or reader can't go unnoticed by coming back with its usual value.
    ed->Angle = 33.5f;
    ed->Deleted = true;
    ed->isTablet = true;
    ed->Transparent = 127;
    AddPoint(m, 2, 0, mobDown, 1, 2);
    TModifyEvent me;
    me.DetailID = 0;
    me.Kind = ekDel;
    me.BoundRF = {1, 2, 3, 4};
    me.Angle = 90;
    me.TouchIndex = 2;
    m.ModifyEventLists[2].Add(me);
    TErasePoints ep;
    ep.EventID = 1;
    ep.MouseAction = mobMove;
    ep.oP = {4, 5};
    m.ErasePtsLists[2].Add(ep);
    TEventDetailSub es;
    es.EventID = 0;
    es.EraseID = 1;
    es.BoundRF = {1, 1, 9, 9};
    es.Size = 20;
    // Set in memory so that its loss can be seen: the model read back shows -1. The slot has to be
    // worked out anew after loading, which is what ResolveErasedSlots does.
    es.ErasedSlot = 2;
    m.EDSubLists[2].Add(es);
    SaveSlot(m, 2, dir.path());

    // A master claiming slot 12, appended by hand to the file: refused when read.
    {
        TEMStorage s;
        s.LoadRecFromFile(dir.filePath("EM_2.dat"));
        // A copy of the good record that differs in its slot alone, so nothing else about it can
        // be the reason for the refusal.
        TEMInfo bad = RecordOf(*em);
        bad.TouchIndex = 12;
        s.SaveRec(bad);
        s.SaveRecToFile(dir.filePath("EM_2.dat"));
    }

    TEventModel back;
    LoadAll(back, dir.path());
    ASSERT_EQ(back.EMLists[2].Count(), 1);
    // Both sides are compared in their stored form, so equality covers the fields that the record
    // holds and says nothing of those kept in memory only.
    EXPECT_EQ(RecordOf(*back.EMLists[2][0]), RecordOf(*em));
    ASSERT_EQ(back.EDLists[2].Count(), 1);
    EXPECT_EQ(RecordOf(*back.EDLists[2][0]), RecordOf(*ed));
    EXPECT_EQ(RecordOf(*back.FreePtsLists[2][0]), RecordOf(*m.FreePtsLists[2][0]));
    EXPECT_EQ(RecordOf(*back.ModifyEventLists[2][0]), RecordOf(*m.ModifyEventLists[2][0]));
    EXPECT_EQ(RecordOf(*back.ErasePtsLists[2][0]), RecordOf(*m.ErasePtsLists[2][0]));
    EXPECT_EQ(RecordOf(*back.EDSubLists[2][0]), RecordOf(*m.EDSubLists[2][0]));
    EXPECT_EQ(back.EDSubLists[2][0]->ErasedSlot, -1); // not in the file
    // The refused master mustn't turn up in some other slot either; the count checked above speaks
    // for slot 2 alone.
    for (int s = 0; s < kSlotCount; ++s) {
        if (s != 2) {
            EXPECT_TRUE(back.EMLists[s].IsEmpty());
        }
    }
}

TEST(SlotFiles, EarlyMastersHaveShortNames) {
    QTemporaryDir dir;
    TEMStorage432 s;
    TEMInfo432 r;
    r.Kind = ekLine;
    r.EventID = 3;
    r.TouchIndex = 1;
    r.NoteName = "230101120000000";
    s.SaveRec(r);
    s.SaveRecToFile(dir.filePath("EM_1.dat"));
    ASSERT_EQ(QFileInfo(dir.filePath("EM_1.dat")).size(), 36);
    TEventModel m;
    // Early and current masters share the file name, so the caller has to say which layout to
    // expect. The early record is 36 bytes long against 40 now.
    LoadEMFiles(m, dir.path(), true);
    ASSERT_EQ(m.EMLists[1].Count(), 1);
    EXPECT_EQ(m.EMLists[1][0]->NoteName, "230101120000000");
    EXPECT_EQ(m.EMLists[1][0]->EventID, 3);
    // Read as current masters, the same 36 bytes hold no whole record.
    TEventModel wrong;
    LoadEMFiles(wrong, dir.path(), false);
    EXPECT_TRUE(wrong.EMLists[1].IsEmpty());
}

TEST(FitDetails, ScalesToTheBoardWithHalvesToEven) {
    TEventModel m;
    // The note change takes event number 0 without having a detail. That is why the details below
    // start at 1: each must carry the number of its own master.
    AddMaster(m, 0, ekNoteChange, "w_1"); // no detail: passed over
    AddMaster(m, 0, ekFree, "w_1");
    TEventDetail* ed = AddDetail(m, 0, 1, {101, 2, 10, 100}, 1024, 768);
    AddPoint(m, 0, 1, mobDown, 101, 2);
    AddPoint(m, 0, 1, mobUp, 2, 767);
    // The size last found, 1024 x 768, carries over to this object, so its detail is still scaled:
    // 8 * 1.25 = 10.
    AddMaster(m, 0, ekRect, "gone"); // its note is not listed: the previous size is used
    TEventDetail* orphan = AddDetail(m, 0, 2, {8, 8, 8, 8}, 1024, 768);
    AddMaster(m, 0, ekLine, "w_1");
    TEventDetail* zero = AddDetail(m, 0, 3, {5, 5, 5, 5}, 0, 768);
    AddMaster(m, 0, ekEllipse, "w_1");
    TEventDetail* deleted = AddDetail(m, 0, 4, {5, 5, 5, 5});
    deleted->Deleted = true;
    // A brush stroke in another slot, and points of no stroke there, left as they are.
    AddMaster(m, 2, ekBrush, "w_1", 9);
    AddDetail(m, 2, 9, {4, 4, 40, 40}, 1024, 768);
    // No object in slot 2 has the number 7, so there is no scaling for this point and it stays at
    // 40,40; scaled by 1.25 it would be at 50,50. The points numbered 9 take their scaling from
    // the detail above.
    AddPoint(m, 2, 7, mobDown, 40, 40);
    AddPoint(m, 2, 9, mobDown, 4, 4);
    AddPoint(m, 2, 9, mobUp, 44, 44);

    int asked = 0;
    FitDetailsToBoard(
        m, {"w_1.jpg"},
        [&](const QString& line) {
            // Several masters share the note w_1, in two slots. Counting the calls shows that the
            // size is kept after the first question instead of being asked for once per object.
            ++asked;
            EXPECT_EQ(line, "w_1.jpg");
            return QSize(1024, 768);
        },
        1280, 960);
    EXPECT_EQ(asked, 1); // each note's picture is measured once
    // rx = ry = 1.25: 101 -> 126.25 -> 126, 2 -> 2.5 -> 2, 10 -> 12.5 -> 12, 100 -> 125.
    EXPECT_EQ(ed->BoundRF, (TMyRect{126, 2, 12, 125}));
    EXPECT_EQ(ed->osP, (TMyPoint{126, 2}));
    // The stored note size becomes the board size along with the coordinates. Both must change
    // together, because the next fitting takes its factor from this size and would otherwise scale
    // the detail a second time.
    EXPECT_EQ(ed->NoteWidth, 1280);
    EXPECT_EQ(ed->NoteHeight, 960);
    EXPECT_EQ(m.FreePtsLists[0][0]->oP, (TMyPoint{126, 2}));
    EXPECT_EQ(m.FreePtsLists[0][1]->mP, (TMyPoint{2, 959})); // 767 * 1.25 = 958.75
    EXPECT_EQ(orphan->BoundRF, (TMyRect{10, 10, 10, 10}));
    EXPECT_EQ(orphan->NoteWidth, 1280);
    EXPECT_EQ(zero->BoundRF, (TMyRect{5, 5, 5, 5})); // no scale: left alone, no division
    EXPECT_EQ(zero->NoteWidth, 0);
    EXPECT_EQ(deleted->BoundRF, (TMyRect{5, 5, 5, 5}));
    EXPECT_EQ(m.FreePtsLists[2][0]->oP, (TMyPoint{40, 40}));
    EXPECT_EQ(m.FreePtsLists[2][1]->oP, (TMyPoint{5, 5}));   // 4 * 1.25
    EXPECT_EQ(m.FreePtsLists[2][2]->mP, (TMyPoint{55, 55})); // 44 * 1.25
}

TEST(FitDetails, ErasedSlotFollowsTheCrossedObject) {
    TEventModel m;
    // Slot 0: the eraser stroke (event 1) and an object with event number 0 far away.
    AddMaster(m, 0, ekRect, "w_1");
    // This object has the number the erase record names and lies in the eraser's own slot, yet the
    // path doesn't touch it. Number and slot alone would pick it wrongly.
    AddDetail(m, 0, 0, {600, 600, 50, 50});
    AddMaster(m, 0, ekFreeEraser, "w_1");
    AddDetail(m, 0, 1, {0, 0, 1, 1});
    // Slot 3: another object numbered 0, under the eraser's path.
    AddMaster(m, 3, ekFree, "w_1");
    AddDetail(m, 3, 0, {100, 100, 50, 50});
    // Slot 5: object 0 on another note, also under the path.
    AddMaster(m, 5, ekFree, "w_2");
    AddDetail(m, 5, 0, {100, 100, 50, 50});
    // The path enters the square from 100 to 150 with its second point, 110,125; the first one
    // lies outside. The objects in slots 3 and 5 both fit by place, and the note decides: the
    // eraser worked on w_1, slot 5 is on w_2.
    for (TMyPoint p : {TMyPoint{80, 120}, TMyPoint{110, 125}}) {
        TErasePoints ep;
        ep.EventID = 1;
        ep.oP = p;
        m.ErasePtsLists[0].Add(ep);
    }
    TEventDetailSub cut;
    cut.EventID = 0;
    cut.EraseID = 1;
    cut.Size = 30;
    m.EDSubLists[0].Add(cut);
    // A record whose number only one object carries.
    AddMaster(m, 7, ekLine, "w_1", 9);
    AddDetail(m, 7, 9, {1, 1, 1, 1});
    TEventDetailSub single;
    // Number 9 exists in slot 7 alone. That settles the slot without a look at the path, which
    // runs nowhere near this object at 1,1.
    single.EventID = 9;
    single.EraseID = 1;
    m.EDSubLists[0].Add(single);

    ResolveErasedSlots(m);
    EXPECT_EQ(m.EDSubLists[0][0]->ErasedSlot, 3);
    EXPECT_EQ(m.EDSubLists[0][1]->ErasedSlot, 7);
}

namespace {

// Every list of every slot as records, to compare two reads of one folder.
template <class List> auto RecordsOf(const List& L) {
    // The operand of decltype isn't evaluated, so L[0] names the record type here even when the
    // list is empty.
    std::vector<decltype(RecordOf(*L[0]))> out;
    for (const auto& x : L)
        out.push_back(RecordOf(*x));
    return out;
}
void ExpectSameLists(const TEventModel& a, const TEventModel& b) {
    for (int s = 0; s < kSlotCount; ++s) {
        // Adds the slot to any failure message. The lists are compared inside EXPECT_TRUE, so a
        // mismatch reports just that and doesn't print thousands of records.
        SCOPED_TRACE(s);
        EXPECT_TRUE(RecordsOf(a.EMLists[s]) == RecordsOf(b.EMLists[s]));
        EXPECT_TRUE(RecordsOf(a.EDLists[s]) == RecordsOf(b.EDLists[s]));
        EXPECT_TRUE(RecordsOf(a.FreePtsLists[s]) == RecordsOf(b.FreePtsLists[s]));
        EXPECT_TRUE(RecordsOf(a.ModifyEventLists[s]) == RecordsOf(b.ModifyEventLists[s]));
        EXPECT_TRUE(RecordsOf(a.ErasePtsLists[s]) == RecordsOf(b.ErasePtsLists[s]));
        EXPECT_TRUE(RecordsOf(a.EDSubLists[s]) == RecordsOf(b.EDSubLists[s]));
    }
}

} // namespace

// Reading every file of a folder side by side fills each list as the readers in turn do, and
// of two unreadable files names the one those readers meet first.
TEST(SlotFiles, AllFilesReadSideBySideAsTheReadersInTurn) {
    QTemporaryDir dir;
    TEventModel m;
    for (int slot : {0, 3, 9}) {
        for (int k = 0; k < 40; ++k) {
            AddMaster(m, slot, k % 3 ? ekFree : ekRect, slot == 3 ? "d_230101120000000" : "w_1");
            AddDetail(m, slot, uint16_t(k), {k, slot, uint16_t(10 + k), 20});
            // Slot 0 gets 500 points per stroke, slot 3 gets 521 and slot 9 gets 563, so in the
            // last two move points follow the up point at 499. Slot 9 comes to 40 * 563 = 22520
            // points, the basis of the lower limit checked below.
            for (int i = 0; i < 500 + slot * 7; ++i)
                AddPoint(m, slot, uint16_t(k), i == 0 ? mobDown : i == 499 ? mobUp : mobMove, i + slot, k);
        }
        TModifyEvent me;
        me.DetailID = 1;
        me.Kind = ekMove;
        me.TouchIndex = uint8_t(slot);
        m.ModifyEventLists[slot].Add(me);
        TErasePoints ep;
        ep.EventID = 7;
        ep.oP = {slot, 5};
        m.ErasePtsLists[slot].Add(ep);
        TEventDetailSub es;
        es.EventID = 2;
        es.EraseID = 7;
        m.EDSubLists[slot].Add(es);
        SaveSlot(m, slot, dir.path());
    }
    // With early set, the 40-byte masters just written are read as 36-byte ones. What comes out
    // has no meaning, but both ways of reading must still agree on it.
    for (bool early : {false, true}) {
        TEventModel inTurn, sideBySide;
        LoadAll(inTurn, dir.path(), early);
        LoadAllSlotFiles(sideBySide, dir.path(), early, 4);
        ASSERT_GT(inTurn.FreePtsLists[9].Count(), 20000);
        ExpectSameLists(inTurn, sideBySide);
    }

    // Neither a folder in place of a file nor a file too large for a record stream is read; the
    // masters are read before the details, though the large file is the first one taken up.
    QDir().mkpath(dir.filePath("EM_5.dat"));
    {
        QFile huge(dir.filePath("ED_1.dat"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 3 GiB is more than a signed 32-bit size can hold. The cast comes before the shift
        // because 3 << 30 would already overflow an int.
        ASSERT_TRUE(huge.resize(qint64(3) << 30)); // sparse: no space is used
    }
    // The file named in the error must not depend on the number of threads: with four of them
    // either file may fail first in time, and the message still has to name the master file.
    for (int threads : {1, 4}) {
        TEventModel any;
        try {
            LoadAllSlotFiles(any, dir.path(), false, threads);
            ADD_FAILURE() << "the folders were read";
        } catch (const ERecordFileError& e) {
            EXPECT_NE(std::string(e.what()).find("EM_5.dat"), std::string::npos) << e.what();
        }
    }
}

// The points of a large project are scaled in pieces side by side, each as its stroke's scaling
// says; a scaling by 1 on one axis leaves that axis alone and still scales the other.
TEST(FitDetails, LargePointListsScaleWholeOnEveryAxis) {
    // Rx and Ry are the board size divided by 1024 and 768, the factors for stroke 0. On the first
    // board stroke 0 stays as it is while stroke 1 is still halved in width.
    const struct {
        int Width, Height;
        double Rx, Ry;
    } boards[] = {{1024, 768, 1.0, 1.0}, {1024, 960, 1.0, 1.25}, {1280, 960, 1.25, 1.25}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.Width * 10000 + b.Height);
        TEventModel m;
        AddMaster(m, 1, ekFree, "w_1", 0);
        AddDetail(m, 1, 0, {0, 0, 100, 100});
        AddMaster(m, 1, ekFree, "w_1", 1);
        AddDetail(m, 1, 1, {0, 0, 100, 100}, 2048, 768);
        constexpr int kCount = 100001;
        // The strokes alternate from point to point, so neighbours in the list need different
        // factors and no run of points can share one. On the 1280 x 960 board point 1 goes from
        // 2,8 to 1,10: 2 * 0.625 = 1.25, rounded to 1, and 8 * 1.25 = 10.
        for (int i = 0; i < kCount; ++i)
            AddPoint(m, 1, uint16_t(i % 2), mobMove, i % 1000 + 1, (i * 7) % 1531 + 1);
        FitDetailsToBoard(
            m, {"w_1.jpg"}, [](const QString&) { return QSize(1024, 768); }, b.Width, b.Height);
        const auto& points = m.FreePtsLists[1];
        ASSERT_EQ(points.Count(), kCount);
        for (int i = 0; i < kCount; ++i) {
            // Stroke 1 was drawn on a note twice as wide.
            const double rx = i % 2 ? b.Rx / 2 : b.Rx;
            // In the default rounding mode nearbyint takes halves to the even number, the rule the
            // fitting follows; std::round would turn 2.5 into 3 and disagree.
            const int x = int(std::nearbyint((i % 1000 + 1) * rx));
            const int y = int(std::nearbyint(((i * 7) % 1531 + 1) * b.Ry));
            if (points[i]->oP != (TMyPoint{x, y}) || points[i]->mP != (TMyPoint{x, y})) {
                ADD_FAILURE() << "point " << i << " at " << points[i]->oP.X << "," << points[i]->oP.Y
                              << " instead of " << x << "," << y;
                // The first wrong point is enough; without the break one wrong factor would report
                // up to 100001 failures.
                break;
            }
        }
    }
}
