// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) with the project's own
// writers and the tests' hand-made fixtures, so that every target starts from inputs its loader
// accepts. Run from the fuzz build: build-fuzz/bin/fuzz_make_seeds <source folder>.
#include "platform/inifile.h"
#include "platform/testing/fuzz_support.h"
#include "platform/winmsg/copydata.h"
#include "platform/winmsg/frame.h"
#include "platform/zipfile.h"
#include "player/files/bookmarks.h"
#include "player/files/descriptor.h"
#include "player/files/player_config.h"
#include "player/readers/tests/lesson41_bytes.h"
#include "player/readers/tests/lesson_bytes.h"
#include "pointer2/link/user_area.h"
#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/tests/hand_records.h"
#include "whiteboard/model/event_values.h"
#include "whiteboard/model/record_layouts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The source folder given on the command line. main sets it before the first seed function runs:
// Seed builds its output paths from it, and BoardSettings and Projects read stored test files
// below it.
QString gRoot;
// Raised once per Seed call that succeeds and printed at the end. Two calls with the same target
// and name would count twice but leave one file.
int gWritten = 0;

// Creates the target's folder on demand and replaces a file of the same name, so the program can
// be run again over an existing corpus. Seeds that are no longer produced are not removed. A
// failure ends the whole program with status 1 instead of going on with a partial corpus.
void Seed(const char* Target, const char* Name, const QByteArray& Bytes) {
    const QString folder = gRoot + QStringLiteral("/fuzz/corpus/") + Target;
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + Name);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", Target, Name);
        std::exit(1);
    }
    ++gWritten;
}

// One raw byte, put before a payload as the target's selector or option. Only the low eight bits
// are kept, so 0xAA becomes the single byte AA even where char is signed.
QByteArray Byte(int b) {
    return QByteArray(1, char(b));
}

// Encodes a white picture in memory. QBuffer writes straight into out, so the bytes are complete
// once save returns. A format Qt has no writer for gives an empty array.
QByteArray Picture(int W, int H, const char* Format) {
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, Format);
    return out;
}

// An archive of the pieces written by the board's own archive writer (through a folder).
QByteArray BoardArchive(const QList<vx::fuzz::TPiece>& Pieces) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/files/");
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : Pieces) {
        QFile f(folder + QString::fromUtf8(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    // The archive lies beside the packed folder, not in it, so the packer cannot meet its own
    // output among the files. It is read into memory before dir goes out of scope and deletes
    // everything.
    const QString archive = dir.path() + QStringLiteral("/a.zip");
    vx::ZipFolderFiles(folder, archive);
    QFile f(archive);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes section, key and value triples and returns the file as bytes without touching the disk.
// Leaving Encoding out gives the enum's zero value.
QByteArray IniBytes(const QList<std::tuple<QString, QString, QString>>& Keys,
                    vx::TIniEncoding Encoding = {}) {
    vx::TIniFile ini;
    ini.SetEncoding(Encoding);
    for (const auto& [s, k, v] : Keys)
        ini.WriteString(s, k, v);
    return ini.ToBytes();
}

// The leading byte differs with the record layout behind it: 0 and 1 for the two master layouts, 2
// for details, 3 for points, 7 and 8 for the old records. Records follow it back to back with no
// separator.
void Records() {
    using namespace hand;
    Seed("records", "masters", Byte(0) + Master(ekFree, 1, 0, "n1") + Master(ekRect, 2, 0, "n1"));
    Seed("records", "masters_early", Byte(1) + Master(ekFree, 1, 0, "n1", 0xFFFF, true));
    Seed("records", "details", Byte(2) + Detail(1, 10, 10, 100, 50, 0x0000FF, 4, 1024, 768));
    // The shortest complete stroke: a press and a release that carry the same event id.
    Seed("records", "points", Byte(3) + Point(1, mobDown, 10, 10) + Point(1, mobUp, 90, 40));
    Seed("records", "old_draw", Byte(7) + DrawRecord(ntFree, 1, 2, 30, 40, 0xFF, 3, "n1.bmp"));
    Seed("records", "old_points",
         Byte(8) + OldPoint(0x10001, makDown, 10, 20) + OldPoint(0x10001, makUp, 40, 60));
}

void Winmsg() {
    using namespace vx::msg;
    Frame post;
    post.kind = FrameKind::Post;
    post.target = 0x10002;
    // 0x0400 is WM_USER, where Windows' range of private window messages begins.
    post.message = 0x0400 + 7;
    post.wParam = 1;
    post.lParam = -1;
    Seed("winmsg", "post", EncodeFrame(post));
    // The copy keeps post's target, wParam and lParam; only the fields set below differ.
    Frame send = post;
    send.kind = FrameKind::Send;
    send.id = 9;
    send.message = WM_COPYDATA;
    send.copyData = CopyData{1, PackCopyDataString(QStringLiteral("/home/teacher/Lesson one.qwp"))};
    Seed("winmsg", "copydata_string", EncodeFrame(send));
    // The path is 6 + 300 = 306 characters long, more than the 260 of Windows' MAX_PATH. The id
    // and message set for the previous seed stay in place.
    send.copyData = CopyData{2, PackCopyDataPath(QStringLiteral("/home/") + QString(300, QLatin1Char('x')))};
    Seed("winmsg", "copydata_long_path", EncodeFrame(send));
    Frame reply;
    reply.kind = FrameKind::Reply;
    // The same id as the sent frame above, since a reply is matched to its request by it.
    reply.id = 9;
    reply.lParam = 1;
    Seed("winmsg", "reply", EncodeFrame(reply));
}

void Contents() {
    using namespace contents;
    // Each byte stands for its read size less one: 0x40 is 64, so 65 bytes, and even a zero byte
    // would still read something.
    const QByteArray reads = QByteArray::fromHex("ff407f03"); // reads of 256, 65, 128 and 4 bytes
    // The packets are joined without gaps, so the read sizes above need not end where a packet
    // ends. The accented subject name takes a non-ASCII letter through the text encoding.
    Seed("contents", "session",
         reads + EncodePacket(cmdWelcome, 0, QStringLiteral("Contents server")) +
             EncodePacket(cmdClearSubjects, 0, {}) +
             EncodePacket(cmdSubject, 0, QStringLiteral("12;Mathematics")) +
             EncodePacket(cmdSubject, 0, QStringLiteral("13;Géographie")) + EncodePacket(cmdSendFile, 0, {}) +
             EncodePacket(cmdTransferDone, 0, {}));
    Seed("contents", "refused", reads + EncodePacket(cmdRefused, 0, {}));
}

void Ini() {
    // The Gallery value has a semicolon inside the quotes and another outside them, the character
    // that also starts a comment line in an ini file.
    Seed("ini", "config_ansi",
         IniBytes({{"Position", "FloatingX", "100"},
                   {"Gallery", "User", "\"a;b\";c"},
                   {"Folder", "DocFolder", "/tmp"}}));
    Seed("ini", "language_utf16",
         IniBytes({{"Messages", "156", "Konvertieren?"}, {"Progress", "1100", "Öffnen"}},
                  vx::TIniEncoding::Utf16LE));
    // Written out by hand to get a byte order mark, a comment line and a $ number into one file.
    // The bracket ends the last hex escape; a letter from A to F in its place would be taken as
    // part of it.
    Seed("ini", "utf8_bom",
         "\xEF\xBB\xBF[Update]\r\nNewVersion=4.3.7.0\r\n; comment\r\n[Range]\r\nCount=$10\r\n");
}

void BoardSettings() {
    Seed("board_settings", "english_language", Byte(1) + EnglishLanguageFileBytes());
    QFile defaults(gRoot + QStringLiteral("/whiteboard/documents/tests/data/config_defaults.ini"));
    // A fixture that cannot be opened only drops this seed: the run goes on and the final count is
    // one lower.
    if (defaults.open(QIODevice::ReadOnly))
        Seed("board_settings", "config_defaults", Byte(0) + defaults.readAll());
}

void Update() {
    // Count must equal the number of Server and Alias pairs, which are numbered from 1; a third
    // server needs Count 3.
    const QByteArray list = IniBytes({{"ENU", "Count", "2"},
                                      {"ENU", "Server1", "http://updates.example/scribora/"},
                                      {"ENU", "Alias1", "Main"},
                                      {"ENU", "Server2", "https://mirror.example/"},
                                      {"ENU", "Alias2", "Mirror"}});
    Seed("update", "server_list", Byte(0) + list);
    Seed("update", "upgrade", Byte(0) + IniBytes({{"Update", "NewVersion", "4.3.7.0"}}));
}

void PlayerFiles() {
    TLessonDescriptor d;
    d.Title = QStringLiteral("Fractions");
    d.MediaUrl = QStringLiteral("http://media.example/fractions.mp4");
    d.LessonUrl = QStringLiteral("https://lessons.example/fractions.qwt");
    d.LessonFileName = QStringLiteral("fractions.qwt");
    Seed("player_files", "descriptor_wide", Byte(0) + DescriptorWideBytes(d));
    Seed("player_files", "descriptor_scrambled", Byte(0) + DescriptorScrambledBytes(d));
    // The key travels in the seed as a line of its own before the descriptor, and must be the same
    // key the descriptor is scrambled with.
    Seed("player_files", "descriptor_own_key",
         Byte(1) + "SchoolKey\n" + DescriptorScrambledBytes(d, "SchoolKey"));
    Seed("player_files", "language",
         Byte(2) + IniBytes({{"Messages", "100", "Not supported"}, {"Menu", "1", "File"}}));
    QTemporaryDir dir;
    TPlayerConfig c;
    c.DescriptorKey = QStringLiteral("SchoolKey");
    c.ServerIndex = 2;
    const QString path = dir.path() + QStringLiteral("/Config.ini");
    // The configuration writer works on a path, so its output goes through a temporary file and is
    // read back.
    SavePlayerConfig(c, path);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) Seed("player_files", "config", Byte(3) + f.readAll());
}

void Pointers() {
    // Camera 0 only; multi-spot packets of a frame, the single-spot packet, a register reply.
    QByteArray p1 = Byte(0x21) + Byte(0);
    p1 += QByteArray::fromHex("2437000100000080000010263800020000008000001026"); // '$' '7' / '8' sums, '&'
    p1 += QByteArray::fromHex("243600000000000000000026");                       // no spot
    p1 += QByteArray::fromHex("2431001405020026");                               // single spot
    p1 += QByteArray::fromHex("24320000004126");                                 // register reply
    Seed("p1_packets", "new_firmware", p1);
    // mid(2) drops the two option bytes p1 starts with, so the same packets are replayed behind a
    // different pair.
    Seed("p1_packets", "old_firmware_two_cameras", Byte(0x10) + Byte(0xAA) + p1.mid(2));
    // Run records: a lit run, the end of the frame.
    const QByteArray runs =
        QByteArray::fromHex("2437000a00640014002526") + QByteArray::fromHex("2438000000000000002526");
    // Two frames of 22 bytes each, so that a run also arrives after an end of frame.
    Seed("p2_packets", "run_records", Byte(1) + Byte(0) + runs.repeated(2));
    Seed("p2_packets", "image_markers",
         Byte(0) + Byte(0x7f) + "$&$&$&$&" + QByteArray(700, '\x20') + "$&$&$&$&");
    vx::p2::UserAreaRecord r;
    r.CalibAction = 2;
    r.CornerCount = 4;
    // Fills all 16 entries although CornerCount is 4, each with a different value: the last is x =
    // 15 * 40 = 600 and y = 15 * 30 = 450.
    for (int i = 0; i < 16; ++i) {
        r.x[size_t(i)] = uint16_t(40 * i);
        r.y[size_t(i)] = uint16_t(30 * i);
    }
    // Zeroed first so that bytes the encoder may leave alone are the same in every run.
    uint8_t area[vx::p2::kUserAreaSize] = {};
    vx::p2::encodeUserArea(r, area);
    Seed("p2_packets", "user_area",
         Byte(2) + Byte(0) + QByteArray(reinterpret_cast<const char*>(area), sizeof area));
    // Lines of three, one and five numbers: a leading number followed by one, no or two coordinate
    // pairs. The comment and the blank line are part of the input.
    Seed("pen_script", "two_pens", "# a stroke, then two pens\n30 100 100\n10\n20 100 100 500 400\n\n5\n");
    Seed("pen_script", "one_line", "1000000 0.5 -3e2\n");
}

// The pieces hang together by event id: event 1 has a detail and three points, event 2 a detail
// only, event 3 neither. The points' times, 1.0 to 1.2, lie between the first two events. Early
// changes only the EM records, so it has to suit the Version written into the header.
QList<vx::fuzz::TPiece> Lesson43(const char* Version, bool Early) {
    using namespace lesson_bytes;
    return {{"QWT.dat", Header851(Version, "Lesson", 400, 300)},
            {"Notes.inx", "N1.jpg\r\nN2.jpg\r\n"},
            {"StrData.dat", "pic.png\r\n"},
            {"N1.jpg", Picture(16, 12, "JPG")},
            {"N2.jpg", Picture(16, 12, "JPG")},
            {"EM_0.dat", Join({EM(1.0f, 3, 1, 0, "N1", 0xFFFF, Early), EM(2.0f, 6, 2, 0, "N1", 0xFFFF, Early),
                               EM(3.0f, 1, 3, 0, "N2", 0xFFFF, Early)})},
            {"ED_0.dat", Join({ED(1, {}), ED(2, {50, 50, 90, 80, 50, 50, 40, 30})})},
            {"FreePts_0.dat", Join({Pt(1, 1.0f, 1, 10, 10), Pt(1, 1.1f, 2, 20, 15), Pt(1, 1.2f, 3, 30, 20)})},
            {"PlayRange.dat", "[Range]\r\nCount=1\r\n[Track1]\r\nStartPos=0\r\nEndPos=50\r\n"},
            {"Bookmark.dat", BookmarkBytes({TBookmark{"Start", 1.5, "0:00:01", "N1.jpg"},
                                            TBookmark{"Later", 2.5, "0:00:02", "N2.jpg"}})},
            {"ViewTime.dat", ViewTimeBytes(2.25)}};
}

// The older form keeps all events in one file and names notes with their extension, where Lesson43
// uses the bare name. Older affects the main and detail records but not the points.
QList<vx::fuzz::TPiece> Lesson41(const char* Version, bool Older) {
    using namespace lesson41_bytes;
    using lesson_bytes::Join;
    // Shared by both main events and the recorded move. It runs from (10, 10) to (60, 40), the
    // same places as the two points in Pts.evt.
    Shape g;
    g.msx = 10;
    g.msy = 10;
    g.mex = 60;
    g.mey = 40;
    return {{"QWT.dat", lesson_bytes::Header528(Version, "Lesson", 200, 100)},
            {"Notes.inx", "N1.png\r\n"},
            {"N1.png", Picture(20, 10, "PNG")},
            {"MainEvt.evt", Join({Main(ntFree, 1, 1.0, 0, "N1.png", g, Older),
                                  Main(ntLine, 2, 2.0, 0, "N1.png", g, Older)})},
            {"RecHeader.evt", Header(1, 1, 1.0)},
            {"RecDetail.evt", Detail(ntMove, 1, 3, 1, 2.5, 0, "N1.png", g, Older)},
            {"Pts.evt", Join({Pt(1, makDown, 10, 10), Pt(1, makUp, 60, 40)})},
            {"RecPts.evt", Join({RecPt(1, 1.0, makDown, 10, 10), RecPt(1, 1.2, makUp, 30, 20)})}};
}

void Lessons() {
    // The temporary name lives until the end of the whole expression, so the pointer from
    // constData stays valid throughout Seed. Leading byte 1 marks joined pieces, 0 a real archive.
    const auto seed = [](const char* Name, const QList<vx::fuzz::TPiece>& Pieces) {
        Seed("lesson", (QByteArray("pieces_") + Name).constData(), Byte(1) + vx::fuzz::JoinPieces(Pieces));
    };
    seed("43", Lesson43("4.3.0.55", false));
    seed("43_early", Lesson43("4.3.1.10", true));
    seed("41", Lesson41("4.1.18.2", false));
    seed("42", Lesson41("4.2.0.1", false));
    seed("411710", Lesson41("4.1.17.10", true));
    Seed("lesson", "archive_43", Byte(0) + BoardArchive(Lesson43("4.3.0.55", false)));
    Seed("lesson", "archive_41", Byte(0) + BoardArchive(Lesson41("4.1.18.2", false)));
}

void Projects() {
    using namespace hand;
    // Slot 0 holds a note change, which has no detail, and a rectangle; slot 2 holds a free
    // stroke. The stroke's detail must fit its points: from (300, 400) to (600, 400) gives width
    // 600 - 300 = 300 and height 0.
    const auto current = [](const QByteArray& Version, bool Early) -> QList<vx::fuzz::TPiece> {
        return {{"QWP.dat", ProjectHeader(Version, 1, 1024, 768)},
                {"Notes.inx", "n1.jpg\r\n"},
                {"StrData.dat", "pic.png\r\n"},
                {"n1.jpg", Picture(32, 24, "JPG")},
                {"pic.png", Picture(8, 8, "PNG")},
                {"EM_0.dat",
                 Master(ekNoteChange, 0, 0, "n1", 0xFFFF, Early) + Master(ekRect, 1, 0, "n1", 0xFFFF, Early)},
                {"ED_0.dat", Detail(1, 100, 100, 200, 100, 0x0000FF, 2, 1024, 768)},
                {"EM_2.dat", Master(ekFree, 0, 2, "n1", 0xFFFF, Early)},
                {"ED_2.dat", Detail(0, 300, 400, 300, 0, 0xFF0000, 6, 1024, 768)},
                {"FreePts_2.dat", Point(0, mobDown, 300, 400) + Point(0, mobUp, 600, 400)}};
    };
    const QList<vx::fuzz::TPiece> old = {
        {"QWP.dat", ProjectHeader("4.1.18.3", 1, 1024, 768)},
        {"Notes.inx", "20081231123456789.bmp\r\n"},
        {"20081231123456789.bmp", Picture(16, 12, "BMP")},
        {"MainEvt.evt", DrawRecord(ntFree, 10, 20, 30, 40, 0xFF, 3, "20081231123456789.bmp") +
                            DrawRecord(ntScroll, 0, 0, 0, 0, 0, 0, "20081231123456789.bmp")},
        {"Pts.evt", OldPoint(0x10001, makDown, 10, 20) + OldPoint(0x10001, makUp, 40, 60)}};
    Seed("archive", "pieces_current", Byte(1) + vx::fuzz::JoinPieces(current("4.3.1.50", false)));
    Seed("archive", "pieces_early", Byte(1) + vx::fuzz::JoinPieces(current("4.3.1.22", true)));
    Seed("archive", "pieces_old", Byte(1) + vx::fuzz::JoinPieces(old));
    Seed("archive", "archive_current", Byte(0) + BoardArchive(current("4.3.1.50", false)));
    // A stored project goes in whole instead of being built from pieces; if it cannot be opened,
    // the seed is left out.
    QFile previous(gRoot + QStringLiteral("/whiteboard/board/tests/data/three_notes_previous_writer.qwp"));
    if (previous.open(QIODevice::ReadOnly))
        Seed("archive", "three_notes_previous_writer", Byte(0) + previous.readAll());
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the first Picture call, since Qt looks for its image format plugins along
    // the application's library paths. No window system is needed.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
        return 2;
    }
    // Has to precede the calls below, which all write under this folder; among themselves they
    // share only the counter and may run in any order.
    gRoot = QString::fromLocal8Bit(argv[1]);
    Records();
    Winmsg();
    Contents();
    Ini();
    BoardSettings();
    Update();
    PlayerFiles();
    Pointers();
    Lessons();
    Projects();
    std::printf("%d seeds written\n", gWritten);
    return 0;
}
