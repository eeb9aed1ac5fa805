// Opening projects on the real board: our own archives back field by field and pixel by pixel,
// on a board of another size, projects written by hand from the record layouts (current, early
// 4.3, oldest with conversion), and hostile archives.
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/board/tests/plain_strokes.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/tests/hand_records.h"

#include "platform/winmsg/copydata.h"
#include "platform/winmsg/messages.h"
#include "platform/zipfile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace notes_test;

namespace {

// Every stored field of every list of every slot, as records.
struct Snapshot {
    std::vector<TEMInfo> masters;
    std::vector<TEDInfo> details;
    std::vector<TFreePenInfo> points;
    std::vector<TModifyEventInfo> modifies;
    std::vector<TErasePointsInfo> erasers;
    std::vector<TEDSubInfo> subs;
    explicit Snapshot(const TEventModel& m) {
        for (int s = 0; s < kSlotCount; ++s) {
            for (const auto& x : m.EMLists[s])
                masters.push_back(RecordOf(*x));
            for (const auto& x : m.EDLists[s])
                details.push_back(RecordOf(*x));
            for (const auto& x : m.FreePtsLists[s])
                points.push_back(RecordOf(*x));
            for (const auto& x : m.ModifyEventLists[s])
                modifies.push_back(RecordOf(*x));
            for (const auto& x : m.ErasePtsLists[s])
                erasers.push_back(RecordOf(*x));
            for (const auto& x : m.EDSubLists[s])
                subs.push_back(RecordOf(*x));
        }
    }
};

// Mean difference per channel and the number of pixels that differ a lot.
std::pair<double, int> Compare(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return {255.0, a.width() * a.height()};
    double sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            sum += d;
            far += d > 60;
        }
    return {sum / (a.width() * a.height()), far};
}

struct LoadTest : Fixture {
    void MakeProject() {
        pic = Picture(dir.path(), "pic.png", {60, 40}, Qt::darkCyan);
        Stroke({{101, 100}, {200, 100}, {2, 300}});
        board->AddImageFile(400, 300, pic);
        PenStroke(3, {{100, 500}, {200, 510}, {300, 520}});
        board->LoadNote(6);
        Stroke({{500, 500}, {600, 600}}, ekRect);
        board->LoadNote(2);
        Stroke({{100, 200}, {200, 200}});
        board->btnPrevMouseUp();
        board->btnPrevMouseUp();
        Stroke({{150, 60}, {150, 100}, {150, 140}}, ekFreeEraser);
    }
    QStringList CachePictures() {
        QStringList out;
        for (const QString& c : CacheNoteList)
            out << CacheFolder + c;
        return out;
    }
    // Zips a folder of hand-written entries with the system's zip program.
    QString ZipByHand(const QString& folder, const QString& name) {
        const QString archive = dir.path() + "/" + name;
        QStringList args = {"-j", "-q", archive};
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            args << folder + "/" + f;
        int rc = -1;
        RunTool("zip", args, &rc);
        EXPECT_EQ(rc, 0);
        return archive;
    }
    // Every file below the process's temporary folder and the test folder, with the work folder
    // left out: what an open may not change.
    QStringList Outside() {
        QStringList out;
        for (const QString& root : {RuntimeFolder(), dir.path()}) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (p.contains("$tmp_Scribora4") || p.contains("$tmp_CacheNote")) continue;
                out << p;
            }
        }
        out.sort();
        return out;
    }
    QTemporaryDir dir;
    QString pic;
};

// A current project of one note with a rectangle in slot 0 and a free stroke in slot 2.
void WriteCurrentProject(const QString& f, const QByteArray& version, bool early) {
    QImage note(1024, 768, QImage::Format_RGB32);
    note.fill(Qt::white);
    note.save(f + "/n1.jpg", "JPEG");
    hand::WriteBytes(f + "/QWP.dat", hand::ProjectHeader(version, 1, 1024, 768));
    hand::WriteBytes(f + "/Notes.inx", "n1.jpg\r\n");
    hand::WriteBytes(f + "/StrData.dat", "");
    hand::WriteBytes(f + "/EM_0.dat", hand::Master(ekNoteChange, 0, 0, "n1", 0xFFFF, early) +
                                          hand::Master(ekFillRect, 1, 0, "n1", 0xFFFF, early));
    hand::WriteBytes(f + "/ED_0.dat", hand::Detail(1, 100, 100, 200, 100, 0x0000FF, 2, 1024, 768));
    hand::WriteBytes(f + "/EM_2.dat", hand::Master(ekFree, 0, 2, "n1", 0xFFFF, early));
    hand::WriteBytes(f + "/ED_2.dat", hand::Detail(0, 300, 400, 300, 0, 0xFF0000, 6, 1024, 768));
    hand::WriteBytes(f + "/FreePts_2.dat", hand::Point(0, mobDown, 300, 400) +
                                               hand::Point(0, mobMove, 450, 400) +
                                               hand::Point(0, mobUp, 600, 400));
}

// An archive with exactly these entries, written by libzip itself (names our writer never makes).
void WriteRawArchive(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
        void* copy = malloc(size_t(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(za, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0)
            << name.toStdString();
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The project of the kept archive below: three notes with a few strokes each, drawn through
// the board's own handlers (nothing in it depends on the time it was drawn).
void DrawKeptProject(LoadTest& t) {
    t.Stroke({{100, 100}, {180, 130}, {260, 120}, {340, 180}});
    t.Stroke({{400, 300}, {520, 380}}, ekRect);
    t.board->LoadNote(1);
    t.Stroke({{600, 200}, {640, 260}, {700, 300}, {760, 420}});
    t.Stroke({{150, 500}, {300, 650}}, ekEllipse);
    t.PenStroke(2, {{200, 200}, {260, 240}, {330, 260}});
    t.board->LoadNote(1);
    t.Stroke({{50, 600}, {400, 610}, {800, 590}});
    t.Stroke({{300, 100}, {300, 400}}, ekLine);
}

// The archive the writer before the parallel one saved from DrawKeptProject (kept as bytes).
QString KeptArchive() {
    const QString env = qEnvironmentVariable("VX_SOURCE_DIR");
    return (env.isEmpty() ? QStringLiteral(VX_TEST_SOURCE_DIR) : env) +
           "/whiteboard/board/tests/data/three_notes_previous_writer.qwp";
}

} // namespace

TEST_F(LoadTest, OwnArchiveComesBackFieldByFieldAndPixelByPixel) {
    MakeProject();
    const QString file = dir.path() + "/round.qwp";
    ASSERT_TRUE(board->SaveDoc(file, 0));
    const Snapshot before(M());
    const QStringList notes = NoteList, strings = M().StrDataList;
    board->RebuildNoteCache(false);
    std::vector<QImage> pictures;
    for (const QString& p : CachePictures())
        pictures.emplace_back(p);

    board->mnuNewClick();
    ASSERT_EQ(NoteList.size(), 1);
    ASSERT_TRUE(board->LoadDoc(file));
    EXPECT_TRUE(Asked.isEmpty());
    const Snapshot after(M());
    EXPECT_EQ(after.masters, before.masters);
    EXPECT_EQ(after.details, before.details);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.modifies, before.modifies);
    EXPECT_EQ(after.erasers, before.erasers);
    EXPECT_EQ(after.subs, before.subs);
    EXPECT_EQ(NoteList, notes);
    EXPECT_EQ(M().StrDataList, strings);
    EXPECT_EQ(DocState.Kind, 1);
    EXPECT_EQ(DocState.FileName, file);
    EXPECT_FALSE(DocState.Modified);
    EXPECT_EQ(board->CurrNote(), 1);
    for (const QString& n : NoteList)
        EXPECT_TRUE(QFileInfo::exists(WorkFolder + n)) << n.toStdString();

    // The notes look the same: the papers went through JPEG, the objects are drawn afresh (the
    // cache pictures once their fill has ended).
    board->FinishNoteCacheFill();
    ASSERT_EQ(CacheNoteList.size(), int(pictures.size()));
    for (int i = 0; i < CacheNoteList.size(); ++i) {
        const auto [mean, far] = Compare(QImage(CacheFolder + CacheNoteList[i]), pictures[size_t(i)]);
        EXPECT_LT(mean, 2.0) << i;
        EXPECT_LT(far, 50) << i;
    }
    // Note 1 on screen.
    const auto [mean, far] = Compare(board->MemBMP, pictures[0]);
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(far, 50);
}

namespace {

// What the board showed at its first paint after it was installed (with OnlyDuringOpen, its
// first paint while a document is being opened).
struct TFirstPaint : QObject {
    TfrmCanvas* Board = nullptr;
    QString LastNote;
    bool OnlyDuringOpen = false;
    bool Seen = false, DuringOpen = false, LastNoteReady = true;
    int Note = 0;
    QImage Shown;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!Seen && Event->type() == QEvent::Paint && (!OnlyDuringOpen || Board->DocumentBusy())) {
            Seen = true;
            DuringOpen = Board->DocumentBusy();
            LastNoteReady = QFileInfo::exists(WorkFolder + LastNote);
            Note = Board->CurrNote();
            Shown = Board->MemBMP.copy();
        }
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

// The teacher sees the first note while the other notes' pictures are still being made: the
// board is first painted during the open, with note 1 as it ends up, before the picture of the
// last note exists.
TEST_F(LoadTest, FirstNoteIsOnScreenBeforeTheOtherNotesArePrepared) {
    MakeProject();
    const QString file = dir.path() + "/first.qwp";
    ASSERT_TRUE(board->SaveDoc(file, 0));
    const QStringList notes = NoteList;
    ASSERT_GE(notes.size(), 3);
    board->mnuNewClick();
    QCoreApplication::processEvents(); // nothing left to paint from before the open

    TFirstPaint painted;
    painted.Board = board.get();
    painted.LastNote = notes.last();
    board->pb->installEventFilter(&painted);
    ASSERT_TRUE(board->LoadDoc(file));
    board->pb->removeEventFilter(&painted);
    ASSERT_TRUE(painted.Seen);
    EXPECT_TRUE(painted.DuringOpen);
    EXPECT_FALSE(painted.LastNoteReady);
    EXPECT_TRUE(QFileInfo::exists(WorkFolder + notes.last()));
    EXPECT_EQ(painted.Note, 1);
    EXPECT_TRUE(painted.Shown == board->MemBMP);
}

TEST_F(LoadTest, OpeningOnAWiderBoardFitsTheGeometry) {
    MakeProject();
    const QString file = dir.path() + "/narrow.qwp";
    ASSERT_TRUE(board->SaveDoc(file, 0));
    board->setGeometry(0, 0, 1280, 960);
    ASSERT_TRUE(board->LoadDoc(file));
    // The first stroke: 101 * 1.25 = 126.25 -> 126; 2 * 1.25 = 2.5 -> 2 (halves to even).
    const TFreePenPoints* first = M().FreePtsLists[0].First();
    const TFreePenPoints* last = nullptr;
    for (const auto& p : M().FreePtsLists[0])
        if (p->EventID == first->EventID) last = p.get();
    EXPECT_EQ(first->oP, (TMyPoint{126, 125}));
    EXPECT_EQ(last->oP, (TMyPoint{2, 375}));
    const TEventDetail* stroke = M().FindDetailOfMaster(M().EMLists[0][1]);
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->NoteWidth, 1280);
    EXPECT_EQ(stroke->NoteHeight, 960);
    EXPECT_EQ(stroke->osP, (TMyPoint{126, 125}));
    // Pen strokes of slot 3 are fitted the same way.
    EXPECT_EQ(M().FreePtsLists[3].First()->oP, (TMyPoint{125, 625}));
    // Eraser samples are not changed.
    EXPECT_EQ(M().ErasePtsLists[0].First()->oP, (TMyPoint{150, 60}));
    // Note pictures of another width become bitmaps of the screen's size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QImage(WorkFolder + NoteList[0]).size(), screen);
}

TEST_F(LoadTest, HandWrittenProjectsOpenAndShowTheirStrokes) {
    for (const auto& [version, early] :
         {std::pair<QByteArray, bool>{"4.4.0.0", false}, {"4.3.0.23", false}, {"4.3.1.22", true}}) {
        const QString f = dir.path() + "/" + version;
        QDir().mkpath(f);
        WriteCurrentProject(f, version, early);
        const QString file = ZipByHand(f, version + ".qwp");
        ASSERT_TRUE(board->LoadDoc(file)) << version.constData();
        EXPECT_EQ(M().EMLists[0].Count(), 2) << version.constData();
        EXPECT_EQ(M().EMLists[2].Count(), 1) << version.constData();
        EXPECT_EQ(Px(200, 150), qRgb(255, 0, 0)) << version.constData(); // filled rectangle
        EXPECT_EQ(Px(450, 400), qRgb(0, 0, 255)) << version.constData(); // blue stroke of slot 2
        EXPECT_EQ(Px(700, 600), qRgb(255, 255, 255)) << version.constData();
    }
    EXPECT_TRUE(Asked.isEmpty());

    // Not recognised: not opened, nothing shown, the open document stays.
    const QString f = dir.path() + "/old";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.1.18.0", false);
    const QStringList notes = NoteList;
    EXPECT_FALSE(board->LoadDoc(ZipByHand(f, "unknown.qwp")));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(NoteList, notes);
}

namespace {
void StateTwoGiB(const QString& Archive, const char* Name);
} // namespace

TEST_F(LoadTest, OldProjectIsConvertedAndTiedToItsUpgradeCopy) {
    const QString f = dir.path() + "/old";
    QDir().mkpath(f);
    QImage note(1024, 768, QImage::Format_RGB32);
    note.fill(Qt::white);
    note.save(f + "/20081231123456789.bmp", "BMP");
    hand::WriteBytes(f + "/QWP.dat", hand::ProjectHeader("4.2.0.1", 1, 1024, 768));
    hand::WriteBytes(f + "/Notes.inx", "20081231123456789.bmp\r\n");
    hand::WriteBytes(
        f + "/MainEvt.evt",
        hand::DrawRecord(ntBackground, 0, 0, 0, 0, 0, 0, "20081231123456789.bmp") +
            hand::DrawRecord(ntFillRect, 100, 100, 200, 100, 0x0000FF, 2, "20081231123456789.bmp") +
            hand::DrawRecord(ntFree, 300, 400, 300, 0, 0xFF0000, 6, "20081231123456789.bmp"));
    hand::WriteBytes(f + "/Pts.evt", hand::OldPoint(2, makDown, 300, 400) +
                                         hand::OldPoint(2, makMove, 450, 400) +
                                         hand::OldPoint(2, makUp, 600, 400));
    const QString file = ZipByHand(f, "lecture.qwp");
    const QByteArray original = [&] {
        QFile x(file);
        x.open(QIODevice::ReadOnly);
        return x.readAll();
    }();

    // Declined: nothing is opened.
    const QStringList notes = NoteList;
    Answers = {vx::IDNO};
    EXPECT_FALSE(board->LoadDoc(file));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked[0], "lecture.qwp - " + LangText("Messages", 156) + " ");
    EXPECT_EQ(NoteList, notes);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/upgrade_lecture.qwp"));

    Answers = {vx::IDYES};
    ASSERT_TRUE(board->LoadDoc(file));
    const QString copy = dir.path() + "/upgrade_lecture.qwp";
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(DocState.Kind, 1);
    EXPECT_EQ(DocState.FileName, copy);
    EXPECT_EQ(NoteList, QStringList{"081231123456789.bmp"});
    EXPECT_EQ(Px(200, 150), qRgb(255, 0, 0));
    EXPECT_EQ(Px(450, 400), qRgb(0, 0, 255));
    // The old file is left as it was.
    QFile x(file);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), original);
    // The converted copy opens as a current project.
    ASSERT_TRUE(board->LoadDoc(copy));
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_EQ(Px(200, 150), qRgb(255, 0, 0));

    // An old project whose point file states 2 GiB is refused by name before anything is written.
    QFile::remove(copy);
    StateTwoGiB(file, "Pts.evt");
    Asked.clear();
    Answers = {vx::IDYES};
    EXPECT_FALSE(board->LoadDoc(file));
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_TRUE(Asked.last().contains("Pts.evt")) << Asked.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(DocState.FileName, dir.path() + "/upgrade_lecture.qwp") << "the open document stays";
}

TEST_F(LoadTest, PartialEraseRecordsFindTheirObject) {
    const QString f = dir.path() + "/erased";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);
    // Slot 0: objects 0 (note change), 1 (rectangle at 100,100) and the eraser stroke 2; slot 3:
    // object 1 too, far away at 700,500. The eraser crosses slot 3's object only.
    hand::WriteBytes(f + "/EM_0.dat", hand::Master(ekNoteChange, 0, 0, "n1") +
                                          hand::Master(ekFillRect, 1, 0, "n1") +
                                          hand::Master(ekFreeEraser, 2, 0, "n1"));
    hand::WriteBytes(f + "/ED_0.dat", hand::Detail(1, 100, 100, 200, 100, 0x0000FF, 2, 1024, 768) +
                                          hand::Detail(2, 0, 0, 0, 0, 0, 30, 1024, 768));
    hand::WriteBytes(f + "/EM_3.dat",
                     hand::Master(ekNoteChange, 0, 3, "n1") + hand::Master(ekFillRect, 1, 3, "n1"));
    hand::WriteBytes(f + "/ED_3.dat", hand::Detail(1, 700, 500, 100, 100, 0x00FF00, 2, 1024, 768));
    QByteArray erase;
    for (int y : {480, 550, 620}) {
        QByteArray r(15, '\0');
        hand::U16(r, 0, 2);
        hand::U8(r, 2, y == 480 ? mobDown : mobMove);
        hand::I32(r, 7, 750);
        hand::I32(r, 11, y);
        erase += r;
    }
    hand::WriteBytes(f + "/ErasePts_0.dat", erase);
    QByteArray sub(22, '\0');
    hand::U16(sub, 0, 1);
    hand::U16(sub, 2, 2);
    hand::I32(sub, 4, 700);
    hand::I32(sub, 8, 500);
    hand::U16(sub, 12, 100);
    hand::U16(sub, 14, 100);
    hand::U16(sub, 20, 30);
    hand::WriteBytes(f + "/EDSub_0.dat", sub);
    ASSERT_TRUE(board->LoadDoc(ZipByHand(f, "erased.qwp")));
    ASSERT_EQ(M().EDSubLists[0].Count(), 1);
    EXPECT_EQ(M().EDSubLists[0][0]->ErasedSlot, 3);
    // The hole is cut into slot 3's object only: slot 0's rectangle stays whole.
    EXPECT_EQ(Px(200, 150), qRgb(255, 0, 0));
    EXPECT_EQ(Px(750, 550), qRgb(255, 255, 255));
    EXPECT_EQ(Px(710, 510), qRgb(0, 255, 0));
}

TEST_F(LoadTest, HostileArchivesChangeNothingOutsideTheWorkFolder) {
    const QString victim = dir.path() + "/victim.jpg";
    hand::WriteBytes(victim, "keep me");
    const QStringList outsideBefore = Outside();
    const QString absolute = dir.path() + "/absolute_target";

    // Entries with folder parts, an absolute name and a note list that climbs out.
    {
        const QString f = dir.path() + "/h1";
        QDir().mkpath(f);
        WriteCurrentProject(f, "4.4.0.0", false);
        hand::WriteBytes(f + "/Notes.inx", "../../victim.jpg\r\n");
        std::vector<std::pair<QString, QByteArray>> entries;
        for (const QString& n : QDir(f).entryList(QDir::Files)) {
            QFile x(f + "/" + n);
            x.open(QIODevice::ReadOnly);
            entries.emplace_back(n, x.readAll());
        }
        entries.emplace_back("../x", "climbing");
        entries.emplace_back("../../victim.jpg", "overwritten");
        entries.emplace_back(absolute, "absolute");
        entries.emplace_back("a/b", "nested");
        const QString archive = dir.path() + "/hostile.qwp";
        WriteRawArchive(archive, entries);
        EXPECT_TRUE(vx::ZipEntryNames(archive).contains(absolute));

        EXPECT_FALSE(board->LoadDoc(archive));
        EXPECT_EQ(Asked.size(), 1);
        QFile::remove(archive);
        QDir(f).removeRecursively();
    }
    // A zero note size and a picture list that climbs out: opens, uses no such name.
    {
        const QString f = dir.path() + "/h2";
        QDir().mkpath(f);
        WriteCurrentProject(f, "4.4.0.0", false);
        hand::WriteBytes(f + "/ED_0.dat", hand::Detail(1, 100, 100, 200, 100, 0x0000FF, 2, 0, 0));
        hand::WriteBytes(f + "/StrData.dat", "../../victim.jpg\r\n");
        hand::WriteBytes(f + "/EM_0.dat",
                         hand::Master(ekNoteChange, 0, 0, "n1") + hand::Master(ekFillRect, 1, 0, "n1") +
                             hand::Master(ekImage, 2, 0, "n1", 0) + hand::Master(ekLine, 3, 12, "n1"));
        const QString archive = ZipByHand(f, "zero.qwp");
        EXPECT_TRUE(board->LoadDoc(archive));
        EXPECT_EQ(M().StrDataList, QStringList{""});
        EXPECT_EQ(M().EMLists[0].Count(), 3); // the master naming slot 12 is refused
        EXPECT_EQ(M().EDLists[0][0]->NoteWidth, 0);
        EXPECT_EQ(M().EDLists[0][0]->BoundRF, (TMyRect{100, 100, 200, 100}));
        // Saving it again copies no picture from outside.
        EXPECT_TRUE(board->SaveDoc(dir.path() + "/again.qwp", 0));
        EXPECT_EQ(vx::ZipEntryNames(dir.path() + "/again.qwp").filter("victim").size(), 0);
        QFile::remove(dir.path() + "/again.qwp");
        QFile::remove(archive);
        QDir(f).removeRecursively();
    }
    // Random bytes: not opened; the open document stays.
    {
        QByteArray junk;
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 2654435761u) >> 24));
        const QString archive = dir.path() + "/junk.qwp";
        hand::WriteBytes(archive, junk);
        const QStringList notes = NoteList;
        EXPECT_FALSE(board->LoadDoc(archive));
        EXPECT_EQ(NoteList, notes);
        QFile::remove(archive);
    }
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo::exists(absolute));
    QStringList now = Outside();
    now.removeAll(dir.path() + "/h1");
    now.removeAll(dir.path() + "/h2");
    // Conversions and the version check may leave their own folders; nothing else appears.
    EXPECT_EQ(now, outsideBefore);
    // The board still has a usable document.
    EXPECT_GE(NoteList.size(), 1);
    EXPECT_GE(board->CurrNote(), 1);
}

// ---- Faults: an open never leaves a half-open document -----------------------------------------

namespace {
// The hand-written project's entries, with some replaced or added.
std::vector<std::pair<QString, QByteArray>> ProjectEntries(const QString& f) {
    std::vector<std::pair<QString, QByteArray>> entries;
    for (const QString& n : QDir(f).entryList(QDir::Files)) {
        QFile x(f + "/" + n);
        x.open(QIODevice::ReadOnly);
        entries.emplace_back(n, x.readAll());
    }
    return entries;
}
// Makes the entry Name of the archive state 2 GiB more than its size, in its local and central
// headers, as a compression bomb states it.
void StateTwoGiB(const QString& Archive, const char* Name) {
    QFile in(Archive);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray b = in.readAll();
    in.close();
    for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
        const bool central = sig[2] == '\x01';
        for (qsizetype i = b.indexOf(sig); i >= 0; i = b.indexOf(sig, i + 4)) {
            const int nameAt = central ? 46 : 30, lenAt = central ? 28 : 26, sizeAt = central ? 24 : 22;
            const int len = uchar(b[i + lenAt]) | uchar(b[i + lenAt + 1]) << 8;
            if (b.mid(i + nameAt, len) != Name) continue;
            b[i + sizeAt + 3] = char(0x80);
        }
    }
    hand::WriteBytes(Archive, b);
}

void Replace(std::vector<std::pair<QString, QByteArray>>& entries, const QString& name,
             const QByteArray& bytes) {
    for (auto& e : entries)
        if (e.first == name) e.second = bytes;
}
} // namespace

TEST_F(LoadTest, UnreadableNotePictureOpensTheRestAndTheProjectSavesAgain) {
    const QString f = dir.path() + "/bad";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);
    // A second note whose picture is damaged, a third whose picture is not in the archive.
    hand::WriteBytes(f + "/Notes.inx", "n1.jpg\r\nd_n2.jpg\r\nn3.jpg\r\n");
    auto entries = ProjectEntries(f);
    entries.emplace_back("d_n2.jpg", QByteArray("\xFF\xD8\xFF garbage", 12));
    const QString archive = dir.path() + "/bad.qwp";
    WriteRawArchive(archive, entries);

    ASSERT_TRUE(board->LoadDoc(archive));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("d_n2.jpg") && Asked[0].contains("n3.jpg")) << Asked[0].toStdString();
    EXPECT_EQ(NoteList, (QStringList{"n1.bmp", "d_n2.bmp", "n3.bmp"}));
    EXPECT_EQ(M().EMLists[0].Count(), 2);
    // The blackboard note comes back as an empty blackboard.
    board->SetCurrNote(2);
    board->LoadCurrNote();
    EXPECT_EQ(Px(500, 400), PaperColour("BlackBoard.gif"));

    // Drawing and saving work after it, and the saved project opens without complaint.
    Stroke({{100, 300}, {300, 300}});
    const QString again = dir.path() + "/again.qwp";
    ASSERT_TRUE(board->SaveDoc(again, 0));
    Asked.clear();
    ASSERT_TRUE(board->LoadDoc(again));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(" | ").toStdString();
    EXPECT_EQ(NoteList.size(), 3);
}

TEST_F(LoadTest, RefusedProjectsLeaveTheOpenDocumentAsItWas) {
    MakeProject();
    const QStringList notes = NoteList;
    const int strokes = M().EMLists[0].Count();
    const QString f = dir.path() + "/src";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);

    struct Case {
        const char* what;
        std::function<void(std::vector<std::pair<QString, QByteArray>>&)> change;
        const char* message; // a part of the message shown
    };
    const Case cases[] = {
        {"a note list naming one picture 100 000 times",
         [](auto& e) {
             QByteArray list;
             for (int i = 0; i < 100000; ++i)
                 list += "n1.jpg\r\n";
             Replace(e, "Notes.inx", list);
         },
         "more than once"},
        {"an empty note list", [](auto& e) { Replace(e, "Notes.inx", ""); }, "no notes"},
        {"no note list", [](auto& e) { std::erase_if(e, [](auto& x) { return x.first == "Notes.inx"; }); },
         "Notes.inx"},
    };
    for (const Case& c : cases) {
        auto entries = ProjectEntries(f);
        c.change(entries);
        const QString archive = dir.path() + "/refused.qwp";
        WriteRawArchive(archive, entries);
        Asked.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(board->LoadDoc(archive)) << c.what;
        EXPECT_LT(clock.elapsed(), 1000) << c.what;
        ASSERT_EQ(Asked.size(), 1) << c.what;
        EXPECT_TRUE(Asked[0].contains(c.message)) << c.what << ": " << Asked[0].toStdString();
        EXPECT_EQ(NoteList, notes) << c.what;
        EXPECT_EQ(M().EMLists[0].Count(), strokes) << c.what;
        QFile::remove(archive);
    }
    // The document that stayed open still saves.
    EXPECT_TRUE(board->SaveDoc(dir.path() + "/kept.qwp", 0));
}

TEST_F(LoadTest, EntriesTheProjectDoesNotNeedAreNotExtractedAndBombsAreRefused) {
    const QString f = dir.path() + "/src";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);
    // An entry nobody names: left in the archive.
    auto entries = ProjectEntries(f);
    entries.emplace_back("bomb.bin", QByteArray(8 << 20, '\0'));
    const QString archive = dir.path() + "/extra.qwp";
    WriteRawArchive(archive, entries);
    ASSERT_TRUE(board->LoadDoc(archive));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(WorkFolder + "bomb.bin"));
    // The same entry stating 2 GiB: still left in the archive, and now named to the user once.
    StateTwoGiB(archive, "bomb.bin");
    ASSERT_TRUE(board->LoadDoc(archive));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("left out") && Asked[0].contains("bomb.bin")) << Asked[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(WorkFolder + "bomb.bin"));

    // A record file that states 2 GiB: refused by name before anything is written.
    const QStringList notes = NoteList;
    entries = ProjectEntries(f);
    const QString bomb = dir.path() + "/bomb.qwp";
    WriteRawArchive(bomb, entries);
    StateTwoGiB(bomb, "EM_0.dat");
    Asked.clear();
    EXPECT_FALSE(board->LoadDoc(bomb));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("EM_0.dat")) << Asked[0].toStdString();
    EXPECT_EQ(NoteList, notes);
    EXPECT_FALSE(QFileInfo::exists(TempFolder + "$tmp_OpenStage")) << "the staging folder goes";
}

TEST_F(LoadTest, ProjectOfANewerVersionSaysSo) {
    const QString f = dir.path() + "/src";
    QDir().mkpath(f);
    WriteCurrentProject(f, "5.0.0.0", false);
    const QString archive = ZipByHand(f, "newer.qwp");
    const QStringList notes = NoteList;
    EXPECT_FALSE(board->LoadDoc(archive));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("newer version")) << Asked[0].toStdString();
    EXPECT_EQ(NoteList, notes);
}

TEST_F(LoadTest, OverlappingHandOversOpenOneCompleteDocument) {
    MakeProject();
    const QString a = dir.path() + "/a.qwp", b = dir.path() + "/b.qwp";
    ASSERT_TRUE(board->SaveDoc(a, 0));
    board->mnuNewClick();
    Stroke({{300, 300}, {400, 400}});
    ASSERT_TRUE(board->SaveDoc(b, 0));
    Stroke({{500, 300}, {600, 400}}); // unsaved work
    ASSERT_TRUE(DocState.Modified);

    auto handOver = [&](const QString& path) {
        vx::msg::CopyData d;
        d.dwData = 1;
        d.data = vx::msg::PackCopyDataString(path);
        return board->WndProc(vx::msg::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&d));
    };
    Answers = {vx::IDNO}; // do not save the unsaved work
    // The second arrives while the first is being handled (its question, its progress loop).
    handOver(a);
    handOver(b);
    QElapsedTimer clock;
    clock.start();
    // The board takes them up one after the other: wait until the later one is open (and a little
    // longer, for anything that might still come).
    while ((DocState.FileName != b || board->DocumentBusy()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(Asked.size(), 1) << "the question about unsaved work comes once: "
                               << Asked.join(" | ").toStdString();
    EXPECT_EQ(DocState.FileName, b);
    EXPECT_FALSE(DocState.Modified);
    EXPECT_EQ(NoteList.size(), 1);
    for (const QString& n : NoteList)
        EXPECT_TRUE(QFileInfo::exists(WorkFolder + n));
    EXPECT_TRUE(board->SaveDoc(dir.path() + "/c.qwp", 0));
}

TEST_F(LoadTest, StrokeThroughAFarAwayPointOpensAtOnce) {
    const QString f = dir.path() + "/far";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);
    // The stroke of slot 2 runs from the note to y = 2^31 - 1 and back, three times.
    QByteArray points = hand::Point(0, mobDown, 300, 400);
    for (int i = 0; i < 3; ++i)
        points += hand::Point(0, mobMove, 350, 2147483647) + hand::Point(0, mobMove, 400, 400);
    points += hand::Point(0, mobUp, 450, 400);
    hand::WriteBytes(f + "/FreePts_2.dat", points);
    const QString archive = ZipByHand(f, "far.qwp");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(board->LoadDoc(archive));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(Asked.isEmpty());
    // The stroke is drawn where its record puts it on the note; the rest of the note is left alone.
    int blue = 0;
    for (int y = 390; y < 430; ++y)
        for (int x = 290; x < 460; ++x)
            blue += Px(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 300);
    EXPECT_EQ(Px(301, 600), qRgb(255, 255, 255));
    EXPECT_EQ(Px(700, 600), qRgb(255, 255, 255));
}

TEST_F(LoadTest, ArchiveOfThePreviousWriterOpensAsDrawnAndTheNewWriterKeepsIt) {
    DrawKeptProject(*this);
    Snapshot drawn(M());
    const QStringList drawnNotes = NoteList;
    board->RebuildNoteCache(false);
    std::vector<QImage> pictures;
    for (const QString& p : CachePictures())
        pictures.emplace_back(p);

    board->mnuNewClick(); // the drawn project is not kept
    Asked.clear();
    ASSERT_TRUE(board->LoadDoc(KeptArchive()));
    EXPECT_TRUE(Asked.isEmpty());
    const Snapshot opened(M());
    // Notes are named by the time they were made: the drawn ones map onto the kept ones by place.
    ASSERT_EQ(NoteList.size(), drawnNotes.size());
    for (TEMInfo& em : drawn.masters) {
        const qsizetype i = drawnNotes.indexOf(em.NoteName + ".bmp");
        ASSERT_GE(i, 0);
        em.NoteName = NoteNameOf(NoteList[i]);
    }
    EXPECT_EQ(opened.masters, drawn.masters);
    EXPECT_EQ(opened.details, drawn.details);
    EXPECT_EQ(opened.points, drawn.points);
    EXPECT_EQ(opened.modifies, drawn.modifies);
    board->RebuildNoteCache(false);
    ASSERT_EQ(CacheNoteList.size(), int(pictures.size()));
    for (int i = 0; i < CacheNoteList.size(); ++i) {
        const auto [mean, far] = Compare(QImage(CacheFolder + CacheNoteList[i]), pictures[size_t(i)]);
        EXPECT_LT(mean, 2.0) << i;
        EXPECT_LT(far, 50) << i;
    }

    // Saved again by this writer: a sound archive for the zip tools, with the same entries,
    // that opens to the same records.
    const QString again = dir.path() + "/again.qwp";
    ASSERT_TRUE(board->SaveDoc(again, 0));
    int rc = -1;
    RunTool("unzip", {"-t", "-q", again}, &rc);
    EXPECT_EQ(rc, 0);
    QStringList keptNames = vx::ZipEntryNames(KeptArchive()), newNames = vx::ZipEntryNames(again);
    keptNames.sort();
    newNames.sort();
    EXPECT_EQ(newNames, keptNames);
    for (const QString& name : keptNames) {
        if (!name.endsWith(".dat") || name == "QWP.dat") continue;
        EXPECT_EQ(vx::ZipReadEntry(again, name), vx::ZipReadEntry(KeptArchive(), name)) << name.toStdString();
    }
    board->mnuNewClick();
    ASSERT_TRUE(board->LoadDoc(again));
    const Snapshot reopened(M());
    EXPECT_EQ(reopened.masters, opened.masters);
    EXPECT_EQ(reopened.details, opened.details);
    EXPECT_EQ(reopened.points, opened.points);
}

// A teacher opens a project from the Open menu, or a second start of the program hands one over:
// the board is first painted during the open, with note 1 exactly as the board draws it from
// its files, and afterwards every note is there. One project was drawn on this board (its first
// note's picture is used as stored, its records large enough to be taken out of the archive on
// threads of their own); one was written elsewhere with a tall first note (its picture is
// stretched to the screen).
TEST_F(LoadTest, OpenedFromTheMenuOrHandedOverShowsTheFirstNoteAtOnceAndThenEveryNote) {
    MakeProject();
    vx::testing::AddPlainStrokes(M(), NoteList, 80, 200, QSize(1024, 768), QRect(50, 50, 800, 600), 3);
    const QString drawn = dir.path() + "/drawn.qwp";
    ASSERT_TRUE(board->SaveDoc(drawn, 0));
    const int drawnNotes = int(NoteList.size());
    ASSERT_GE(vx::ZipEntrySizes(drawn).value("FreePts_0.dat"), 1 << 20);

    const QString f = dir.path() + "/tall";
    QDir().mkpath(f);
    WriteCurrentProject(f, "4.4.0.0", false);
    QImage tall(600, 900, QImage::Format_RGB32);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x)
            tall.setPixel(x, y, qRgb(40 + x / 5, 200 - y / 6, 120));
    ASSERT_TRUE(tall.save(f + "/n1.jpg", "JPEG", 95));
    Picture(f, "n2.jpg", {1024, 768}, Qt::yellow, "JPEG");
    hand::WriteBytes(f + "/Notes.inx", "n1.jpg\r\nn2.jpg\r\n");
    const QString handWritten = ZipByHand(f, "tall.qwp");

    const struct {
        const char* Case;
        QString File;
        bool FromMenu;
        int Notes;
        bool Tall;
    } cases[] = {
        {"menu, drawn here", drawn, true, drawnNotes, false},
        {"handed over, tall", handWritten, false, 2, true},
        {"menu, tall", handWritten, true, 2, true},
        {"handed over, drawn here", drawn, false, drawnNotes, false},
    };
    // A tall picture is drawn at the screen's width.
    const int screen = board->screen()->geometry().width();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        board->mnuNewClick();
        QCoreApplication::processEvents(); // nothing left to paint from before the open
        TFirstPaint painted;
        painted.Board = board.get();
        painted.OnlyDuringOpen = true; // a hand-over is taken up a moment later
        board->pb->installEventFilter(&painted);
        if (c.FromMenu) {
            TfrmCanvas::FileDialogAnswerer = [&](QFileDialog*) { return QStringList{c.File}; };
            board->mnuOpen->trigger();
        } else {
            vx::msg::CopyData d;
            d.dwData = 1;
            d.data = vx::msg::PackCopyDataString(c.File);
            board->WndProc(vx::msg::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&d));
            QElapsedTimer clock;
            clock.start();
            while ((DocState.FileName != c.File || board->DocumentBusy()) && clock.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        board->pb->removeEventFilter(&painted);
        ASSERT_EQ(DocState.FileName, c.File);
        EXPECT_TRUE(Asked.isEmpty()) << Asked.join(" | ").toStdString();

        ASSERT_TRUE(painted.Seen);
        EXPECT_TRUE(painted.DuringOpen);
        EXPECT_EQ(painted.Note, 1);
        EXPECT_EQ(painted.Shown.size(), c.Tall ? QSize(screen, screen * 3 / 2) : QSize(1024, 768));
        // The note drawn afresh from its bitmap file and its records looks exactly as painted.
        board->ShowCurrNote(QImage());
        EXPECT_TRUE(painted.Shown == board->MemBMP);
        if (c.Tall) {
            // The tall picture fills the width; the rectangle and the stroke of the records are on it.
            const QRgb top = painted.Shown.pixel(10, 10);
            const QRgb bottom = painted.Shown.pixel(painted.Shown.width() - 10, painted.Shown.height() - 10);
            EXPECT_NEAR(qRed(top), 41, 8);
            EXPECT_NEAR(qGreen(top), 199, 8);
            EXPECT_NEAR(qRed(bottom), 158, 8);
            EXPECT_NEAR(qGreen(bottom), 52, 8);
            int red = 0, blue = 0;
            for (int y = 0; y < painted.Shown.height(); ++y)
                for (int x = 0; x < painted.Shown.width(); ++x) {
                    const QRgb p = painted.Shown.pixel(x, y) | 0xFF000000u;
                    red += p == qRgb(255, 0, 0);
                    blue += p == qRgb(0, 0, 255);
                }
            EXPECT_GT(red, 10000);
            EXPECT_GT(blue, 1000);
        }

        // Every note is there: its bitmap in the work folder in place of its picture, and its
        // cache picture once the fill has ended.
        ASSERT_EQ(NoteList.size(), c.Notes);
        for (const QString& n : NoteList) {
            EXPECT_TRUE(n.endsWith(".bmp") && QFileInfo::exists(WorkFolder + n)) << n.toStdString();
            EXPECT_FALSE(QFileInfo::exists(WorkFolder + n.chopped(4) + ".jpg")) << n.toStdString();
        }
        board->FinishNoteCacheFill();
        ASSERT_EQ(CacheNoteList.size(), c.Notes);
        for (const QString& n : CacheNoteList)
            EXPECT_TRUE(QFileInfo::exists(CacheFolder + n)) << n.toStdString();
        // The last note shows its own picture.
        board->SetCurrNote(c.Notes);
        board->LoadCurrNote();
        EXPECT_EQ(board->CurrNote(), c.Notes);
        if (c.Tall) {
            EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
            EXPECT_EQ(Px(5, 700), qRgb(255, 255, 0));
        }
    }
}
