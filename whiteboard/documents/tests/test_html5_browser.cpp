// The HTML5 page of a lesson in headless Chromium: opened from the file system with a jump time,
// its stroke canvas shows what the lesson had drawn by then and nothing drawn later.
#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/tests/html5_lesson.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

using namespace html5_test;

namespace {

std::vector<TimedPoint> Line(float t0, int x0, int x1, int y) {
    std::vector<TimedPoint> pts;
    for (int x = x0, i = 0; x <= x1; x += 5, ++i)
        pts.push_back({t0 + float(i) / 64.0f, x, y});
    return pts;
}

// Probes: name, centre; the page reports the strongest alpha of the 7 x 7 square around it.
struct Probe {
    const char* Name;
    int X, Y;
};
const Probe kProbes[] = {
    {"strokeA", 100, 100}, {"erasedHole", 150, 100}, {"rectOld", 400, 130},  {"rectNew", 600, 130},
    {"strokeB", 100, 300}, {"empty", 800, 500},      {"flickEnd", 797, 600},
};

class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        browser = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(browser.isEmpty())
            << "chromium is not installed: the HTML5 page cannot be checked (scripts/deps.sh installs it)";
        // A recorded lesson: the recording starts on note n1; stroke A at 1 s, an eraser through
        // its middle at 2 s, a rectangle at 3 s, the rectangle moved at 4 s, stroke B at 8 s.
        L.NoteChange(0.0f, "n1", ekStartRec);
        TEventMaster* a = L.Stroke("n1", Line(1.0f, 50, 250, 100), 255, 6);
        TEventMaster* eraser = L.Eraser("n1", {{2.0f, 150, 70}, {2.25f, 150, 130}}, 30);
        TEventMaster* rect = L.Figure(ekRect, 3.0f, "n1", {400, 100, 100, 60}, 0x00FF00);
        auto sub = std::make_unique<TEventDetailSub>();
        sub->EventID = a->EventID;
        sub->EraseID = eraser->EventID;
        sub->Size = 30;
        L.M.EDSubLists[0].Add(std::move(sub));
        L.Master(ekMove, 4.0f, "n1");
        L.Modify(a, 4.0f, L.M.FindDetailOfMaster(a)->OriginRF);
        L.Modify(rect, 4.0f, {600, 100, 100, 60});
        L.Stroke("n1", Line(8.0f, 50, 250, 300), 16711680, 6);
        // A quick flick: eight points 100 pixels apart, 10 ms apart, lifted at (800, 600).
        std::vector<TimedPoint> flick;
        for (int i = 0; i < 8; ++i)
            flick.push_back({1.5f + float(i) / 100.0f, 100 + 100 * i, 600});
        L.Stroke("n1", flick, 255, 6);

        THtml5Options o;
        o.Width = 1024;
        o.Height = 768;
        o.Title = "Browser lesson";
        MakeHtml5(L.M, o, dir.path() + "/");
        QImage note(1024, 768, QImage::Format_RGB32);
        note.fill(Qt::white);
        ASSERT_TRUE(note.save(dir.path() + "/n1.jpg", "JPEG"));
    }

    // Opens a copy of "main.php" under an .html name (a .php file from the file system would be
    // offered as a download) with a probe script that writes the stroke canvas's pixels into
    // the page; returns the alpha per probe.
    std::map<QString, int> Open(int jumpTime) {
        QFile php(dir.path() + "/main.php");
        EXPECT_TRUE(php.open(QIODevice::ReadOnly));
        QByteArray page = php.readAll();
        QByteArray probe = "<script>\r\nsetTimeout(function() {\r\n  var out = [];\r\n";
        for (const Probe& p : kProbes)
            probe += QString("  out.push(\"%1=\" + strongest(%2, %3));\r\n")
                         .arg(p.Name)
                         .arg(p.X)
                         .arg(p.Y)
                         .toUtf8();
        probe += "  var pre = document.createElement(\"pre\");\r\n  pre.id = \"probe\";\r\n"
                 "  pre.textContent = out.join(\" \");\r\n  document.body.appendChild(pre);\r\n}, 2000);\r\n"
                 "function strongest(x, y) {\r\n"
                 "  var d = context.getImageData(x - 3, y - 3, 7, 7).data, a = 0;\r\n"
                 "  for (var i = 3; i < d.length; i += 4) a = Math.max(a, d[i]);\r\n  return a;\r\n}\r\n"
                 "</script>\r\n";
        page += probe;
        QFile html(dir.path() + "/main.html");
        EXPECT_TRUE(html.open(QIODevice::WriteOnly));
        html.write(page);
        html.close();

        QUrl url = QUrl::fromLocalFile(html.fileName());
        url.setQuery(QString("jumpTime=%1").arg(jumpTime));
        QProcess p;
        p.start(browser, {"--headless=new", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                          "--no-first-run", "--user-data-dir=" + dir.path() + "/profile",
                          "--virtual-time-budget=5000", "--dump-dom", url.toString()});
        EXPECT_TRUE(p.waitForFinished(20000)) << "chromium did not finish";
        const QString dom = QString::fromUtf8(p.readAllStandardOutput());
        std::map<QString, int> out;
        static const QRegularExpression re("<pre id=\"probe\">([^<]*)</pre>");
        const auto m = re.match(dom);
        EXPECT_TRUE(m.hasMatch()) << "no probe result; chromium said: "
                                  << p.readAllStandardError().toStdString();
        for (const QString& pair : m.captured(1).split(' ', Qt::SkipEmptyParts))
            out[pair.section('=', 0, 0)] = pair.section('=', 1).toInt();
        return out;
    }

    QString browser;
    QTemporaryDir dir;
    Lesson L;
};

} // namespace

TEST_F(BrowserTest, JumpTimeDrawsTheLessonUpToThatTime) {
    std::map<QString, int> at5 = Open(5000);
    ASSERT_EQ(at5.size(), std::size(kProbes));
    EXPECT_GT(at5["strokeA"], 200);  // drawn, redrawn after the move
    EXPECT_EQ(at5["erasedHole"], 0); // cut by the eraser and cut again in the redraw
    EXPECT_EQ(at5["rectOld"], 0);    // the move took it away ...
    EXPECT_GT(at5["rectNew"], 200);  // ... to here
    EXPECT_EQ(at5["strokeB"], 0);    // not drawn yet at 5 s
    EXPECT_EQ(at5["empty"], 0);
    EXPECT_GT(at5["flickEnd"], 200); // the flick reaches the point where the pen was lifted

    std::map<QString, int> at9 = Open(9000);
    EXPECT_GT(at9["strokeA"], 200);
    EXPECT_GT(at9["strokeB"], 200);
    EXPECT_EQ(at9["empty"], 0);
    EXPECT_GT(at9["flickEnd"], 200);

    // At 2.5 s the rectangle has not been drawn and nothing has moved yet.
    std::map<QString, int> at2 = Open(2500);
    EXPECT_GT(at2["strokeA"], 200);
    EXPECT_EQ(at2["erasedHole"], 0);
    EXPECT_EQ(at2["rectOld"], 0);
    EXPECT_EQ(at2["rectNew"], 0);

    // Without a jump time the page shows the start of the lesson and waits.
    std::map<QString, int> at0 = Open(0);
    ASSERT_EQ(at0.size(), std::size(kProbes));
    EXPECT_EQ(at0["strokeA"], 0);
}
