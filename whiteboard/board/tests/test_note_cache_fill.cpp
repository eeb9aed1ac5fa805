// The note cache after an open is filled on worker threads: the first note is on the board and
// can be drawn on before the fill ends, a note not filled yet is replayed when it is shown, and
// a save, a second open or closing the board while the fill runs stops it cleanly.
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/board/tests/plain_strokes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace notes_test;

namespace {

struct FillTest : Fixture {
    // A new project of Notes notes with Strokes free-pen strokes each (written straight into the
    // lists, as an opened project holds them), saved as Name.
    QString MakeProject(const QString& Name, int Notes, int Strokes, uint32_t Seed) {
        board->mnuNewClick();
        for (int n = 1; n < Notes; ++n)
            board->LoadNote(1);
        vx::testing::AddPlainStrokes(M(), NoteList, Strokes, 30, board->MemBMP.size(),
                                     QRect(QPoint(40, 40), QPoint(900, 700)), Seed);
        const QString file = dir.path() + "/" + Name;
        EXPECT_TRUE(board->SaveDoc(file, 0));
        return file;
    }
    int CachesPresent() {
        int n = 0;
        for (const QString& c : CacheNoteList)
            n += QFileInfo::exists(CacheFolder + c);
        return n;
    }
    // Lets the window thread take the fill's pictures until every note has its cache picture.
    void WaitForTheFill() {
        QElapsedTimer t;
        t.start();
        while ((board->NoteCacheFilling() || CachesPresent() < CacheNoteList.size()) && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(board->NoteCacheFilling());
        EXPECT_EQ(CachesPresent(), CacheNoteList.size());
        // The fill's last pictures reach the window thread through its queue after the workers
        // have ended (a cache picture the board made itself meanwhile may already count above).
        auto fillFiles = [] {
            return QDir(CacheFolder).entryList({QStringLiteral(".fill-*")}, QDir::Files | QDir::Hidden);
        };
        t.restart();
        while (!fillFiles().isEmpty() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Nothing but the cache pictures stays behind.
        QStringList files = QDir(CacheFolder).entryList(QDir::Files | QDir::Hidden);
        QStringList expected = CacheNoteList;
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected);
    }
    static QImage Rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }
    QTemporaryDir dir;
};

TEST_F(FillTest, FirstNoteIsOnTheBoardAndDrawableBeforeTheFillEnds) {
    constexpr int kNotes = 16;
    const QString file = MakeProject("large.qwp", kNotes, 150, 5);
    board->mnuNewClick();

    ASSERT_TRUE(board->LoadDoc(file));
    ASSERT_EQ(NoteList.size(), kNotes);
    // The open came back before the other notes' cache pictures were there.
    EXPECT_LT(CachesPresent(), kNotes);
    EXPECT_EQ(board->CurrNote(), 1);
    const QImage opened = board->MemBMP.copy();

    // The first note takes a stroke at once.
    const int before = Drawn(0);
    Stroke({{300, 740}, {400, 740}, {500, 740}});
    EXPECT_EQ(Drawn(0), before + 1);
    EXPECT_EQ(Px(400, 740), qRgb(255, 0, 0));

    // Straight to the last note: its strokes are shown, filled or not.
    board->MemBmpToCache(board->CurrNote());
    board->SetCurrNote(kNotes);
    board->LoadCurrNote();
    const QImage last = Rgb(board->MemBMP);

    WaitForTheFill();
    // The note left keeps the picture the board stored when leaving it, with the new stroke.
    EXPECT_EQ(QImage(CacheFolder + CacheNoteList[0]).pixel(400, 740) | 0xFF000000u, qRgb(255, 0, 0));
    // The worker's pictures are the board's replay pixel for pixel.
    EXPECT_EQ(Rgb(QImage(CacheFolder + CacheNoteList[kNotes - 1])), last);
    board->RebuildNoteCache(false);
    EXPECT_EQ(Rgb(QImage(CacheFolder + CacheNoteList[kNotes - 1])), last);
    QImage first = Rgb(QImage(CacheFolder + CacheNoteList[0]));
    EXPECT_NE(first, Rgb(opened)); // the new stroke
    EXPECT_NE(last, Rgb(opened));
}

TEST_F(FillTest, SaveWhileTheFillRunsKeepsTheProjectAndTheFillEnds) {
    const QString file = MakeProject("a.qwp", 12, 150, 6);
    const int masters = M().EMLists[0].Count(), points = M().FreePtsLists[0].Count();
    board->mnuNewClick();
    ASSERT_TRUE(board->LoadDoc(file));
    const QString copy = dir.path() + "/copy.qwp";
    ASSERT_TRUE(board->SaveDoc(copy, 0));
    WaitForTheFill();

    ASSERT_TRUE(board->LoadDoc(copy));
    EXPECT_EQ(M().EMLists[0].Count(), masters);
    EXPECT_EQ(M().FreePtsLists[0].Count(), points);
    WaitForTheFill();
}

TEST_F(FillTest, SecondOpenOrClosingWhileTheFillRunsStopsIt) {
    const QString small = MakeProject("small.qwp", 3, 20, 7);
    const QStringList smallNotes = NoteList;
    const QString large = MakeProject("large.qwp", 14, 150, 8);
    board->mnuNewClick();

    ASSERT_TRUE(board->LoadDoc(large));
    ASSERT_TRUE(board->LoadDoc(small));
    EXPECT_EQ(NoteList, smallNotes);
    WaitForTheFill();
    EXPECT_EQ(CacheNoteList, smallNotes);

    // A new document and closing the board stop the fill too.
    ASSERT_TRUE(board->LoadDoc(large));
    board->mnuNewClick();
    EXPECT_FALSE(board->NoteCacheFilling());
    EXPECT_EQ(NoteList.size(), 1);
    ASSERT_TRUE(board->LoadDoc(large));
    board.reset();
    board = std::make_unique<TfrmCanvas>();
}

} // namespace
