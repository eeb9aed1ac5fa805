#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/picture_cache.h"
#include "whiteboard/render/replay_graph.h"
#include "whiteboard/render/tests/varied_note.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace {

// Sets VANTORIX_REDRAW_THREADS for the life of the object.
class ThreadCount {
  public:
    explicit ThreadCount(int n) { qputenv("VANTORIX_REDRAW_THREADS", QByteArray::number(n)); }
    ~ThreadCount() { qunsetenv("VANTORIX_REDRAW_THREADS"); }
};

struct RedrawFixture : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        WorkFolder = dir.path() + "/";
        NoteList = QStringList{"1.bmp", "2.bmp"};
    }
    void TearDown() override {
        board.reset();
        NoteList.clear();
    }
    void MakeBoard(QSize size) {
        board = std::make_unique<TfrmCanvas>();
        board->resize(size);
        board->CreateMemBmp();
    }

    // The redraw done the plain way: the note picture, then every event replayed on its own,
    // slot by slot in list order, then the logo.
    QImage SerialReplay() {
        board->CreateMemBmp();
        TEventModel& m = board->Events();
        for (const auto& em : m.EMLists[0])
            if (em->NoteName == "1") {
                board->DrawBackground(board->MemBMP, *em);
                break;
            }
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : m.EMLists[slot])
                board->DrawObject(*em, board->MemBMP, 0);
        board->DrawLogo(board->MemBMP);
        return board->MemBMP.copy();
    }
    // Moves every third free stroke of slot 0 by (7, 5), recolours the next and widens the one
    // after, as edits rewrite their records.
    void EditFreeStrokes() {
        TEventModel& m = board->Events();
        int k = 0;
        for (const auto& em : m.EMLists[0]) {
            if (em->Kind != ekFree) continue;
            TEventDetail* ed = m.FindDetailOfMaster(em.get());
            if (!ed) continue;
            switch (k++ % 3) {
            case 0:
                ed->BoundRF.X += 7;
                ed->BoundRF.Y += 5;
                for (const auto& fp : m.FreePtsLists[0])
                    if (fp->EventID == ed->EventID) fp->mP = TMyPoint{fp->mP.X + 7, fp->mP.Y + 5};
                break;
            case 1:
                ed->PenColor ^= 0x00FF00;
                break;
            default:
                ed->PenWidth += 2;
                break;
            }
        }
    }

    QImage FullRedraw(int threads) {
        ThreadCount t(threads);
        board->CreateMemBmp();
        board->DrawBS();
        return board->MemBMP.copy();
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> board;
};

// Pixels that differ and the largest difference in any channel.
struct Difference {
    int pixels = 0;
    int largest = 0;
};
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q) continue;
            ++d.pixels;
            for (int shift = 0; shift < 32; shift += 8)
                d.largest = std::max(d.largest, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
        }
    return d;
}

} // namespace

TEST_F(RedrawFixture, FullRedrawGivesTheSerialReplayPixelForPixel) {
    struct Case {
        QSize bitmap; // the note bitmap; the note is drawn at 1024 x 768
        int threads;
    } cases[] = {
        {{1024, 768}, 1}, {{1024, 768}, 2}, {{1024, 768}, 16}, {{1331, 998}, 3}, {{1331, 998}, 16},
    };
    ConfigInfo.LogoFile = dir.path() + "/logo.png";
    ConfigInfo.LogoPos = 9;
    ConfigInfo.LogoTrans = 160;
    QImage logo(80, 40, QImage::Format_ARGB32);
    logo.fill(QColor(255, 200, 0, 180));
    ASSERT_TRUE(logo.save(ConfigInfo.LogoFile));
    for (const Case& c : cases) {
        MakeBoard(c.bitmap);
        vx::testing::TVariedNote(board->Events(), WorkFolder, 1024, 768).Build(150);
        const QImage expected = SerialReplay();
        const QImage got = FullRedraw(c.threads);
        ASSERT_EQ(got.size(), c.bitmap);
        const Difference d = Compare(expected, got);
        EXPECT_EQ(d.pixels, 0) << c.bitmap.width() << " threads " << c.threads << ": largest difference "
                               << d.largest;
        // The note really was drawn: the picture, strokes and figures changed most of it.
        const QImage blank = [&] {
            board->CreateMemBmp();
            return board->MemBMP.copy();
        }();
        EXPECT_GT(Compare(blank, got).pixels, c.bitmap.width() * c.bitmap.height() / 2);

        // Drawn again from the strokes kept since the last redraw, and after edits of some of
        // them (moved, recoloured, widened) and of the page size: still the serial replay.
        EXPECT_EQ(Compare(expected, FullRedraw(c.threads)).pixels, 0) << "again";
        EditFreeStrokes();
        EXPECT_EQ(Compare(SerialReplay(), FullRedraw(c.threads)).pixels, 0) << "edited";
        board->resize(c.bitmap * 2);
        EXPECT_EQ(Compare(SerialReplay(), FullRedraw(c.threads)).pixels, 0) << "zoomed";
        board->resize(c.bitmap);
        EXPECT_EQ(Compare(SerialReplay(), FullRedraw(c.threads)).pixels, 0) << "back";
    }
}

TEST_F(RedrawFixture, RedrawLeavesTheLiveStrokesAndEraserAlone) {
    MakeBoard({800, 600});
    vx::testing::TVariedNote note(board->Events(), WorkFolder, 800, 600);
    note.Build(40);
    // A stroke under way in slot 1 and an eraser press in slot 2, as the input drives the builders.
    board->FreePenDown(100, 100, 0x000000, 4, 1, ekFree);
    board->FreePenMove(120, 110, 1, ekFree);
    board->FreeEraserDown(7, 9, 2, ekFreeEraser);

    board->DrawBS();

    EXPECT_EQ(board->LastErasePt(), QPoint(7, 9));
    // The stroke goes on where it was, still on the note bitmap.
    for (int i = 1; i <= 30; ++i)
        board->FreePenMove(120 + 4 * i, 110, 1, ekFree);
    board->FreePenUp(240, 110, 4, 1, ekFree);
    EXPECT_EQ(board->MemBMP.pixel(200, 110), qRgb(0, 0, 0));
}

TEST_F(RedrawFixture, StrokeWithoutItsDownPointDrawsOnlyItsEndDot) {
    // Points of a stroke whose first point was lost, after a complete stroke of the same slot:
    // nothing of the earlier stroke's renderer may carry over into it.
    MakeBoard({400, 300});
    vx::testing::TVariedNote note(board->Events(), WorkFolder, 400, 300);
    note.Stroke(ekFree, 20, 40, 60, 3.0, 0.0, 0xFFFFFF, 6);
    TEventDetail* broken = note.Stroke(ekFree, 20, 200, 60, 3.0, 0.0, 0x0000FF, 6);
    TEventModel& m = board->Events();
    for (auto& fp : m.FreePtsLists[0])
        if (fp->EventID == broken->EventID && fp->MouseAction == mobDown) fp->MouseAction = mobMove;
    board->DrawBS();
    const QRgb blackboard = board->BackBmp.pixel(0, 0);
    EXPECT_EQ(board->MemBMP.pixel(100, 40), qRgb(255, 255, 255)); // the complete stroke
    EXPECT_EQ(board->MemBMP.pixel(100, 200), blackboard);         // no line for the broken one
    const QPoint end(20 + int(59 * 3.0), 200);
    EXPECT_EQ(board->MemBMP.pixel(end), qRgb(255, 0, 0)); // only its end dot
}

TEST_F(RedrawFixture, RewrittenPictureFilesAreReadAgain) {
    MakeBoard({400, 300});
    vx::testing::TVariedNote note(board->Events(), WorkFolder, 400, 300);
    QImage pic(400, 300, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    ASSERT_TRUE(pic.save(WorkFolder + "1.bmp", "BMP"));
    QImage inserted(50, 50, QImage::Format_RGB32);
    inserted.fill(Qt::green);
    ASSERT_TRUE(inserted.save(WorkFolder + "ins.png"));
    board->Events().StrDataList << "ins.png";
    note.Add(ekImage, QRect(100, 100, 50, 50), 0);
    board->Events().EMLists[0].Last()->StrData = 0;

    board->DrawBS();
    EXPECT_EQ(board->MemBMP.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(board->MemBMP.pixel(125, 125), qRgb(0, 255, 0));
    // Same names and sizes, new contents, within the same second.
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(WorkFolder + "1.bmp", "BMP"));
    inserted.fill(Qt::yellow);
    ASSERT_TRUE(inserted.save(WorkFolder + "ins.png"));
    board->DrawBS();
    EXPECT_EQ(board->MemBMP.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(board->MemBMP.pixel(125, 125), qRgb(255, 255, 0));
    // A picture that is gone is no longer drawn from memory.
    ASSERT_TRUE(QFile::remove(WorkFolder + "ins.png"));
    board->CreateMemBmp();
    board->DrawBS();
    EXPECT_EQ(board->MemBMP.pixel(125, 125), qRgb(255, 0, 0));
}

TEST(PictureCache, DecodesOnceUntilTheFileChangesAndKeepsToItsBudget) {
    vx::testing::TestApp();
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.png", b = dir.path() + "/b.png";
    QImage img(100, 100, QImage::Format_RGB32); // 40 000 bytes decoded
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(a));
    ASSERT_TRUE(img.save(b));
    TPictureCache cache(60000);
    EXPECT_EQ(cache.Get(a).pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cache.Get(a).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(cache.Decodes(), 1);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(a));
    EXPECT_EQ(cache.Get(a).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(cache.Decodes(), 2);
    // A second picture does not fit beside the first: the older one goes.
    EXPECT_FALSE(cache.Get(b).isNull());
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_LE(cache.Bytes(), 60000);
    EXPECT_FALSE(cache.Get(a).isNull());
    EXPECT_EQ(cache.Decodes(), 4);
    // Missing and unreadable files give null pictures.
    EXPECT_TRUE(cache.Get(dir.path() + "/none.png").isNull());
    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_TRUE(cache.Get(junk.fileName()).isNull());
}

TEST(PictureCache, PrefetchDecodesTheMissingPicturesOnceEach) {
    vx::testing::TestApp();
    QTemporaryDir dir;
    std::vector<QString> paths;
    for (int i = 0; i < 4; ++i) {
        QImage img(60 + i, 40, QImage::Format_RGB32);
        img.fill(QColor(40 * i, 200, 10));
        paths.push_back(dir.path() + QString("/p%1.png").arg(i));
        ASSERT_TRUE(img.save(paths.back()));
    }
    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    TPictureCache cache;
    EXPECT_FALSE(cache.Get(paths[0]).isNull()); // kept already
    std::vector<QString> asked = paths;
    asked.push_back(paths[2]);                 // asked twice
    asked.push_back(dir.path() + "/none.png"); // missing
    asked.push_back(junk.fileName());          // unreadable
    cache.Prefetch(asked);
    EXPECT_EQ(cache.Decodes(), 1 + 3 + 1); // the three new ones and the unreadable one, once each
    EXPECT_EQ(cache.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const QImage pic = cache.Get(paths[size_t(i)]);
        EXPECT_EQ(pic.width(), 60 + i);
        EXPECT_EQ(pic.pixel(3, 3), qRgb(40 * i, 200, 10));
    }
    EXPECT_EQ(cache.Decodes(), 5); // all taken from the cache
    // A rewritten file is decoded again.
    QImage img(70, 40, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(paths[1]));
    cache.Prefetch({paths[1], paths[3]});
    EXPECT_EQ(cache.Get(paths[1]).pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(cache.Decodes(), 6);
}

TEST(ReplayGraph, PiecesWaitExactlyForEarlierOverlappingOnes) {
    const QRect page(0, 0, 1000, 600);
    struct Case {
        std::vector<QRect> regions;
        std::vector<std::pair<int, int>> mustOrder; // (earlier, later): later waits, directly or not
        std::vector<int> free;                      // pieces that wait for nothing
    } cases[] = {
        // Disjoint and far apart: nothing waits.
        {{{0, 0, 100, 100}, {500, 0, 100, 100}, {0, 400, 100, 100}}, {}, {0, 1, 2}},
        // A chain of overlaps, and one piece clear of it.
        {{{0, 0, 200, 200}, {150, 150, 200, 200}, {300, 300, 200, 200}, {800, 0, 100, 100}},
         {{0, 1}, {1, 2}},
         {0, 3}},
        // A big piece holds up everything after it that it covers.
        {{{10, 10, 50, 50}, {0, 0, 1000, 600}, {900, 500, 50, 50}}, {{0, 1}, {1, 2}}, {0}},
        // Regions partly or wholly off the page still order by their part on it; empty ones never wait.
        {{{-50, -50, 100, 100}, {-10, -10, 30, 30}, {2000, 2000, 10, 10}, {0, 0, 0, 0}}, {{0, 1}}, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        const TReplayGraph g = BuildReplayGraph(c.regions, page);
        ASSERT_EQ(g.Count(), int(c.regions.size()));
        // Reachability over the successor lists.
        auto reaches = [&](int from, int to) {
            std::vector<int> stack{from};
            std::vector<bool> seen(size_t(g.Count()));
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                if (p == to) return true;
                for (int k = g.First[size_t(p)]; k < g.First[size_t(p) + 1]; ++k)
                    if (!seen[size_t(g.Next[size_t(k)])]) {
                        seen[size_t(g.Next[size_t(k)])] = true;
                        stack.push_back(g.Next[size_t(k)]);
                    }
            }
            return false;
        };
        for (const auto& [a, b] : c.mustOrder)
            EXPECT_TRUE(reaches(a, b)) << a << " -> " << b;
        for (int f : c.free)
            EXPECT_EQ(g.Waits[size_t(f)], 0) << f;
        for (int i = 0; i < g.Count(); ++i)
            for (int k = g.First[size_t(i)]; k < g.First[size_t(i) + 1]; ++k)
                EXPECT_GT(g.Next[size_t(k)], i); // only later pieces wait for earlier ones
    }
}

TEST(ReplayGraph, PoolRunsEveryPieceOnceAfterThoseItOverlaps) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pos(0, 900), size(5, 120);
    std::vector<QRect> regions;
    for (int i = 0; i < 400; ++i)
        regions.emplace_back(pos(rng), pos(rng) / 2, size(rng), size(rng));
    const TReplayGraph g = BuildReplayGraph(regions, QRect(0, 0, 1000, 500));
    for (int threads : {1, 4, 16}) {
        TReplayPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (int round = 0; round < 3; ++round) { // the pool serves one graph after another
            std::atomic<int> clock{0};
            std::vector<int> started(regions.size(), -1), finished(regions.size(), -1);
            std::vector<std::atomic<int>> runs(regions.size());
            pool.Run(g, [&](int i) {
                started[size_t(i)] = clock++;
                ++runs[size_t(i)];
                finished[size_t(i)] = clock++;
            });
            for (size_t i = 0; i < regions.size(); ++i) {
                ASSERT_EQ(runs[i].load(), 1) << i;
                for (size_t j = 0; j < i; ++j) {
                    if (regions[i].intersects(regions[j])) {
                        ASSERT_LT(finished[j], started[i]) << j << " before " << i << ", threads " << threads;
                    }
                }
            }
        }
    }
}

TEST(ReplayGraph, AFailingPieceIsReportedAfterTheOthersRan) {
    const std::vector<QRect> regions{{0, 0, 10, 10}, {5, 5, 10, 10}, {100, 100, 10, 10}, {6, 6, 2, 2}};
    const TReplayGraph g = BuildReplayGraph(regions, QRect(0, 0, 200, 200));
    TReplayPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(g,
                          [&](int i) {
                              ++ran;
                              if (i == 1) throw std::runtime_error("piece failed");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
    // The pool is usable afterwards.
    ran = 0;
    pool.Run(g, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 4);
}
