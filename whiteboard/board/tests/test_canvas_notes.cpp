// Notes and paper backgrounds on the real board: new documents and notes, switching, the cache,
// pictures as papers and as objects, the note kind rule, the page number.
#include "whiteboard/board/tests/notes_fixture.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/ezrgnbtn.h"
#include "whiteboard/widgets/float_main.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

using namespace notes_test;

namespace {
using NotesTest = Fixture;

bool Near(QRgb a, QRgb b, int tol = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}
} // namespace

TEST_F(NotesTest, NewProjectHasOnePlainNote) {
    ASSERT_EQ(NoteList.size(), 1);
    EXPECT_TRUE(QRegularExpression("^w_\\d{15}\\.bmp$").match(NoteList[0]).hasMatch())
        << NoteList[0].toStdString();
    EXPECT_EQ(board->CurrNote(), 1);
    for (TPngImageButton* b : {board->btnPrev, board->btnNext, board->btnPrevLR, board->btnNextLR})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(DocState.Kind, 0);
    EXPECT_FALSE(DocState.Modified);
    EXPECT_TRUE(DocState.FileName.isEmpty());
    // The work folders lie in this process's private temporary folder.
    EXPECT_TRUE(WorkFolder.startsWith(RuntimeFolder())) << WorkFolder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(WorkFolder + NoteList[0]));
    ASSERT_EQ(M().EMLists[0].Count(), 1);
    EXPECT_EQ(M().EMLists[0][0]->Kind, ekNoteChange);
    EXPECT_EQ(M().EMLists[0][0]->NoteName, NoteNameOf(NoteList[0]));
    EXPECT_EQ(Px(500, 400), qRgb(255, 255, 255)); // note colour 15: white
}

TEST_F(NotesTest, NewNotesGoRightAfterTheCurrentOne) {
    board->LoadNote(6);
    board->LoadNote(3);
    board->LoadNote(4);
    ASSERT_EQ(NoteList.size(), 4);
    EXPECT_EQ(board->CurrNote(), 4);
    EXPECT_EQ(NoteChanges(), 4);
    EXPECT_TRUE(QRegularExpression("^\\d").match(NoteList[1]).hasMatch());
    EXPECT_EQ(Px(500, 400), PaperColour("EnglishNote.gif"));

    board->btnPrevMouseUp();
    board->btnPrevMouseUp();
    ASSERT_EQ(board->CurrNote(), 2);
    EXPECT_EQ(Px(500, 400), PaperColour("GraphNote.gif")); // shown from the cache
    const QString music = NoteList[2];
    board->LoadNote(2); // on note 2 of 4: becomes note 3
    ASSERT_EQ(NoteList.size(), 5);
    EXPECT_EQ(board->CurrNote(), 3);
    EXPECT_TRUE(NoteList[2].startsWith("d_"));
    EXPECT_EQ(NoteList[3], music);
    EXPECT_EQ(CacheNoteList.size(), 5);
    EXPECT_EQ(Px(500, 400), PaperColour("BlackBoard.gif"));

    board->btnNextMouseUp();
    board->btnNextMouseUp();
    ASSERT_EQ(board->CurrNote(), 5);
    board->LoadNote(1); // on the last note: appended
    EXPECT_EQ(NoteList.size(), 6);
    EXPECT_EQ(board->CurrNote(), 6);
    EXPECT_TRUE(NoteList[5].startsWith("w_"));
    // Every note made and every switch recorded one note change, for the note then current.
    EXPECT_EQ(NoteChanges(), 1 + 3 + 2 + 1 + 2 + 1);
    EXPECT_EQ(M().EMLists[0].Last()->NoteName, NoteNameOf(NoteList[5]));
    // All names differ although they were made within a few milliseconds.
    EXPECT_EQ(QSet<QString>(NoteList.begin(), NoteList.end()).size(), 6);
}

TEST_F(NotesTest, NextOnTheLastAndPreviousOnTheFirstDoNothing) {
    // The round floating bar's page buttons follow the board's.
    auto* bar = qobject_cast<TfrmFloatMain*>(frmFloatMain());
    ASSERT_NE(bar, nullptr);
    TEzRgnBtn* prev = bar->btnPrev;
    TEzRgnBtn* next = bar->btnNext;
    board->LoadNote(1);
    const int events = M().EMLists[0].Count();
    board->btnNextMouseUp(); // on 2 of 2
    EXPECT_EQ(board->CurrNote(), 2);
    EXPECT_FALSE(board->btnNext->isEnabled());
    EXPECT_TRUE(board->btnPrev->isEnabled());
    EXPECT_FALSE(next->Enabled());
    EXPECT_TRUE(prev->Enabled());
    board->btnPrevMouseUp();
    board->btnPrevMouseUp(); // on 1 of 2
    EXPECT_EQ(board->CurrNote(), 1);
    EXPECT_FALSE(board->btnPrevLR->isEnabled());
    EXPECT_TRUE(board->btnNextLR->isEnabled());
    EXPECT_FALSE(prev->Enabled());
    EXPECT_TRUE(next->Enabled());
    EXPECT_EQ(M().EMLists[0].Count(), events + 1);
    // Nothing while a stroke is being drawn.
    M().SlotDrawing[4] = true;
    board->btnNextMouseUp();
    EXPECT_EQ(board->CurrNote(), 1);
    M().SlotDrawing[4] = false;
}

TEST_F(NotesTest, PaperKindsAndLanguages) {
    struct Case {
        int kind, language;
        const char* paper;
    } cases[] = {
        {2, 1033, "BlackBoard.gif"},   {3, 1033, "MusicNote.gif"},    {4, 1033, "EnglishNote.gif"},
        {5, 1041, "ManuScript_j.gif"}, {5, 1042, "ManuScript_k.gif"}, {5, 1033, "ManuScript_k.gif"},
        {6, 1033, "GraphNote.gif"},
    };
    for (const Case& c : cases) {
        LanguageID = c.language;
        board->LoadNote(uint32_t(c.kind));
        EXPECT_EQ(Px(300, 300), PaperColour(c.paper)) << c.paper;
        // The paper is stretched over the whole note.
        EXPECT_EQ(Px(0, 0), PaperColour(c.paper)) << c.paper;
        EXPECT_EQ(Px(1023, 767), PaperColour(c.paper)) << c.paper;
    }
    LanguageID = 1033;
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(NotesTest, MissingPaperEndsWithAMessage) {
    const QString paper = ProcessFolder() + "/home/Paper/GraphNote.gif";
    ASSERT_TRUE(QFile::rename(paper, paper + ".away"));
    board->LoadNote(6);
    ASSERT_TRUE(QFile::rename(paper + ".away", paper));
    EXPECT_EQ(NoteList.size(), 1);
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(NotesTest, SwitchingShowsEachNoteAsLeft) {
    Stroke({{100, 200}, {200, 200}, {300, 200}});
    EXPECT_EQ(Px(200, 200), qRgb(255, 0, 0));
    board->LoadNote(1);
    EXPECT_EQ(Px(200, 200), qRgb(255, 255, 255));
    Stroke({{100, 400}, {300, 400}});
    board->btnPrevMouseUp();
    EXPECT_EQ(Px(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(Px(200, 400), qRgb(255, 255, 255));
    board->btnNextMouseUp();
    EXPECT_EQ(Px(200, 200), qRgb(255, 255, 255));
    EXPECT_EQ(Px(200, 400), qRgb(255, 0, 0));

    // The cache rebuilt from papers and events shows the same.
    board->RebuildNoteCache(false);
    ASSERT_EQ(CacheNoteList, NoteList);
    const QImage first(CacheFolder + CacheNoteList[0]), second(CacheFolder + CacheNoteList[1]);
    EXPECT_EQ(first.pixel(200, 200) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(200, 400) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(second.pixel(200, 400) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST_F(NotesTest, InsertedPicturesFitAndKeepTheirCopies) {
    QTemporaryDir dir;
    DocState.Modified = false;
    // A picture larger than the board both ways, centred on the screen.
    const QString big = Picture(dir.path(), "big.jpg", {1600, 1200}, Qt::blue);
    board->AddImageFile(-1, -1, big);
    ASSERT_EQ(Drawn(0), 1);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const TEventDetail* ed = M().EDLists[0].Last();
    EXPECT_EQ(ed->BoundRF, (TMyRect{(screen.width() - 1024) / 2, (screen.height() - 768) / 2, 1024, 768}));
    EXPECT_EQ(ed->OriginRF, ed->BoundRF);
    EXPECT_EQ(ed->NoteWidth, 1024);
    EXPECT_EQ(ed->Transparent, 255);
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekImage);
    EXPECT_EQ(M().EMLists[0].Last()->StrData, 0);
    EXPECT_TRUE(DocState.Modified);
    EXPECT_TRUE(Near(Px(512 + ed->BoundRF.X, 384 + ed->BoundRF.Y), qRgb(0, 0, 255)));

    // At a point; bitmaps are kept as PNG, other pictures as they are.
    const QString bmp = Picture(dir.path(), "photo.BMP", {100, 50}, Qt::green, "BMP");
    board->AddImageFile(10, 20, bmp);
    EXPECT_EQ(M().EDLists[0].Last()->BoundRF, (TMyRect{10, 20, 100, 50}));
    EXPECT_EQ(Px(60, 40), qRgb(0, 255, 0));
    EXPECT_EQ(M().StrDataList, QStringList({"big.jpg", "photo.png"}));
    EXPECT_TRUE(QFileInfo::exists(WorkFolder + "photo.png"));
    EXPECT_FALSE(QFileInfo::exists(WorkFolder + "photo.BMP"));

    // Two different pictures of one name get two files; the same picture again shares its file.
    QDir().mkpath(dir.path() + "/other");
    const QString red = Picture(dir.path(), "pic.png", {30, 30}, Qt::red);
    const QString yellow = Picture(dir.path() + "/other", "pic.png", {30, 30}, Qt::yellow);
    board->AddImageFile(0, 0, red);
    board->AddImageFile(0, 0, yellow);
    board->AddImageFile(0, 0, red);
    EXPECT_EQ(M().StrDataList.mid(2), QStringList({"pic.png", "pic_2.png", "pic.png"}));
    EXPECT_EQ(QImage(WorkFolder + "pic.png").pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(QImage(WorkFolder + "pic_2.png").pixel(5, 5) | 0xFF000000u, qRgb(255, 255, 0));
    EXPECT_TRUE(Asked.isEmpty());

    // Pictures nothing can read here are refused with a message and add nothing.
    const int before = Drawn(0);
    QFile emf(dir.path() + "/drawing.emf");
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    emf.write("\x01\x00\x00\x00 EMF");
    emf.close();
    board->AddImageFile(-1, -1, emf.fileName());
    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    board->AddImageFile(-1, -1, junk.fileName());
    EXPECT_EQ(Drawn(0), before);
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked[0].contains("EMF")) << Asked[0].toStdString();
    EXPECT_EQ(M().StrDataList.size(), 5);
}

TEST_F(NotesTest, ClipArtPlacedByTheImageTool) {
    QTemporaryDir dir;
    board->SetClipArt(Picture(dir.path(), "star.png", {40, 40}, Qt::magenta));
    board->SetEventKind(ekImage);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 300, 200);
    EXPECT_EQ(M().EDLists[0].Last()->BoundRF, (TMyRect{300, 200, 40, 40}));
    EXPECT_FALSE(M().SlotDrawing[0]);
}

TEST_F(NotesTest, PictureAsPaperReplacesTheNotesObjectsOnly) {
    QTemporaryDir dir;
    Stroke({{100, 100}, {200, 100}});
    board->AddImageFile(600, 100, Picture(dir.path(), "p.png", {50, 50}, Qt::green));
    board->LoadNote(1);
    Stroke({{100, 300}, {200, 300}});
    board->btnPrevMouseUp();
    DocState.Modified = false;

    // A PNG larger than the board: drawn at its size, centred, cut at all four edges.
    QImage png(1224, 968, QImage::Format_RGB32);
    png.fill(Qt::green);
    {
        QPainter g(&png);
        g.fillRect(100, 100, 1024, 768, Qt::blue);
    }
    png.save(dir.path() + "/bg.png");
    board->ChangeBackground(dir.path() + "/bg.png");
    for (QPoint p : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 767), QPoint(1023, 767), QPoint(150, 100)})
        EXPECT_EQ(Px(p.x(), p.y()), qRgb(0, 0, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(Px(620, 120), qRgb(0, 0, 255)); // the inserted picture is gone too
    EXPECT_TRUE(DocState.Modified);           // closing asks to save
    // The note's objects stay in the lists, deleted; the other note's stroke is untouched.
    const TEventDetail* first = M().EDLists[0][0];
    EXPECT_TRUE(first->Deleted);
    EXPECT_TRUE(M().EDLists[0][1]->Deleted);
    EXPECT_FALSE(M().EDLists[0].Last()->Deleted);
    EXPECT_EQ(QImage(WorkFolder + NoteList[0]).size(), QSize(1024, 768));

    // A JPEG larger than the board is scaled down to fit: its border stays visible.
    QImage jpg(2048, 1536, QImage::Format_RGB32);
    jpg.fill(Qt::green);
    {
        QPainter g(&jpg);
        g.fillRect(200, 200, 1648, 1136, Qt::blue);
    }
    jpg.save(dir.path() + "/bg.jpg", "JPEG", 95);
    board->ChangeBackground(dir.path() + "/bg.jpg");
    EXPECT_TRUE(Near(Px(20, 20), qRgb(0, 255, 0)));
    EXPECT_TRUE(Near(Px(512, 384), qRgb(0, 0, 255)));

    // The next note still shows its own stroke.
    board->btnNextMouseUp();
    EXPECT_EQ(Px(150, 300), qRgb(255, 0, 0));
}

TEST_F(NotesTest, NoteKindRuleDecidesNoteExpansion) {
    // The floating pen palette's note expansion button, as the first showing made it.
    QWidget* expansion = ToolWindowButton("frmFloatPen", "btnMoveAll");
    ASSERT_NE(expansion, nullptr);
    QList<bool> states;
    QStringList hints;
    auto note = [&](uint32_t kind) {
        board->LoadNote(kind);
        states << expansion->isEnabled();
        hints << expansion->toolTip();
    };
    board->btnSelect->Tag = 2;
    note(6);
    note(2);
    LanguageID = 1042;
    note(3);
    LanguageID = 1033;
    EXPECT_EQ(states, QList<bool>({false, true, true}));
    EXPECT_EQ(hints[0], LangText("Hint", 964));
    EXPECT_EQ(hints[1], LangText("Hint", 960));
    EXPECT_EQ(board->btnSelect->Tag, 1);
    EXPECT_EQ(board->btnSelectLR->Tag, 1);
    EXPECT_EQ(board->btnSelect->toolTip(), LangText("Hint", 936));
}

TEST_F(NotesTest, PageNumberStandsAtTheToolBarsCorner) {
    board->LoadNote(1);
    board->btnPrevMouseUp();
    auto inkNearTopRight = [&](TToolPosition pos) {
        board->SetToolPosition(pos);
        QImage shot(board->MemBMP.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&shot);
            board->pbPaint(p, shot.rect());
        }
        int dark = 0;
        for (int y = 10; y < 45; ++y)
            for (int x = 1024 - 10 - 60; x < 1024 - 10; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(inkNearTopRight(fpBottom), 20); // "1/2"
    EXPECT_EQ(inkNearTopRight(fpMulti), 0);   // no tool bar: outside the visible area
}

TEST_F(NotesTest, PlainNotesTakeTheNewNoteColour) {
    board->LoadNote(6);
    board->LoadNote(1);
    // A note name from a damaged file must never lead outside the work folder.
    M().EMLists[0].Add(TEventMaster{0, ekNoteChange, 0xFFFF, 99, 1, 0, 0, 0, "w/../../victim", {}});
    ConfigInfo.NoteColor = 9; // red
    board->RepaintPlainNotes();
    EXPECT_EQ(QImage(WorkFolder + NoteList[0]).pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(QImage(WorkFolder + NoteList[2]).pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(QImage(WorkFolder + NoteList[1]).pixel(5, 5) | 0xFF000000u, PaperColour("GraphNote.gif"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(WorkFolder + "../victim.bmp").absoluteFilePath()));
}

TEST_F(NotesTest, LoadImageMakesNotesOrPictures) {
    QTemporaryDir dir;
    const QStringList files = {Picture(dir.path(), "a.png", {64, 48}, Qt::cyan),
                               Picture(dir.path(), "b.jpg", {64, 48}, Qt::darkGreen)};
    QStringList filters;
    TfrmCanvas::FileDialogAnswerer = [&](QFileDialog* d) {
        filters = d->nameFilters();
        return files;
    };
    Answers = {vx::IDYES};
    board->LoadImage();
    EXPECT_EQ(NoteList.size(), 3);
    EXPECT_EQ(board->CurrNote(), 3);
    EXPECT_TRUE(Near(Px(512, 384), qRgb(0, 128, 0), 40));
    EXPECT_TRUE(filters.first().contains("*.emf"));

    Answers = {vx::IDNO};
    board->LoadImage();
    EXPECT_EQ(NoteList.size(), 3);
    EXPECT_EQ(Drawn(0), 2);
    // One selection step per file; the select tool starts each step afresh, so the picture
    // selected last (the first one inserted) stays selected.
    ASSERT_EQ(M().SelList.Count(), 1);
    EXPECT_EQ(M().SelList[0]->EM, M().EMLists[0][M().EMLists[0].Count() - 2]);

    Answers = {vx::IDCANCEL};
    board->LoadImage();
    EXPECT_EQ(Drawn(0), 2);
    EXPECT_EQ(NoteList.size(), 3);
}
