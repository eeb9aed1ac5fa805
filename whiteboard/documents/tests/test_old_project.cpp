// Conversion of the oldest project generation, from records written by hand.
#include "platform/testing/qt_app.h"
#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/old_project.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/tests/hand_records.h"
#include "whiteboard/documents/tests/qt_print.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/record_streams.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A 17-digit time stamp loses its first two digits, so 20081231... becomes 081231..., and a prefix
// such as d_ stays in front. Names that are already short, or are no time stamp, pass through
// unchanged.
TEST(OldProject, NamesKindsAndActions) {
    struct Name {
        const char* old;
        const char* converted;
    } names[] = {
        {"20081231123456789.bmp", "081231123456789.bmp"},
        {"d_20081231123456789.bmp", "d_081231123456789.bmp"},
        {"w_081231123456789.bmp", "w_081231123456789.bmp"},
        {"Imported_1.bmp", "Imported_1.bmp"},
        {"2", "2"},
    };
    for (const Name& n : names)
        EXPECT_EQ(ConvertOldNoteName(n.old), n.converted) << n.old;

    // Two old kinds, ntBackground and ntNoteChange, end up as the same ekNoteChange. Values
    // without a counterpart, such as 29 and 255, become ekNone instead of being cast blindly.
    struct Kind {
        uint8_t old;
        TEventKind kind;
    } kinds[] = {
        {ntBackground, ekNoteChange},
        {ntImage, ekImage},
        {ntFree, ekFree},
        {ntEArrow, ekEArrow},
        {ntSelect, ekSelect},
        {ntRotate, ekRotate},
        {ntNoteChange, ekNoteChange},
        {ntDelAll, ekDelAll},
        {ntPaste, ekPaste},
        {29, ekNone},
        {255, ekNone},
    };
    for (const Kind& k : kinds)
        EXPECT_EQ(OldDrawKindToEventKind(k.old), k.kind) << int(k.old);
    EXPECT_EQ(OldMouseActionToMouseBtn(makDown), mobDown);
    EXPECT_EQ(OldMouseActionToMouseBtn(makUp), mobUp);
    // An action outside the known values gives mobNone in the same way.
    EXPECT_EQ(OldMouseActionToMouseBtn(4), mobNone);
}

// Writes a small old project by hand, converts it part by part into an empty folder, then reads
// the result back through the regular loaders. The record order matters, because the expectations
// below address events by their position.
TEST(OldProject, ConvertsEventsPointsNotesAndHeader) {
    vx::testing::TestApp(); // picture codecs
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", dst = dir.path() + "/dst";
    QDir().mkpath(src);
    QDir().mkpath(dst);

    QByteArray events;
    events += hand::DrawRecord(ntBackground, 0, 0, 0, 0, 0, 0, "20081231123456789.bmp");
    events += hand::DrawRecord(ntFree, 10, 20, 30, 40, 0x0000FF, 4, "20081231123456789.bmp", {}, true);
    events += hand::DrawRecord(ntImage, 50, 60, 70, 80, 0, 0, "20081231123456789.bmp", "photo.png");
    // Both names carry a long time stamp. The picture must lose its SelCap_ prefix and become
    // 081231111111111.jpg, while the note keeps its d_ prefix.
    events += hand::DrawRecord(ntImage, 5, 5, 10, 10, 0, 0, "d_20081231000000000.bmp",
                               "SelCap_20081231111111111.bmp");
    // This path leads out of the project folder. The target is created further down, so its
    // absence from the result cannot be put down to a missing source file.
    events += hand::DrawRecord(ntImage, 5, 5, 10, 10, 0, 0, "20081231123456789.bmp", "../outside.png");
    events += hand::DrawRecord(ntScroll, 0, 0, 0, 0, 0, 0, "20081231123456789.bmp");
    ASSERT_TRUE(hand::WriteBytes(src + "/MainEvt.evt", events));
    // Both points carry the same number, 0x10001, and together form the stroke of the second
    // record.
    QByteArray points;
    points += hand::OldPoint(0x10001, makDown, 10, 20);
    points += hand::OldPoint(0x10001, makUp, 40, 60);
    ASSERT_TRUE(hand::WriteBytes(src + "/Pts.evt", points));
    ASSERT_TRUE(hand::WriteBytes(src + "/QWP.dat", hand::ProjectHeader("4.1.18.3", 1, 1024, 768)));
    ASSERT_TRUE(hand::WriteBytes(src + "/Notes.inx", "20081231123456789.bmp\r\n"));
    QImage note(64, 48, QImage::Format_RGB32);
    note.fill(Qt::yellow);
    ASSERT_TRUE(note.save(src + "/20081231123456789.bmp", "BMP"));
    ASSERT_TRUE(note.save(src + "/SelCap_20081231111111111.bmp", "BMP"));
    // Unlike the two BMP files, which come out as JPEG, this picture is expected under its old
    // name and format.
    ASSERT_TRUE(note.save(src + "/photo.png", "PNG"));
    ASSERT_TRUE(hand::WriteBytes(dir.path() + "/outside.png", "not to be copied"));

    // The converters share only the two folders. Each reads the old files it needs from src and
    // writes the new ones to dst, so the old project is left as the source.
    ConvertOldEvents(src, dst, "old.qwp", QDate(2024, 1, 2));
    ConvertOldPoints(src, dst);
    ConvertOldNotes(src, dst);
    ConvertOldHeader(src, dst, "4.3.0.55");
    WriteEmptyModifyEvents(dst);

    QStringList files = QDir(dst).entryList(QDir::Files);
    // Both lists are sorted the same way, because the order from entryList need not match that of
    // QStringList.
    files.sort();
    QStringList expected = {"081231111111111.jpg",
                            "081231123456789.jpg",
                            "ED_0.dat",
                            "ED_0.xml",
                            "EM_0.dat",
                            "EM_0.xml",
                            "FreePts_0.dat",
                            "FreePts_0.xml",
                            "ModifyEvent_0.dat",
                            "ModifyEvent_0.xml",
                            "Notes.inx",
                            "QWP.dat",
                            "QWP.xml",
                            "StrData.dat",
                            "photo.png"};
    expected.sort();
    // Comparing the whole list also catches stray output, which the single checks below would
    // miss.
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(files.contains("081231123456789.jpg")); // the note
    EXPECT_TRUE(files.contains("081231111111111.jpg")); // the region capture
    EXPECT_TRUE(files.contains("photo.png"));
    EXPECT_FALSE(files.contains("outside.png"));
    EXPECT_EQ(QFileInfo(dst + "/ModifyEvent_0.dat").size(), 0);

    TEventModel m;
    LoadEMFiles(m, dst, false);
    LoadEDFiles(m, dst);
    LoadFreePtsFiles(m, dst);
    // Each of the six records yields a master event, including the one whose picture path was
    // refused.
    ASSERT_EQ(m.EMLists[0].Count(), 6);
    const TEventMaster& bg = *m.EMLists[0][0];
    EXPECT_EQ(bg.Kind, ekNoteChange);
    EXPECT_EQ(bg.NoteName, "081231123456789");
    // Scroll and media positions are not among the arguments above; they come from what
    // hand::DrawRecord fills in.
    EXPECT_EQ(bg.VScroll, 0x2345);
    EXPECT_EQ(bg.HScroll, 7);
    EXPECT_EQ(bg.MediaPos, 2.5f);
    // 0xFFFF marks an event without a string. Otherwise StrData is a zero-based line in
    // StrData.dat, so 0 means photo.png.
    EXPECT_EQ(bg.StrData, 0xFFFF);
    EXPECT_EQ(m.EMLists[0][1]->Kind, ekFree);
    EXPECT_EQ(m.EMLists[0][1]->EventID, 1);
    EXPECT_EQ(m.EMLists[0][2]->StrData, 0);
    EXPECT_EQ(m.EMLists[0][3]->StrData, 1);
    EXPECT_EQ(m.EMLists[0][3]->NoteName, "d_081231000000000");
    // The refused path still takes a line, left empty, so the event keeps a valid index and no
    // file name reaches the new project.
    EXPECT_EQ(m.EMLists[0][4]->StrData, 2);
    EXPECT_EQ(m.EMLists[0][5]->Kind, ekScroll);
    EXPECT_EQ(ReadTextList(dst + "/StrData.dat"), QStringList({"photo.png", "081231111111111.jpg", ""}));

    // Details only for drawing kinds: the free stroke and the three pictures.
    ASSERT_EQ(m.EDLists[0].Count(), 4);
    const TEventDetail& free = *m.EDLists[0][0];
    // Details sit at their own positions, so the first one belongs to the second master event;
    // EventID is what joins the two.
    EXPECT_EQ(free.EventID, 1);
    EXPECT_EQ(free.OriginRF, (TMyRect{10, 20, 30, 41})); // 30.4 -> 30, 40.6 -> 41
    EXPECT_EQ(free.PenWidth, 4);
    EXPECT_EQ(free.Transparent, 127);
    EXPECT_EQ(free.PenColor, 0x0000FF);
    EXPECT_EQ(free.NoteWidth, 1024);
    EXPECT_EQ(m.EDLists[0][1]->Transparent, 255);

    ASSERT_EQ(m.FreePtsLists[0].Count(), 2);
    // This matches the EventID of the free stroke, which ties the points to it.
    EXPECT_EQ(m.FreePtsLists[0][0]->EventID, 1); // low 16 bits of 0x10001
    EXPECT_EQ(m.FreePtsLists[0][0]->Press, 1.0f);
    EXPECT_EQ(m.FreePtsLists[0][1]->MouseAction, mobUp);
    EXPECT_EQ(m.FreePtsLists[0][1]->oP, (TMyPoint{40, 60}));

    // The index must name the converted picture, with the shortened stamp and the new extension,
    // or the note would not be found.
    EXPECT_EQ(ReadTextList(dst + "/Notes.inx"), QStringList{"081231123456789.jpg"});
    QFile header(dst + "/QWP.dat");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QByteArray hb = header.readAll();
    EXPECT_EQ(hb.size(), 1368);
    EXPECT_EQ(QWPVersionText(hb), "4.3.0.55");
    EXPECT_EQ(DecodeQWPInfo(hb).CanvasWidth, 1024); // the rest of the old header is kept
}

// A note name that climbs out of the folder stops the conversion with an exception, stricter than
// a picture path in an event, which only becomes an empty text.
TEST(OldProject, HostileNoteNameIsRefused) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/src", dst = dir.path() + "/dst";
    QDir().mkpath(src);
    QDir().mkpath(dst);
    ASSERT_TRUE(hand::WriteBytes(src + "/Notes.inx", "../../victim.bmp\r\n"));
    EXPECT_THROW(ConvertOldNotes(src, dst), std::runtime_error);
    // The refusal must come before anything is written, so no partial index or picture stays
    // behind.
    EXPECT_TRUE(QDir(dst).entryList(QDir::Files).isEmpty());
}
