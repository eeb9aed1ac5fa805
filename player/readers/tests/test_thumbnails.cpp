// Note thumbnails: every event kind of a format 4.3 note and every object kind of a 4.1 note
// drawn onto the note's picture, the builder thread with its cache list and fallbacks, and
// stopping a running build before another lesson opens.
#include "player/readers/lesson43.h"
#include "player/readers/thumbnails.h"
#include "player/readers/thumbnails41.h"
#include "player/readers/thumbnails43.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_thumbnails";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// Runs the window thread's event loop until Done holds or two seconds pass.
template <class F> bool PumpUntil(F&& Done, int Ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > Ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Reddish(QRgb c) {
    return qRed(c) > 150 && qGreen(c) < 150 && qRed(c) - qGreen(c) > 60;
}
bool Greenish(QRgb c) {
    return qGreen(c) > 100 && qRed(c) < 100 && qBlue(c) < 100;
}
bool Blueish(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
}

// Pixels of Area that are far from white.
int Painted(const QImage& Img, const QRect& Area) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb c = Img.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < 3 * 255 - 90) ++n;
        }
    return n;
}
// The same for the 100 x 100 cell (Col, Row).
int Painted(const QImage& Img, int Col, int Row) {
    return Painted(Img, QRect(Col * 100, Row * 100, 100, 100));
}

void WriteNote(const QString& File, int W = 400, int H = 400) {
    QImage note(W, H, QImage::Format_RGB32);
    note.fill(Qt::white);
    ASSERT_TRUE(note.save(File, "JPEG", 95));
}

// A format 4.3 lesson in a temporary work folder, its notes 400 x 400 pictures.
struct Lesson43 {
    QTemporaryDir work, cache;
    TLesson43 L;
    Lesson43() {
        App();
        L.WorkFolder = work.path() + "/";
    }
    QString CacheFolder() const { return cache.path() + "/"; }
    void Notes(int Count) {
        for (int i = 1; i <= Count; ++i) {
            const QString name = QString("N%1.jpg").arg(i);
            L.NoteList << name;
            WriteNote(L.WorkFolder + name);
        }
    }
    TEventMaster& Master(TEventKind Kind, uint16_t Id, const char* Note = "N1", int Slot = 0,
                         uint16_t StrData = 0xFFFF) {
        TEventMaster em;
        em.Kind = Kind;
        em.EventID = Id;
        em.TouchIndex = uint8_t(Slot);
        em.MediaPos = 1.0f;
        em.StrData = StrData;
        em.NoteName = Note;
        return *L.Events.EMLists[Slot].Add(em);
    }
    // An object filling 60 x 60 pixels of its 100 x 100 cell.
    TEventDetail& Detail(uint16_t Id, int Col, int Row, int Slot = 0, uint32_t Color = 0x0000FF) {
        TEventDetail ed;
        ed.EventID = Id;
        const int x = Col * 100 + 20, y = Row * 100 + 20;
        ed.OriginRF = ed.BoundRF = TMyRect{x, y, 60, 60};
        ed.osP = ed.msP = TMyPoint{x, y + 30};
        ed.oeP = ed.meP = TMyPoint{x + 60, y + 30};
        ed.PenColor = int32_t(Color);
        ed.PenWidth = 4;
        ed.Transparent = 255;
        ed.NoteWidth = 400;
        ed.NoteHeight = 400;
        return *L.Events.EDLists[Slot].Add(ed);
    }
    // A stroke across its cell: down, moves, up.
    void Stroke(uint16_t Id, int Col, int Row, int Slot = 0, float Press = 6.0f) {
        const int x = Col * 100 + 20, y = Row * 100 + 20;
        for (int i = 0; i <= 6; ++i) {
            TFreePenPoints p;
            p.EventID = Id;
            p.MouseAction = i == 0 ? mobDown : i == 6 ? mobUp : mobMove;
            p.oP = p.mP = TMyPoint{x + i * 10, y + i * 10};
            p.Press = Press;
            L.Events.FreePtsLists[Slot].Add(p);
        }
    }
    TThumbnailJob Job() {
        TThumbnailJob job;
        job.WorkFolder = L.WorkFolder;
        job.CacheFolder = CacheFolder();
        job.NoteList = L.NoteList;
        job.SelectNoteAtEnd = true;
        const TLesson43* lesson = &L;
        job.DrawNote = [lesson](QImage& Bmp, int Index, const std::atomic<bool>& Stop) {
            DrawNoteThumbnail43(Bmp, Index, *lesson, Stop);
        };
        return job;
    }
};

// Records what the window thread is asked to do, checking it is the window thread.
struct Sink : TThumbnailSink {
    QStringList* Cache = nullptr;
    QStringList Added; // the cache list's last name at each AddLastThumbnail
    int Fills = 0, Selects = 0;
    bool OffThread = false;
    void Check() { OffThread |= QThread::currentThread() != QCoreApplication::instance()->thread(); }
    void AddLastThumbnail() override {
        Check();
        Added << (Cache && !Cache->isEmpty() ? Cache->last() : QString());
    }
    void FillNotesFromCache() override {
        Check();
        ++Fills;
    }
    void SetNoteIndex() override {
        Check();
        ++Selects;
    }
};

} // namespace

// Every drawable kind of a note, one per cell of the picture, each in its final state.
TEST(Thumbnails43, EveryEventKindLeavesItsPaintOnTheNote) {
    Lesson43 t;
    t.Notes(2);
    QImage green(30, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(t.L.WorkFolder + "pic.png"));
    t.L.Events.StrDataList << "pic.png";
    struct Case {
        TEventKind Kind;
        int Col, Row;
        int Slot;
        uint8_t Alpha;
        bool Tablet;
    };
    const Case cases[] = {
        {ekImage, 0, 0, 0, 255, false},   {ekFree, 1, 0, 0, 255, false},
        {ekFree, 2, 0, 0, 127, false},    {ekBrush, 3, 0, 0, 255, true},
        {ekBrush, 0, 1, 2, 255, false},   {ekLine, 1, 1, 0, 255, false},
        {ekRect, 2, 1, 3, 255, false},    {ekFillRect, 3, 1, 0, 255, false},
        {ekEllipse, 0, 2, 0, 255, false}, {ekFillEllipse, 1, 2, 0, 255, false},
        {ekBArrow, 2, 2, 0, 255, false},  {ekEArrow, 3, 2, 0, 255, false},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        t.Master(c.Kind, id, "N1", c.Slot, c.Kind == ekImage ? 0 : 0xFFFF);
        TEventDetail& ed = t.Detail(id, c.Col, c.Row, c.Slot);
        ed.Transparent = c.Alpha;
        ed.isTablet = c.Tablet;
        if (c.Kind == ekFree || c.Kind == ekBrush) t.Stroke(id, c.Col, c.Row, c.Slot);
        ++id;
    }
    // Row 3: a deleted object, one of the other note, and a master without a detail.
    t.Master(ekFillRect, id, "N1");
    t.Detail(id++, 0, 3).Deleted = true;
    t.Master(ekFillRect, id, "N2");
    t.Detail(id++, 1, 3);
    t.Master(ekFillRect, 999, "N1");

    QImage note(400, 400, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    const std::atomic<bool> go{false};
    DrawNoteThumbnail43(note, 0, t.L, go);
    for (const Case& c : cases)
        EXPECT_GT(Painted(note, c.Col, c.Row), 40)
            << "kind " << int(c.Kind) << " in cell " << c.Col << "," << c.Row;
    EXPECT_TRUE(Greenish(note.pixel(50, 50)));
    EXPECT_TRUE(Reddish(note.pixel(350, 150))); // the filled rectangle's middle
    EXPECT_EQ(Painted(note, 0, 3), 0);
    EXPECT_EQ(Painted(note, 1, 3), 0);
    // The arrow with heads at both ends has a wing at its start; the other has none there.
    EXPECT_GT(Painted(note, QRect(226, 236, 12, 8)), 10);
    EXPECT_EQ(Painted(note, QRect(326, 236, 12, 8)), 0);
    // The highlighter is see-through: light red, not full red.
    int light = 0;
    for (int x = 220; x < 280; ++x) {
        const QRgb c = note.pixel(x, x - 200);
        if (qRed(c) > 200 && qGreen(c) > 90 && qGreen(c) < 170) ++light;
    }
    EXPECT_GT(light, 20);

    // The other note shows only its own object.
    QImage second(400, 400, QImage::Format_ARGB32_Premultiplied);
    second.fill(Qt::white);
    DrawNoteThumbnail43(second, 1, t.L, go);
    EXPECT_GT(Painted(second, 1, 3), 1000);
    EXPECT_EQ(Painted(second, 3, 1), 0);
}

TEST(Thumbnails43, TurnedObjectsAndPartialErasuresInTheirFinalState) {
    Lesson43 t;
    t.Notes(1);
    // An earlier blue object under a red one that an eraser cut through.
    t.Master(ekFillRect, 1);
    t.Detail(1, 1, 1, 0, 0xFF0000);
    t.Master(ekFillRect, 2);
    t.Detail(2, 1, 1);
    TEventDetailSub es;
    es.EventID = 2;
    es.EraseID = 3;
    es.BoundRF = TMyRect{120, 120, 60, 60};
    es.Size = 10;
    t.L.Events.EDSubLists[0].Add(es);
    for (int i = 0; i <= 6; ++i) {
        TErasePoints p;
        p.EventID = 3;
        p.MouseAction = i == 0 ? mobDown : i == 6 ? mobUp : mobMove;
        p.oP = TMyPoint{150, 110 + i * 15};
        t.L.Events.ErasePtsLists[0].Add(p);
    }
    // A thin bar turned by 90 degrees about its centre (250, 250).
    t.Master(ekFillRect, 4);
    TEventDetail& bar = t.Detail(4, 2, 2);
    bar.OriginRF = bar.BoundRF = TMyRect{210, 245, 80, 10};
    bar.Angle = 90.0f;

    QImage note(400, 400, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    const std::atomic<bool> go{false};
    DrawNoteThumbnail43(note, 0, t.L, go);
    EXPECT_TRUE(Reddish(note.pixel(130, 150)));
    EXPECT_TRUE(Blueish(note.pixel(150, 150))) << "the erased cut shows the earlier object";
    EXPECT_TRUE(Reddish(note.pixel(250, 220)));
    EXPECT_EQ(note.pixel(220, 250), kWhite);
}

// The builder on its own thread: one cache picture and one list entry per note, in order.
TEST(NoteThumbnails, BuildsEveryNoteIntoTheCacheAndListsItOnTheWindowThread) {
    Lesson43 t;
    t.Notes(3);
    t.Master(ekFillRect, 1, "N2");
    t.Detail(1, 1, 1);
    // A picture whose file is missing is skipped; the note keeps the events after it.
    t.L.Events.StrDataList << "gone.png";
    t.Master(ekImage, 2, "N3", 0, 0);
    t.Detail(2, 0, 0);
    t.Master(ekFillRect, 3, "N3");
    t.Detail(3, 2, 2);

    Sink sink;
    sink.Cache = &t.L.CacheNoteList;
    QObject window;
    TDrawNoteList builder(&window, &sink);
    ASSERT_TRUE(builder.StartNoteThumbnails(t.Job(), t.L.CacheNoteList));
    EXPECT_FALSE(builder.StartNoteThumbnails(t.Job(), t.L.CacheNoteList)) << "a second start is refused";
    ASSERT_TRUE(PumpUntil([&] { return !builder.ThumbnailsBusy(); }));
    EXPECT_FALSE(sink.OffThread);
    EXPECT_EQ(t.L.CacheNoteList, (QStringList{"N1.jpg", "N2.jpg", "N3.jpg"}));
    EXPECT_EQ(sink.Added, t.L.CacheNoteList);
    EXPECT_EQ(sink.Selects, 1);
    const QImage n2(t.CacheFolder() + "N2.jpg");
    ASSERT_FALSE(n2.isNull());
    EXPECT_TRUE(Reddish(n2.pixel(150, 150)));
    EXPECT_EQ(Painted(n2, 2, 2), 0);
    const QImage n3(t.CacheFolder() + "N3.jpg");
    EXPECT_TRUE(Reddish(n3.pixel(250, 250)));
    EXPECT_EQ(Painted(n3, 0, 0), 0);

    // With the cache list filled, a new start only shows the list from it.
    QFile::remove(t.CacheFolder() + "N1.jpg");
    ASSERT_TRUE(builder.StartNoteThumbnails(t.Job(), t.L.CacheNoteList));
    ASSERT_TRUE(PumpUntil([&] { return !builder.ThumbnailsBusy(); }));
    EXPECT_EQ(sink.Fills, 1);
    EXPECT_EQ(sink.Added.size(), 3);
    EXPECT_FALSE(QFile::exists(t.CacheFolder() + "N1.jpg")) << "nothing drawn again";
}

TEST(NoteThumbnails, UnsavablePictureFallsBackToThePlainNoteAndUnreadableOneEndsTheBuild) {
    Lesson43 t;
    t.Notes(1);
    // A picture wider than a JPEG file can hold: it loads and draws, but cannot be saved as one.
    QImage wide(70000, 2, QImage::Format_RGB32);
    wide.fill(Qt::yellow);
    ASSERT_TRUE(wide.save(t.L.WorkFolder + "N2.jpg", "PNG"));
    t.L.NoteList << "N2.jpg"
                 << "N3.jpg"; // N3's picture is missing
    WriteNote(t.L.WorkFolder + "N4.jpg");
    t.L.NoteList << "N4.jpg";

    Sink sink;
    sink.Cache = &t.L.CacheNoteList;
    QObject window;
    TDrawNoteList builder(&window, &sink);
    ASSERT_TRUE(builder.StartNoteThumbnails(t.Job(), t.L.CacheNoteList));
    ASSERT_TRUE(PumpUntil([&] { return !builder.ThumbnailsBusy(); }));
    EXPECT_EQ(t.L.CacheNoteList, (QStringList{"N1.jpg", "N2.jpg"}));
    EXPECT_EQ(sink.Added.size(), 2);
    QFile plain(t.L.WorkFolder + "N2.jpg"), cached(t.CacheFolder() + "N2.jpg");
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), plain.readAll());
    EXPECT_FALSE(QFile::exists(t.CacheFolder() + "N4.jpg"));
}

// The older formats run through the same builder: objects of the second note land on its
// cached picture, and no note is selected at the end.
TEST(NoteThumbnails, OlderFormatBuildDrawsItsObjectsAndSelectsNothing) {
    Lesson43 t; // only its folders and note pictures
    t.Notes(2);
    TThumbnailSource41 src;
    src.WorkFolder = t.L.WorkFolder;
    TDrawInfo obj;
    obj.Kind = ntFillRect;
    obj.EventID = 1;
    obj.NoteIndex = 2;
    obj.NoteWidth = obj.NoteHeight = 400;
    obj.BoundRF = TRectF{100, 100, 100, 100};
    obj.PenColor = 0x0000FF;
    src.DrawObjList.push_back(obj);
    TThumbnailJob job = t.Job();
    job.SelectNoteAtEnd = false;
    job.DrawNote = [&src](QImage& Bmp, int Index, const std::atomic<bool>& Stop) {
        DrawNoteThumbnail41(Bmp, Index, src, Stop);
    };
    Sink sink;
    sink.Cache = &t.L.CacheNoteList;
    QObject window;
    TDrawNoteList builder(&window, &sink);
    ASSERT_TRUE(builder.StartNoteThumbnails(job, t.L.CacheNoteList));
    ASSERT_TRUE(PumpUntil([&] { return !builder.ThumbnailsBusy(); }));
    EXPECT_EQ(sink.Added, (QStringList{"N1.jpg", "N2.jpg"}));
    EXPECT_EQ(sink.Selects, 0);
    EXPECT_EQ(Painted(QImage(t.CacheFolder() + "N1.jpg"), 1, 1), 0);
    EXPECT_TRUE(Reddish(QImage(t.CacheFolder() + "N2.jpg").pixel(150, 150)));
}

// Opening another lesson while a build runs: the build is stopped and joined first, whether the
// thread is drawing or waiting for the window thread, and no late entry reaches the list.
TEST(NoteThumbnails, StopJoinsARunningBuildBeforeTheNextLesson) {
    Lesson43 first;
    first.Notes(30);
    for (int n = 1; n <= 30; ++n) {
        const QByteArray note = QString("N%1").arg(n).toLatin1();
        for (int k = 0; k < 12; ++k) {
            const uint16_t id = uint16_t(n * 100 + k);
            first.Master(ekFree, id, note.constData());
            first.Detail(id, k % 4, k / 4);
            first.Stroke(id, k % 4, k / 4);
        }
    }
    Sink sink;
    sink.Cache = &first.L.CacheNoteList;
    QObject window;
    TDrawNoteList builder(&window, &sink);
    ASSERT_TRUE(builder.StartNoteThumbnails(first.Job(), first.L.CacheNoteList));
    ASSERT_TRUE(PumpUntil([&] { return !sink.Added.isEmpty(); }));
    // Stop without running the window thread's queue: the builder may be waiting on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    builder.Stop();
    EXPECT_FALSE(builder.ThumbnailsBusy());
    const qsizetype built = first.L.CacheNoteList.size();
    EXPECT_LT(built, 30);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(sink.Added.size(), built);
    EXPECT_EQ(first.L.CacheNoteList.size(), built) << "nothing appended after the stop";

    // The next lesson builds completely with the same builder.
    Lesson43 second;
    second.Notes(2);
    sink.Cache = &second.L.CacheNoteList;
    const qsizetype before = sink.Added.size();
    ASSERT_TRUE(builder.StartNoteThumbnails(second.Job(), second.L.CacheNoteList));
    ASSERT_TRUE(PumpUntil([&] { return !builder.ThumbnailsBusy(); }));
    EXPECT_EQ(second.L.CacheNoteList, (QStringList{"N1.jpg", "N2.jpg"}));
    EXPECT_EQ(sink.Added.mid(before), second.L.CacheNoteList);
    EXPECT_EQ(first.L.CacheNoteList.size(), built);
}

// A builder destroyed with its window while a build runs leaves no thread behind.
TEST(NoteThumbnails, DestroyingTheBuilderStopsItsBuild) {
    Lesson43 t;
    t.Notes(20);
    Sink sink;
    {
        QObject window;
        TDrawNoteList builder(&window, &sink);
        ASSERT_TRUE(builder.StartNoteThumbnails(t.Job(), t.L.CacheNoteList));
    }
    EXPECT_LT(t.L.CacheNoteList.size(), 20);
}

TEST(NoteThumbnails, ListPicturesSizesAndCaptions) {
    App();
    EXPECT_EQ(ThumbnailSize(0, 325), QSize(251, 188));
    EXPECT_EQ(ThumbnailSize(1, 900), QSize(160, 120));
    EXPECT_TRUE(ThumbnailSize(2, 325).isEmpty());
    QTemporaryDir dir;
    QImage note(400, 300, QImage::Format_RGB32);
    note.fill(Qt::red);
    ASSERT_TRUE(note.save(dir.path() + "/n.jpg", "JPEG"));
    const QImage item = ThumbnailItemImage(dir.path() + "/n.jpg", QSize(160, 120));
    EXPECT_EQ(item.size(), QSize(160, 120));
    EXPECT_EQ(item.pixel(0, 60), 0xFF000000);
    EXPECT_EQ(item.pixel(159, 119), 0xFF000000);
    EXPECT_TRUE(Reddish(item.pixel(80, 60)));
    EXPECT_EQ(ThumbnailCaption("00:01:05", 3, 12), "00:01:05 3 / 12");
}
