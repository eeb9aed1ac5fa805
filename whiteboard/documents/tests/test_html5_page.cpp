// The HTML5 page files of a lesson: chunking by note changes, the note-change tables, both
// pages' frames, file encoding, the media synchronisation pace, escaping and write failures.
#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/tests/html5_lesson.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace html5_test;

namespace {

// Writes whole lessons out as page files and checks what lands on disk. A test builds its lesson
// in memory, has MakeHtml5 write it into the fixture's temporary folder, then reads the result
// back through Files, Lines and Bytes, which have something to read only after that call.
// Statements and tables are compared by line, encoding and escaping by bytes, and one test also
// hands the scripts to node. The fixed random number in Options makes the function name of a note
// change at time 0 predictable.
struct PageTest : ::testing::Test {
    QTemporaryDir dir;
    // The closing slash is needed because file names are appended to this string directly.
    QString folder() const { return dir.path() + "/"; }
    THtml5Options Options() {
        THtml5Options o;
        o.Width = 1366;
        o.Height = 768;
        // A note change at time 0 takes its function number from here, hence changeNote_4711 in
        // the expected texts.
        o.Random = [] { return 4711u; };
        return o;
    }
    QByteArray Bytes(const QString& name) {
        QFile f(folder() + name);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A missing file fails the test with its name and the caller goes on with empty
        // bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    QStringList Lines(const QString& name) {
        QStringList l = QString::fromUtf8(Bytes(name)).split("\r\n");
        // Splitting after the final line end leaves one empty entry. Just that one goes, so last()
        // is the last written line and a real blank line at the end would still show.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    QStringList Files() { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};

// Runs node's syntax check on a script file; empty when it passes, else node's complaint.
QString NodeCheck(const QString& file) {
    QProcess p;
    // Merged channels let readAll return node's complaint, which goes to standard error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable("node"), {"--check", file});
    p.waitForFinished(20000);
    // The exit code means something only after a normal exit, so a crash counts as a failure too.
    return p.exitCode() == 0 && p.exitStatus() == QProcess::NormalExit ? QString()
                                                                       : QString::fromUtf8(p.readAll());
}

// The inline scripts of a page (the library and the stand-alone page's video script).
QStringList InlineScripts(const QByteArray& page) {
    QStringList out;
    // The lazy match ends a script at the first closing tag, as a browser does: a closing tag
    // inside a string would cut the body short and node would reject the rest.
    static const QRegularExpression re("<script[^>]*>(.*?)</script>",
                                       QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(QString::fromUtf8(page));
    while (it.hasNext()) {
        const QString body = it.next().captured(1);
        // Tags that only load a file have no body and are left out, so they do not add to a
        // caller's count.
        if (!body.trimmed().isEmpty()) out << body;
    }
    return out;
}

} // namespace

// One time appears in three forms. 12.3456 s is rounded for the file name (12346.js), truncated in
// the statements (changeNote_12345), and the page's table holds the file's number less 10 (12336).
// A change at time 0 stays 0 in the table.
TEST_F(PageTest, NoteChangesOpenChunksNamedByTheirMilliseconds) {
    Lesson L;
    L.Stroke("n0", {{-2.0f, 1, 1}, {-2.0f, 3, 3}}); // before the recording: no statements of its own
    L.NoteChange(0.0f, "n1", ekStartRec);
    L.Stroke("n1", {{2.0f, 10, 10}, {2.25f, 20, 20}});
    L.NoteChange(12.3456f, "n2");
    L.Figure(ekRect, 13.0f, "n2", {1, 2, 3, 4});
    TEventMaster* other = L.Stroke("n2", {{14.0f, 5, 5}, {14.5f, 6, 6}});
    other->TouchIndex = 3;
    L.M.EMLists[3].Add(std::make_unique<TEventMaster>(*other)); // slot 3 is not replayed
    MakeHtml5(L.M, Options(), folder());

    EXPECT_EQ(Files(), QStringList({"0.js", "12346.js", "main.php", "main_ios.html"}));
    const QStringList first = Lines("0.js");
    EXPECT_EQ(first.first(), "setTimeout(function(){syncMedia( parseInt(jumpTime) + 664  );},1000);");
    // At time 0 the delay is a plain calcTime(0) without bt, and no synchronisation line stands
    // before it.
    EXPECT_EQ(first[1], "setTimeout(function(){ changeNote_4711(calcTime(0)); }, calcTime(0));");
    EXPECT_TRUE(first.contains("function changeNote_4711(time) {"));
    EXPECT_TRUE(first.contains("function free_2000() {"));
    EXPECT_FALSE(Bytes("0.js").contains("free_0")); // the early stroke is not replayed live
    const QStringList second = Lines("12346.js");
    EXPECT_EQ(second.first(),
              "setTimeout(function(){ syncMedia(12345); }, calcTime(12345 - bt));"); // counter reset: due
    EXPECT_EQ(second[1],
              "setTimeout(function(){ changeNote_12345(calcTime(12345 - bt)); }, calcTime(12345 - bt));");
    EXPECT_TRUE(second.contains("function changeNote_12345(time) {"));
    EXPECT_TRUE(second.contains("function rect_13000() {"));
    // Stroke statements of slot 3 never appear, even under slot 0's event number.
    EXPECT_EQ(Bytes("12346.js").count("free_"),
              Bytes("12346.js").count("free_14000") + Bytes("12346.js").count("free_14500"));

    // Both pages must carry the same two tables, with times and chunk files in matching positions.
    for (const QString page : {"main.php", "main_ios.html"}) {
        const QStringList lines = Lines(page);
        EXPECT_TRUE(lines.contains("var noteChangeTime = new Array(0, 12336);")) << page.toStdString();
        EXPECT_TRUE(lines.contains("var noteChangePage = new Array( \"./0.js\", \"./12346.js\");"));
        // The page text stops after the closing script tag: no body or html end tag follows it.
        EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"", "</script>"}));
    }
    const QStringList main = Lines("main.php");
    EXPECT_EQ(main.mid(0, 4), QStringList({"<html>", "<head>",
                                           "<meta name=\"viewport\" http-equiv=\"Content-Type\" content = "
                                           "\"text/html; charset=utf-8\"/>",
                                           "<title></title>"}));
    EXPECT_TRUE(
        main.contains("\t<div id=\"canvasesdiv\" style=\"position: absolute; left: 0px; top: 0px; width: "
                      "1366px; height: 768px\">"));
    EXPECT_TRUE(
        main.contains("\t\t<canvas id=\"canvas\" style=\"z-index: 1; position: absolute; left: 0px; top: "
                      "0px;\" width=\"1366px\" height=\"768px\"> </canvas>"));
    const QByteArray ios = Bytes("main_ios.html");
    // The stand-alone page keeps its own 1280 x 800 size although the options ask for 1366 x 768;
    // main.php above follows the options.
    EXPECT_EQ(ios.count("width=\"1280px\" height=\"800px\""), 3);
    EXPECT_TRUE(
        ios.contains("<video src=\"$Video.mp4\" height=\"285\" width=\"380\" autoplay webkit-playsinline>"));
}

TEST_F(PageTest, EveryFileIsUtf8WithoutMarkAndCrLfAfterEveryLine) {
    Lesson L;
    L.NoteChange(0.0f, QString::fromUtf8("노트1"));
    L.Picture(1.0f, QString::fromUtf8("노트1"), QString::fromUtf8("그림 ä.png"), {0, 0, 10, 10});
    L.NoteChange(3.0f, "n2");
    L.Stroke("n2", {{4.0f, 0, 0}, {4.5f, 1, 1}});
    THtml5Options o = Options();
    o.Title = QString::fromUtf8("Klasse 3ä");
    MakeHtml5(L.M, o, folder());
    // Two note changes give two chunks, and the two pages make four. The exact count keeps the
    // loop below from passing on an empty folder.
    ASSERT_EQ(Files().size(), 4);
    for (const QString& name : Files()) {
        const QByteArray b = Bytes(name);
        ASSERT_FALSE(b.isEmpty());
        EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF")) << name.toStdString();
        EXPECT_TRUE(b.endsWith("\r\n")) << name.toStdString();
        // Equal counts here and in the next check mean that no line feed and no carriage return
        // stands alone.
        EXPECT_EQ(b.count('\n'), b.count("\r\n")) << name.toStdString();
        EXPECT_EQ(b.count('\r'), b.count("\r\n")) << name.toStdString();
        // Decoding puts a replacement character in place of invalid bytes, so only valid UTF-8
        // comes back byte for byte.
        EXPECT_EQ(QString::fromUtf8(b).toUtf8(), b) << name.toStdString(); // valid UTF-8
    }
    EXPECT_TRUE(Bytes("0.js").contains(QString::fromUtf8("\"./노트1.jpg\"").toUtf8()));
    EXPECT_TRUE(Bytes("0.js").contains(QString::fromUtf8("\"./그림 ä.png\"").toUtf8()));
    EXPECT_TRUE(Bytes("main.php").contains(QString::fromUtf8("<title>Klasse 3ä</title>").toUtf8()));
}

// Events before any note change still need a home, which is 0.js. As no note change leads to it,
// the tables of main.php stay empty.
TEST_F(PageTest, LessonWithoutNoteChangesWritesOneChunkAndEmptyTables) {
    Lesson L;
    L.Figure(ekRect, 1.5f, "n1", {1, 1, 1, 1});
    MakeHtml5(L.M, Options(), folder());
    EXPECT_EQ(Files(), QStringList({"0.js", "main.php", "main_ios.html"}));
    // The whole chunk in order: the opening line, the synchronisation, the timer and the function.
    // The rectangle is the first counted event and lies past the first second, so it is due for
    // synchronisation.
    EXPECT_EQ(
        Lines("0.js"),
        QStringList({"setTimeout(function(){syncMedia( parseInt(jumpTime) + 664  );},1000);",
                     "setTimeout(function(){ syncMedia(1500); }, calcTime(1500 - bt));",
                     "setTimeout(\"rect_1500()\", calcTime(1500 - bt));", "function rect_1500() {",
                     "drawShape(context, -1, \"rect\", 0, 1, 0, 3, \"#FF0000\", 1, 1, 1, 1, 0, 0); }"}));
    EXPECT_TRUE(Lines("main.php").contains("var noteChangeTime = new Array();"));
    EXPECT_TRUE(Lines("main.php").contains("var noteChangePage = new Array( );"));
}

TEST_F(PageTest, SynchronisationEveryTenthEventAfterTheFirstSecond) {
    Lesson L;
    L.NoteChange(2.0f, "n1");
    for (int i = 0; i < 25; ++i)
        L.Figure(ekRect, 3.0f + float(i) / 4.0f, "n1", {1, 1, 1, 1});
    // Added after the change at 2 s although its time is earlier. The tables keep the order of the
    // list, hence 1990 before 490.
    L.NoteChange(0.5f, "n2"); // a note change in the first second: no synchronisation
    L.Figure(ekRect, 0.75f, "n2", {1, 1, 1, 1});
    MakeHtml5(L.M, Options(), folder());
    QStringList syncs;
    // The space after the brace matters: the opening line of a first chunk is written without it
    // and so is not collected.
    for (const QString& l : Lines("2000.js"))
        if (l.startsWith("setTimeout(function(){ syncMedia("))
            syncs << l.section("syncMedia(", 1).section(')', 0, 0);
    // The note change is the first event; the 11th and 21st events are rectangles 10 and 20.
    EXPECT_EQ(syncs, QStringList({"2000", "5250", "7750"}));
    EXPECT_FALSE(Bytes("500.js").contains("syncMedia"));
    EXPECT_TRUE(Lines("main.php").contains("var noteChangeTime = new Array(1990, 490);"));
}

TEST_F(PageTest, HostileNamesStayInsideTheirStrings) {
    Lesson L;
    L.NoteChange(0.0f, "n\"1");
    L.Picture(1.0f, "n\"1", "a\"b</script>.png", {0, 0, 10, 10});
    L.Picture(1.5f, "n\"1", "plain picture.png", {0, 0, 0, 0});
    TEventMaster* s = L.Stroke("n\"1", {{2.0f, 0, 0}, {2.5f, 5, 5}});
    // Last() is the detail of the stroke just made, so this must come before anything else adds a
    // detail.
    L.M.EDLists[0].Last()->OriginRF = TMyRect{0, 0, 0, 0}; // a stroke without a first size
    L.Master(ekMove, 3.0f, "n\"1");
    L.Modify(s, 3.0f, {10, 10, 20, 20});
    // Entry 0 is the note change, so entry 1 is the picture with the hostile name. Moving it at 3
    // s puts that name into the redraw as well.
    L.Modify(L.M.EMLists[0][1], 3.0f, {5, 5, 10, 10}, 10.0f);
    THtml5Options o = Options();
    o.Title = "</title><script>alert(1)</script>";
    MakeHtml5(L.M, o, folder());
    const QByteArray chunk = Bytes("0.js");
    EXPECT_TRUE(chunk.contains("drawImage(bgContext, -1, 0, 0, 0, 0, 0, \"./plain picture.png\"); }"));
    EXPECT_TRUE(chunk.contains("\"./a\\\"b\\x3C/script\\x3E.png\""));
    // With no first size to divide by, the point (5, 5) is only shifted by the new corner (10,
    // 10), which gives (15, 15).
    EXPECT_TRUE(chunk.contains("mp(mdContext, 15, 15, Xs, Ys);")); // zero first size: moved, scale 1
    EXPECT_FALSE(chunk.contains("</script>"));
    EXPECT_TRUE(
        Bytes("main.php").contains("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"));

    // Placed after the text checks, so these still run on a machine without node.
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "node is not installed: syntax not checked";
    EXPECT_EQ(NodeCheck(folder() + "0.js"), QString());
    // Numbers the temporary script files and at the end tells how many scripts were found, so a
    // pattern that matched nothing cannot pass.
    int n = 0;
    for (const QString page : {"main.php", "main_ios.html"})
        for (const QString& script : InlineScripts(Bytes(page))) {
            QFile f(dir.path() + QString("/inline%1.js").arg(n++));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(script.toUtf8());
            f.close();
            EXPECT_EQ(NodeCheck(f.fileName()), QString()) << page.toStdString();
        }
    EXPECT_EQ(n, 4); // the library twice, the stand-alone page's two own scripts
}

TEST_F(PageTest, StandAlonePageTracksOnlyWithAnAccount) {
    Lesson L;
    L.NoteChange(0.0f, "n1");
    MakeHtml5(L.M, Options(), folder());
    EXPECT_FALSE(Bytes("main_ios.html").contains("ga.js"));
    EXPECT_FALSE(Bytes("main_ios.html").contains("_gaq"));

    QFile ini(dir.path() + "/Config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The quote in the account shows that the value is escaped when it is put into the script.
    ini.write("[Html5]\r\nTrackerAccount=UA-1\"x\r\n");
    ini.close();
    THtml5Options o = Options();
    o.Tracker = ReadHtml5Tracker(ini.fileName());
    // A missing settings file is no error: the account is empty, which means no tracking.
    EXPECT_EQ(ReadHtml5Tracker(dir.path() + "/missing.ini").Account, QString());
    // Writes into the same folder again, so the files of the first run are replaced before they
    // are read.
    MakeHtml5(L.M, o, folder());
    const QByteArray ios = Bytes("main_ios.html");
    EXPECT_TRUE(ios.contains("_gaq.push([\"_setAccount\", \"UA-1\\\"x\"]);"));
    EXPECT_TRUE(ios.contains(
        "\"https://ssl.google-analytics.com\" : \"http://www.google-analytics.com\") + \"/ga.js\""));
    // main.php stays without tracking even when an account is set.
    EXPECT_FALSE(Bytes("main.php").contains("ga.js"));
}

TEST_F(PageTest, AFileThatCannotBeWrittenEndsTheRunWithItsName) {
    Lesson L;
    L.NoteChange(0.0f, "n1");
    // This folder is not created, so the first file to be written, 0.js, already fails.
    const QString missing = folder() + "gone/";
    try {
        MakeHtml5(L.M, Options(), missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The full path must be in the message, not just the file name.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(missing + "0.js")) << e.what();
    }
}
