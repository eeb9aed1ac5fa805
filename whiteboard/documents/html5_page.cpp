/*
 * Turns the events of input slot 0 into two pages and a row of script chunks. MakeHtml5 walks the
 * masters once and passes those at or after time 0 to the writers, which share the state G; JSRoot
 * followed by JSEvent becomes the text of a chunk. A note change closes the running chunk and
 * opens the next. The page headers list the chunks in a table that Html5NoteChangeTable builds
 * from the same masters, so its choice of events and file names has to match that of MakeHtml5.
 */
#include "whiteboard/documents/html5_page.h"

#include "whiteboard/documents/html5_statements.h"
#include "whiteboard/documents/html5_text.h"

#include "platform/inifile.h"

#include <algorithm>
#include <random>

namespace {

// Decides both which masters get a table entry and where MakeHtml5 starts a new chunk; if the two
// differed, the page would ask for files under other names.
bool IsNoteChange(const TEventMaster& EM) {
    return EM.Kind == ekNoteChange || EM.Kind == ekStartRec;
}

const QString kViewport = QStringLiteral(
    "<meta name=\"viewport\" http-equiv=\"Content-Type\" content = \"text/html; charset=utf-8\"/>");

// The ids have to be the ones the script library looks up. The width and height attributes set the
// drawing area itself, and HTML reads "800px" there as 800.
QString CanvasLine(const char* Id, int Z, int W, int H) {
    return QStringLiteral("\t\t<canvas id=\"") + QLatin1StringView(Id) +
           QStringLiteral("\" style=\"z-index: ") + QString::number(Z) +
           QStringLiteral("; position: absolute; left: 0px; top: 0px;\" width=\"") + QString::number(W) +
           QStringLiteral("px\" height=\"") + QString::number(H) + QStringLiteral("px\"> </canvas>");
}

// The stand-alone canvases share z-index 0, so their order in the page stacks them, the last on
// top. Left 382 clears the video, which is 380 wide, and "pointer-events: none" lets clicks
// through to what lies below.
QString StandAloneCanvasLine(const char* Id) {
    return QStringLiteral("<canvas id=\"") + QLatin1StringView(Id) +
           QStringLiteral("\" style=\"position: absolute; top: 44px; left: 382px; border: 0px; "
                          "pointer-events: none; z-index: 0;\" width=\"1280px\" height=\"800px\"></canvas>");
}

// Which master goes to which writer; the rest write nothing.
void WriteMaster(const THtml5Source& S, const TEventMaster& EM, THtml5State& G) {
    constexpr int kNoteIndex = -1;
    switch (EM.Kind) {
    case ekImage:
        MakeHtml5_Image(S, EM, G, kNoteIndex);
        break;
    case ekFree:
    case ekBrush:
        MakeHtml5_Free(S, EM, G, kNoteIndex);
        break;
    case ekLine:
        MakeHtml5_Line(S, EM, G, kNoteIndex);
        break;
    case ekRect:
    case ekFillRect:
        MakeHtml5_Rect(S, EM, G, kNoteIndex);
        break;
    case ekEllipse:
    case ekFillEllipse:
        MakeHtml5_Ellipse(S, EM, G, kNoteIndex);
        break;
    case ekBArrow:
    case ekEArrow:
        MakeHtml5_Arrow(S, EM, G, kNoteIndex);
        break;
    case ekMove:
    case ekResize:
    case ekRotate:
    case ekDelAll:
    case ekDel:
        MakeHtml5_Modify(S, EM, G, kNoteIndex);
        break;
    case ekFreeEraser:
        MakeHtml5_FreeEraser(S, EM, G, kNoteIndex);
        break;
    // ekNoteChange and ekStartRec would end up here too, but MakeHtml5 handles them before calling
    // this.
    default:
        break;
    }
}

// JSRoot is cleared once a chunk is written, so only the first chunk carries this line. With
// jumpTime 0 it passes 664 to syncMedia, which is later than the jump time and so gets past the
// stand-alone page's test.
const QString kFirstRootLine =
    QStringLiteral("setTimeout(function(){syncMedia( parseInt(jumpTime) + 664  );},1000);");

} // namespace

QString Html5ChunkName(float MediaPos) {
    return QString::number(Html5ChunkMs(MediaPos)) + QStringLiteral(".js");
}

QStringList Html5NoteChangeTable(const TEventModel& M) {
    // Filled side by side, because the library uses one index for both. Where Html5ChunkMs gives
    // 5000, the entries are 4990 and "./5000.js".
    QStringList times, pages;
    const auto& masters = M.EMLists[0];
    for (int i = 0; i < masters.Count(); ++i) {
        const TEventMaster& EM = *masters[i];
        // The negated >= also skips a NaN position, which a test for < 0 would let through.
        if (!IsNoteChange(EM) || !(EM.MediaPos >= 0.0f)) continue;
        // Fetched 10 ms early; never before the start, where a lone negative entry would not
        // even make an array.
        times << (EM.MediaPos == 0.0f ? QStringLiteral("0")
                                      : QString::number(std::max(0, Html5ChunkMs(EM.MediaPos) - 10)));
        pages << QStringLiteral("\"./") + Html5ChunkName(EM.MediaPos) + QLatin1Char('"');
    }
    return {QStringLiteral("var noteChangeTime = new Array(") + times.join(QStringLiteral(", ")) +
                QStringLiteral(");"),
            QStringLiteral("var noteChangePage = new Array( ") + pages.join(QStringLiteral(", ")) +
                QStringLiteral(");")};
}

QStringList MakeHtml5_Header(const TEventModel& M, const THtml5Options& O) {
    const int w = std::max(0, O.Width), h = std::max(0, O.Height);
    QStringList out{QStringLiteral("<html>"),
                    QStringLiteral("<head>"),
                    kViewport,
                    QStringLiteral("<title>") + Html5HtmlText(O.Title) + QStringLiteral("</title>"),
                    QStringLiteral("</head>"),
                    QStringLiteral("<body>")};
    out << QStringLiteral(
               "\t<div id=\"canvasesdiv\" style=\"position: absolute; left: 0px; top: 0px; width: ") +
               QString::number(w) + QStringLiteral("px; height: ") + QString::number(h) +
               QStringLiteral("px\">");
    out << CanvasLine("bgCanvas", 0, w, h) << CanvasLine("canvas", 1, w, h)
        << CanvasLine("mdCanvas", 2, w, h);
    out << QStringLiteral("\t</div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    // The script stands after the canvases because the library looks them up as soon as it runs.
    // The element stays open here; MakeHtml5 adds the closing tag.
    out << QStringLiteral("<script language=\"javascript\">");
    out << Html5NoteChangeTable(M);
    out << Html5ScriptLibrary(false);
    return out;
}

QStringList MakeHtml5_Header_IOS(const TEventModel& M, const THtml5Options& O) {
    QStringList out{
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        kViewport,
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("body {"),
        QStringLiteral("\tbackground-color: #000000;"),
        QStringLiteral("}"),
        QStringLiteral("</style>"),
        QStringLiteral("<title></title>"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"/range.css\" type=\"text/css\">"),
        QStringLiteral("<script type=\"text/javascript\">"),
        QStringLiteral("function ios_return() {"),
        QStringLiteral("    window.location = \"toApp:relationButton:ios_button\";"),
        QStringLiteral("}"),
        QStringLiteral("</script>"),
        QStringLiteral("<script type=\"text/javascript\" src=\"/h5utils.js\"></script>"),
        QStringLiteral("<script type=\"text/javascript\" src=\"/jquery.min.js\"></script>"),
        QStringLiteral("<script type=\"text/javascript\" src=\"/jquery.jswipe-0.1.2.js\"></script>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<div class=\"toolbar\">"),
        QStringLiteral("<h1>Tremova</h1>"),
        QStringLiteral("<a class=\"back\" href=\"javascript:ios_return()\">Back</a>"),
        QStringLiteral("</div>"),
        QStringLiteral("<div style=\"position: absolute; top: 44px; left: 0px;\">"),
        QStringLiteral("     <video src=\"$Video.mp4\" height=\"285\" width=\"380\" autoplay "
                       "webkit-playsinline>"),
        QStringLiteral("     </video>"),
        QStringLiteral("</div>")};
    out << StandAloneCanvasLine("bgCanvas") << StandAloneCanvasLine("canvas")
        << StandAloneCanvasLine("mdCanvas");
    out << QStringLiteral("<p id=\"controls\"><span id=\"position\" style=\"font-size: 15px\">00:00</span> / "
                          "<span id=\"duration\" style=\"font-size: 15px\"></span></p>")
        << QStringLiteral("</body>") << QStringLiteral("</html>");
    out << QStringLiteral("<script type=\"text/javascript\">") << Html5StandAloneScript(O.Tracker)
        << QStringLiteral("</script>");
    out << QStringLiteral("<script language=\"javascript\">");
    out << Html5NoteChangeTable(M);
    out << Html5ScriptLibrary(true);
    return out;
}

void MakeHtml5(const TEventModel& M, const THtml5Options& O, const QString& Folder) {
    const THtml5Source S(M);
    THtml5State G;
    G.Random = O.Random;
    if (!G.Random) {
        std::mt19937 engine{std::random_device{}()};
        // The engine lives inside the function object, and mutable lets each call advance it. The
        // remainder gives 0 to 65534; 65535 itself becomes 0.
        G.Random = [engine]() mutable { return uint32_t(engine() % 65535u); };
    }
    G.JSRoot << kFirstRootLine;
    QStringList html = MakeHtml5_Header(M, O);
    QStringList htmlIos = MakeHtml5_Header_IOS(M, O);
    G.Html5EventCount = 0;
    float chunkStart = 0.0f;

    const auto& masters = M.EMLists[0];
    for (int i = 0; i < masters.Count(); ++i) {
        const TEventMaster& EM = *masters[i];
        // Events from before the recording reach the page only through their note's redraw.
        if (!(EM.MediaPos >= 0.0f)) continue;
        if (IsNoteChange(EM)) {
            G.Html5EventCount = 0;
            // The finished chunk goes out under its own start, before chunkStart moves on. When
            // the first master is a note change at 0, JSEvent is still empty and nothing is
            // written, so kFirstRootLine waits in JSRoot; the next note change that finds lines in
            // JSEvent writes both to the chunk that began at 0.
            if (!G.JSEvent.isEmpty()) {
                G.JSRoot << G.JSEvent;
                WriteHtml5File(Folder + Html5ChunkName(chunkStart), G.JSRoot);
                G.JSRoot.clear();
                G.JSEvent.clear();
            }
            MakeHtml5_PrevNoteEvent(S, EM, G, -1);
            chunkStart = EM.MediaPos;
        } else {
            WriteMaster(S, EM, G);
        }
        // A note change is handled with the count at 0 and the event after it sees 1. Kinds
        // without a writer count as well.
        ++G.Html5EventCount;
    }
    // There is no test for an empty JSEvent here, so a lesson without events still gets a chunk
    // for position 0, holding kFirstRootLine.
    G.JSRoot << G.JSEvent;
    WriteHtml5File(Folder + Html5ChunkName(chunkStart), G.JSRoot);

    // The pages go out after the chunks, so if writing a chunk throws, neither page is touched.
    html << QString() << QStringLiteral("</script>");
    htmlIos << QString() << QStringLiteral("</script>");
    WriteHtml5File(Folder + QStringLiteral("main.php"), html);
    WriteHtml5File(Folder + QStringLiteral("main_ios.html"), htmlIos);
}

THtml5Tracker ReadHtml5Tracker(const QString& ConfigFile) {
    THtml5Tracker t;
    const vx::TIniFile ini(ConfigFile);
    const QString section = QStringLiteral("Html5");
    // Trimmed so that an account of spaces alone counts as none and no tracker is written.
    t.Account = ini.ReadString(section, QStringLiteral("TrackerAccount"), t.Account).trimmed();
    t.PlainHost = ini.ReadString(section, QStringLiteral("TrackerHost"), t.PlainHost);
    t.SecureHost = ini.ReadString(section, QStringLiteral("TrackerSecureHost"), t.SecureHost);
    return t;
}
