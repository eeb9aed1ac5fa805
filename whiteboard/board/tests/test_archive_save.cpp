// Saving projects and lessons on the real board: the archive's entries and their storage, safe
// replacement of the old file, the question before a document is replaced, the commands.
#include "whiteboard/board/tests/notes_fixture.h"

#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/model/record_layouts.h"

#include "platform/zipfile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

using namespace notes_test;

namespace {

// Builds a small three-note project through the board's own drawing calls, saves it, and checks
// the result both from outside, with unzip, xmllint and a fresh extraction, and through the
// board's own state. MakeProject supplies the content and Listing reads an archive's entry sizes.
// The fixture's Asked and Answers record and steer the message boxes, so a test sets Answers
// before the command that asks. Target files go into a temporary folder of the test's own, which
// lets a test compare the whole folder with what a save may leave there.
struct SaveTest : Fixture {
    // Three notes; strokes in slots 0 and 3 and an inserted picture on note 1, a stroke on
    // note 3, an eraser stroke across the first stroke.
    void MakeProject() {
        // The picture lies in the same folder as the saved files, so a test that lists the folder
        // must expect pic.png beside the archive.
        pic = Picture(dir.path(), "pic.png", {60, 40}, Qt::darkCyan);
        Stroke({{100, 100}, {200, 100}, {300, 100}});
        board->AddImageFile(400, 300, pic);
        PenStroke(3, {{100, 500}, {200, 510}, {300, 520}});
        // Each LoadNote makes its new note the current one, so after two of them the next stroke
        // falls on note 3.
        board->LoadNote(6);
        board->LoadNote(2);
        Stroke({{100, 200}, {200, 200}});
        // Two steps back from note 3 make note 1 current again, where the eraser has to meet the
        // first stroke.
        board->btnPrevMouseUp();
        board->btnPrevMouseUp();
        // The eraser runs down x = 150 from y = 60 to 140 and crosses the first stroke, which lies
        // at y = 100 from x = 100 to 300. This gives slot 0 erase points, which slot 3 lacks.
        Stroke({{150, 60}, {150, 100}, {150, 140}}, ekFreeEraser);
    }
    // Name and size of every entry, from the system's own unzip.
    std::map<QString, qint64> Listing(const QString& archive) {
        std::map<QString, qint64> out;
        const QString text = RunTool("unzip", {"-l", archive});
        // An entry line has four columns: size, date, time and name. The last group runs to the
        // end of the line, so a name with spaces stays whole; the heading and the dashes fail
        // because they do not begin with a number.
        static const QRegularExpression line("^\\s*(\\d+)\\s+\\S+\\s+\\S+\\s+(\\S.*)$");
        for (const QString& l : text.split('\n')) {
            const auto m = line.match(l.trimmed().isEmpty() ? QString() : l);
            if (m.hasMatch() && !m.captured(2).startsWith("files") && m.captured(2) != "Name")
                out[m.captured(2).trimmed()] = m.captured(1).toLongLong();
        }
        return out;
    }
    QTemporaryDir dir;
    QString pic;
};

// Bytes per record in each list's .dat entry, keyed by the entry name up to and including the
// underscore. An entry must hold a whole number of records.
const std::map<QString, int> kRecordSizes = {{"EM_", 40},          {"ED_", 75},       {"FreePts_", 27},
                                             {"ModifyEvent_", 42}, {"ErasePts_", 15}, {"EDSub_", 22}};

} // namespace

TEST_F(SaveTest, ProjectArchiveHoldsExactlyItsEntries) {
    MakeProject();
    ASSERT_EQ(NoteList.size(), 3);
    ASSERT_GT(Drawn(3), 0);
    const QString file = dir.path() + "/project.qwp";
    ASSERT_TRUE(board->SaveDoc(file, 0));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(" | ").toStdString();

    std::map<QString, qint64> entries = Listing(file);
    QStringList expected = {"QWP.dat", "Notes.inx", "StrData.dat", "pic.png"};
    // A slot gives six .dat entries and four .xml twins, since ModifyEvent_ and ErasePts_ have no
    // twin. Two slots make 20 entries; with the four fixed names and three note pictures the
    // archive holds 27.
    for (int slot : {0, 3}) {
        for (const char* p : {"EM_", "ED_", "FreePts_", "ModifyEvent_", "ErasePts_", "EDSub_"})
            expected << QString("%1%2.dat").arg(p).arg(slot);
        for (const char* p : {"EM_", "ED_", "FreePts_", "EDSub_"})
            expected << QString("%1%2.xml").arg(p).arg(slot);
    }
    for (const QString& n : NoteList)
        expected << QString(n).replace(".bmp", ".jpg");
    QStringList names;
    for (const auto& [name, size] : entries)
        names << name;
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entries["QWP.dat"], 1368);
    for (const auto& [name, size] : entries) {
        if (!name.endsWith(".dat") || name == "QWP.dat" || name == "StrData.dat") continue;
        // ED_3.dat gives the key "ED_". A name without an underscore would give an empty key and
        // make at() throw, so StrData.dat has to be skipped above.
        const int rec = kRecordSizes.at(name.left(name.indexOf('_') + 1));
        EXPECT_EQ(size % rec, 0) << name.toStdString();
    }
    // Only slot 0 met the eraser, yet slot 3 has its entry too, with zero bytes. The comparison of
    // names above proves that it exists, because operator[] would also give 0 for a missing name.
    EXPECT_GT(entries["ErasePts_0.dat"], 0);
    EXPECT_EQ(entries["ErasePts_3.dat"], 0);

    // Pictures stored, everything else deflated.
    const QString verbose = RunTool("unzip", {"-v", file});
    int checked = 0;
    for (const QString& l : verbose.split('\n')) {
        const QStringList f = l.simplified().split(' ');
        // An entry line of unzip -v has eight fields, with the method second and the name last.
        // The heading, dashes and totals are dropped here because they are too short or end in no
        // known entry name.
        if (f.size() < 8 || !entries.count(f.last())) continue;
        const bool picture = f.last().endsWith(".jpg") || f.last().endsWith(".png");
        if (picture)
            EXPECT_EQ(f[1], "Stored") << f.last().toStdString();
        else
            EXPECT_TRUE(f[1].startsWith("Defl:")) << f.last().toStdString();
        ++checked;
    }
    // Lines that do not fit are skipped silently above, so this count shows that no entry escaped
    // the check.
    EXPECT_EQ(checked, int(entries.size()));

    // Every twin is well-formed XML.
    QTemporaryDir out;
    vx::ZipExtract(file, out.path());
    for (const QString& n : names)
        if (n.endsWith(".xml")) {
            // Starts at -1 so that a run which never sets the code cannot pass as a success.
            int rc = -1;
            RunTool("xmllint", {"--noout", out.path() + "/" + n}, &rc);
            EXPECT_EQ(rc, 0) << n.toStdString();
        }
    QFile header(out.path() + "/QWP.dat");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const TQWPInfo info = DecodeQWPInfo(header.readAll());
    EXPECT_EQ(info.Version, "4.3.0.55");
    EXPECT_EQ(info.NoteCount, 3);
    EXPECT_EQ(info.CanvasWidth, 1024);
    EXPECT_EQ(info.CanvasHeight, 768);
    QFile inx(out.path() + "/Notes.inx");
    ASSERT_TRUE(inx.open(QIODevice::ReadOnly));
    // The index has one name per line in note order, with CR LF after the last one as well, and
    // uses the archive's .jpg names.
    EXPECT_EQ(inx.readAll(), (QString(NoteList.join("\r\n")).replace(".bmp", ".jpg") + "\r\n").toLatin1());

    // A saved project is no longer modified; the staging folder is empty again; the document
    // stays new (saving does not tie it to the file); the note list keeps its ".bmp" names.
    EXPECT_FALSE(DocState.Modified);
    EXPECT_EQ(DocState.Kind, 0);
    EXPECT_TRUE(QFileInfo(SaveFolder).isDir());
    EXPECT_TRUE(QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(NoteList[0].endsWith(".bmp"));
    // Comparing the complete folder also catches a temporary file left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"pic.png", "project.qwp"}));
}

// A save that cannot finish must leave things as they were: the old bytes, the Modified flag, an
// empty staging folder and no extra file beside the target.
TEST_F(SaveTest, FailedSaveKeepsTheOldFileAndTellsTheUser) {
    MakeProject();
    const QString file = dir.path() + "/keep.qwp";
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous project");
    old.close();
    DocState.Modified = true;
    // A note picture that cannot be read any more.
    QFile paper(WorkFolder + NoteList[1]);
    ASSERT_TRUE(paper.open(QIODevice::WriteOnly | QIODevice::Truncate));
    paper.write("damaged");
    paper.close();

    EXPECT_FALSE(board->SaveDoc(file, 0));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("keep.qwp"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the previous project");
    EXPECT_TRUE(DocState.Modified);
    EXPECT_TRUE(QFileInfo(SaveFolder).isDir());
    EXPECT_TRUE(QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.qwp", "pic.png"}));
    // An override cursor stays over the whole application until it is restored, so the failing
    // path has to take it back too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, SavingIsNotEnteredTwice) {
    MakeProject();
    const QString first = dir.path() + "/first.qwp", second = dir.path() + "/second.qwp";
    // Three states: -1 means the timer never fired, 0 that the inner save was refused, 1 that it
    // went through. Expecting 0 therefore also proves that the inner call took place.
    int innerResult = -1;
    // Fires while the first save lets the window process its events.
    QTimer::singleShot(0, board.get(), [&] { innerResult = board->SaveDoc(second, 0) ? 1 : 0; });
    ASSERT_TRUE(board->SaveDoc(first, 0));
    // If the first save had not processed events, the timer would fire here, with no save running,
    // and the inner call would no longer be refused.
    QCoreApplication::processEvents();
    EXPECT_EQ(innerResult, 0);
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(vx::ZipEntryNames(first).isEmpty());
    // Afterwards saving works again.
    EXPECT_TRUE(board->SaveDoc(second, 0));
}

TEST_F(SaveTest, LessonKeepsModifiedAndMeasuresItsStagedMedia) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg missing";
    MakeProject();
    int rc = -1;
    // The two-second tone must lie in the staging folder before SaveDoc runs, because the save
    // packs it from there and then empties the folder.
    RunTool("ffmpeg",
            {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "wmav2", "-f",
             "asf", SaveFolder + "$Audio.wma"},
            &rc);
    ASSERT_EQ(rc, 0);
    LessonInfo = TQWTWideInfo{};
    LessonInfo.MediaKind = 1;
    RecStartNote = 1;
    RecStartEventIndex = 4;
    DocState.Modified = true;
    const QString file = dir.path() + "/lesson.qwt";
    ASSERT_TRUE(board->SaveDoc(file, 1));
    EXPECT_TRUE(DocState.Modified);
    const QStringList names = vx::ZipEntryNames(file);
    EXPECT_TRUE(names.contains("$Audio.wma"));
    EXPECT_TRUE(names.contains("QWP.dat"));
    const TQWTWideInfo info = DecodeQWTWideInfo(vx::ZipReadEntry(file, "QWT.dat"));
    EXPECT_EQ(vx::ZipReadEntry(file, "QWT.dat").size(), 851);
    // The tolerance is 0.2 seconds, since encoded audio is made of whole frames and need not last
    // exactly two seconds.
    EXPECT_NEAR(info.MediaDuration, 2e7, 2e6); // two seconds in 100-ns units
    EXPECT_EQ(info.Version, "4.3.0.55");
    EXPECT_EQ(info.StartEventIndex, 4);
    EXPECT_EQ(info.CanvasWidth, 1024);
    // The media exists only in the archive afterwards.
    EXPECT_TRUE(QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each row sets the document's state and runs ConfirmSave with one scripted answer. A new document
// (Kind 0) is saved through the dialog, one from a file (Kind 1) directly under its own name. On
// closing, a new document brings the question even when unmodified, while an unmodified one from a
// file does not.
TEST_F(SaveTest, ConfirmSaveTable) {
    struct Case {
        int kind;
        bool modified, closing;
        int answer;      // 0: no question expected
        bool dialogPick; // the save dialog (when shown) picks a file
        bool result, saved;
    } cases[] = {
        {0, false, false, 0, false, false, false},
        {0, false, true, vx::IDNO, false, true, false},
        {0, true, false, vx::IDCANCEL, false, false, false},
        {0, true, false, vx::IDYES, true, true, true},
        {0, true, true, vx::IDYES, false, false, false}, // dialog cancelled
        {1, false, true, 0, false, true, false},
        {1, true, false, vx::IDNO, false, true, false},
        {1, true, true, vx::IDCANCEL, false, false, false},
        {1, true, true, vx::IDYES, false, true, true}, // saved to its own file, no dialog
    };
    int row = 0;
    for (const Case& c : cases) {
        // The row number in both names keeps a file saved by an earlier row from counting as saved
        // in this one.
        const QString own = dir.path() + QString("/own%1.qwp").arg(row);
        const QString picked = dir.path() + QString("/picked%1.qwp").arg(row);
        DocState.Kind = c.kind;
        DocState.FileName = c.kind == 1 ? own : QString();
        DocState.Modified = c.modified;
        Asked.clear();
        Answers = c.answer ? QList<int>{c.answer} : QList<int>{};
        int dialogs = 0;
        // The answerer refers to this round's locals, so it is set anew for each row. An empty
        // list stands for a cancelled dialog.
        TfrmCanvas::FileDialogAnswerer = [&](QFileDialog*) {
            ++dialogs;
            return c.dialogPick ? QStringList{picked} : QStringList{};
        };
        EXPECT_EQ(board->ConfirmSave(c.closing), c.result) << row;
        EXPECT_EQ(Asked.size(), c.answer ? 1 : 0) << row;
        if (c.answer) {
            EXPECT_EQ(Asked[0], LangText("Messages", 103)) << row;
        }
        const bool saved = QFileInfo::exists(own) || QFileInfo::exists(picked);
        EXPECT_EQ(saved, c.saved) << row;
        EXPECT_EQ(dialogs > 0, c.kind == 0 && c.answer == vx::IDYES) << row;
        ++row;
    }

    // A save that fails does not let the board close.
    DocState.Kind = 1;
    // The folder does not exist, so the file cannot be created although the user answers Yes.
    DocState.FileName = dir.path() + "/missing/folder/x.qwp";
    DocState.Modified = true;
    Answers = {vx::IDYES};
    EXPECT_FALSE(board->ConfirmSave(true));
}

TEST_F(SaveTest, SaveCommands) {
    Stroke({{100, 100}, {200, 100}});
    int dialogs = 0;
    QString title, filter, suffix;
    const QString chosen = dir.path() + "/chosen.qwp";
    // One answerer serves the whole test, so each dialog count below includes the earlier dialogs.
    TfrmCanvas::FileDialogAnswerer = [&](QFileDialog* d) {
        ++dialogs;
        title = d->windowTitle();
        filter = d->nameFilters().join(";");
        suffix = d->defaultSuffix();
        return QStringList{chosen};
    };
    // A new document: "Save" asks for a name, also after "Save as".
    board->mnuSaveClick();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(title, LangText("Menu", 802));
    EXPECT_TRUE(filter.contains("*.qwp"));
    EXPECT_EQ(suffix, "qwp");
    ASSERT_TRUE(QFileInfo::exists(chosen));
    Answers = {vx::IDYES}; // replace the existing file
    board->mnuSaveasClick();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(title, LangText("Menu", 803));
    // The list holds just this one question, so the first save, to a name not yet in use, asked
    // nothing.
    EXPECT_EQ(Asked, QStringList{LangText("Messages", 105)});
    board->mnuSaveClick();
    EXPECT_EQ(dialogs, 3);

    // Declining to replace an existing file writes nothing.
    Answers = {vx::IDNO};
    const QDateTime stamp = QFileInfo(chosen).lastModified();
    board->mnuSaveasClick();
    EXPECT_EQ(QFileInfo(chosen).lastModified(), stamp);

    // A document opened from a file: "Save" replaces it without a question.
    ASSERT_TRUE(board->LoadDoc(chosen));
    EXPECT_EQ(DocState.Kind, 1);
    EXPECT_EQ(DocState.FileName, chosen);
    // Changes the document first; otherwise the check of Modified after the save would prove
    // nothing.
    Stroke({{100, 300}, {200, 300}});
    Asked.clear();
    board->mnuSaveClick();
    EXPECT_EQ(dialogs, 4); // no further dialog
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_FALSE(DocState.Modified);

    // "New" on a modified document asks first; Cancel keeps it.
    Stroke({{100, 400}, {200, 400}});
    // The names identify the document: after Cancel they are the same, after No a different
    // document is there.
    const QStringList notes = NoteList;
    Answers = {vx::IDCANCEL};
    board->mnuNewClick();
    EXPECT_EQ(NoteList, notes);
    Answers = {vx::IDNO};
    board->mnuNewClick();
    EXPECT_NE(NoteList, notes);
    EXPECT_EQ(DocState.Kind, 0);
}
