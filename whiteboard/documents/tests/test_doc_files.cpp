// Version table, header layouts, text lists and the paper and picture rules of new notes.
#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/doc_version.h"
#include "whiteboard/documents/note_papers.h"
#include "whiteboard/documents/tests/qt_print.h"
#include "whiteboard/documents/text_lists.h"

#include "platform/byteorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vx::le;

TEST(DocVersion, Table) {
    using G = TDocGeneration;
    struct Case {
        const char* text;
        G generation;
    } cases[] = {
        {"4.1.18.0", G::NotRecognised}, {"4.1.17.10", G::NotRecognised},
        {"4.1.18.1", G::Old1},          {"4.1.18.3", G::Old1},
        {"4.2.0.1", G::Old2},           {"4.2.7.0", G::Old2},
        {"4.3.1.22", G::Early43},       {"4.3.0.22", G::Early43},
        {"4.3.0.0", G::Early43},        {"4.3.0.23", G::Current},
        {"4.3.0.55", G::Current},       {"4.4.0.0", G::Current},
        {"4.9.2.1", G::Current},        {"5.0.0.0", G::NotRecognised},
        {"3.9.0.99", G::NotRecognised}, {"4.0.0.0", G::NotRecognised},
        {" 4.3.0.55", G::Current},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDocVersion(c.text), c.generation) << c.text;
    // Parts that are not integers are errors, not a generation.
    for (const char* bad : {"", "4.3", "4.3.0", "4.3.x.55", "four.3.0.1", "4..0.1", "4.3.0.1.2"})
        EXPECT_THROW(ClassifyDocVersion(bad), EDocVersionError) << bad;
}

TEST(DocHeaders, ProjectHeaderLayout) {
    TQWPInfo info;
    info.ModifyDate = 45000.5;
    info.Version = "4.3.0.55.123456"; // longer than the field: cut to 10 characters
    info.NoteCount = 3;
    info.LogoFile = "logo.png";
    info.LogoPos = 9;
    info.LogoTrans = 200;
    info.BGFile = "bg.jpg";
    info.BGTrans = 128;
    info.CanvasWidth = 1280;
    info.CanvasHeight = 800;
    info.DualMonitor = 1;
    const QByteArray b = EncodeQWPInfo(info);
    ASSERT_EQ(b.size(), 1368);
    // The pointer looks into b's own buffer, so b must stay alive and unchanged while the offsets
    // are checked.
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    EXPECT_EQ(GetF64(p + 528), 45000.5);
    // Texts are stored as a length byte followed by the characters. The length is that of the cut
    // text, 10, not the 15 characters of the source.
    EXPECT_EQ(p[804], 10);
    EXPECT_EQ(QByteArray(b.constData() + 805, 10), "4.3.0.55.1");
    EXPECT_EQ(p[815], 0);
    EXPECT_EQ(GetI32(p + 828), 3);
    // The name field takes 256 bytes, the length byte and room for 255 characters: 832 + 256 =
    // 1088, where LogoPos begins. The background name at 1096 ends the same way at 1352.
    EXPECT_EQ(p[832], 8);
    EXPECT_EQ(QByteArray(b.constData() + 833, 8), "logo.png");
    EXPECT_EQ(GetI32(p + 1088), 9);
    EXPECT_EQ(GetI32(p + 1092), 200);
    EXPECT_EQ(p[1096], 6);
    EXPECT_EQ(GetI32(p + 1352), 128);
    EXPECT_EQ(GetI32(p + 1356), 1280);
    EXPECT_EQ(GetI32(p + 1360), 800);
    EXPECT_EQ(p[1364], 1);
    // Reserved bytes are zero.
    for (int i : {0, 100, 527, 536, 803, 1365, 1366, 1367})
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(QWPVersionText(b), "4.3.0.55.1");
    const TQWPInfo back = DecodeQWPInfo(b);
    EXPECT_EQ(back.LogoFile, "logo.png");
    EXPECT_EQ(back.BGFile, "bg.jpg");
    EXPECT_EQ(back.CanvasHeight, 800);
    // A short header reads as zeros beyond its end.
    EXPECT_EQ(QWPVersionText(b.left(804)), "");
}

TEST(DocHeaders, LessonHeaderLayout) {
    TQWTWideInfo info;
    info.MediaKind = 2;
    info.SaveDate = 45000.25;
    info.MediaDuration = 1.5e8;
    info.Version = QString(25, QChar('9')); // 19 units at most, then the NUL
    info.VideoWidth = 320;
    info.VideoHeight = 240;
    info.CanvasWidth = 1280;
    info.CanvasHeight = 800;
    info.NoteColor = 16;
    info.LogoFile = QString::fromUtf8("로고.png");
    info.LogoTrans = 100;
    info.LogoPos = 3;
    info.StartNote = 2;
    info.StartEventIndex = 41;
    const QByteArray b = EncodeQWTWideInfo(info);
    ASSERT_EQ(b.size(), 851);
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    EXPECT_EQ(p[0], 2);
    // The fatal form stops at the first wrong byte instead of reporting up to 140 of them.
    for (int i = 1; i < 141; ++i)
        ASSERT_EQ(p[i], 0) << i; // title and reserved text empty
    // The fields are packed without padding, so this double starts at an odd offset and has to be
    // read through the byte helper, not through a cast pointer.
    EXPECT_EQ(GetF64(p + 141), 45000.25);
    EXPECT_EQ(GetF64(p + 257), 1.5e8);
    EXPECT_EQ(GetU16(p + 265), u'9');
    // The version field has 20 units of two bytes, 265 to 304. Unit 18 is the last character kept
    // and unit 19 the NUL, so the next field starts at 305.
    EXPECT_EQ(GetU16(p + 265 + 2 * 18), u'9');
    EXPECT_EQ(GetU16(p + 265 + 2 * 19), 0);
    EXPECT_EQ(GetI32(p + 305), 320);
    EXPECT_EQ(GetI32(p + 313), 1280);
    EXPECT_EQ(GetI32(p + 321), 16);
    EXPECT_EQ(GetU16(p + 325), 0xB85C); // U+B85C
    // The logo name starts at 325 and has 255 two-byte units: 325 + 510 = 835.
    EXPECT_EQ(GetI32(p + 835), 100);
    EXPECT_EQ(GetI32(p + 839), 3);
    EXPECT_EQ(GetI32(p + 843), 2);
    EXPECT_EQ(GetI32(p + 847), 41);
    const TQWTWideInfo back = DecodeQWTWideInfo(b);
    EXPECT_EQ(back.Version, QString(19, QChar('9')));
    EXPECT_EQ(back.LogoFile, info.LogoFile);
}

TEST(TextLists, WrittenAnsiWithCrLfAndReadWithByteOrderMarks) {
    // The ANSI conversions below depend on this variable, so it is set before the first of them
    // and removed at the end for the sake of later tests in the same process. The checks between
    // are non-fatal, so the removal is reached even when one fails.
    setenv("VANTORIX_CODEPAGE", "CP1252", 1);
    // An empty text still gets its line end; otherwise the number of entries would change on the
    // way to the file and back.
    EXPECT_EQ(TextListBytes({"a.jpg", QString::fromUtf8("caf\u00e9.png"), ""}),
              QByteArray("a.jpg\r\ncaf\xe9.png\r\n\r\n"));
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"caf\xe9\r\n", {QString::fromUtf8("caf\u00e9")}},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\r\n",
         {QString::fromUtf8("caf\u00e9")}},
        {QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0b\0",
                    10),
         {"a", "b"}},
        {QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10), {"a", "b"}},
        {"", {}},
    };
    // A blank line in the middle is kept, but the line end after the last entry adds none, and no
    // bytes give no lines. The UTF-16 rows state their length, 2 + 8 = 10 bytes, because a plain
    // literal would end at its first zero byte.
    for (const Case& c : cases)
        EXPECT_EQ(TextListFromBytes(c.bytes), c.lines) << c.bytes.toHex().toStdString();
    unsetenv("VANTORIX_CODEPAGE");
}

TEST(NotePapers, KindsNamesAndExpansionRule) {
    struct Case {
        int kind;
        int language;
        const char* paper;
        const char* file;
    } cases[] = {
        {1, 1033, "", "w_230101120000000.bmp"},
        {2, 1033, "BlackBoard.gif", "d_230101120000000.bmp"},
        {3, 1042, "MusicNote.gif", "230101120000000.bmp"},
        {4, 1042, "EnglishNote.gif", "230101120000000.bmp"},
        {5, 1041, "ManuScript_j.gif", "230101120000000.bmp"},
        {5, 1042, "ManuScript_k.gif", "230101120000000.bmp"},
        {5, 1033, "ManuScript_k.gif", "230101120000000.bmp"},
        {6, 1033, "GraphNote.gif", "230101120000000.bmp"},
    };
    // Language changes only the paper of kind 5: 1041 gets the _j picture, while 1042 and 1033
    // share the _k one. Kinds 1 and 2 mark the note's file name with w_ and d_.
    for (const Case& c : cases) {
        EXPECT_EQ(PaperFileOfKind(c.kind, c.language), c.paper) << c.kind;
        EXPECT_EQ(NewNoteFileName(c.kind, "230101120000000"), c.file) << c.kind;
    }
    // The answer comes from the name alone, so the prefixes given to new notes of kinds 1 and 2
    // must stay as they are.
    EXPECT_TRUE(NoteAllowsExpansion("w_230101120000000"));
    EXPECT_TRUE(NoteAllowsExpansion("d_230101120000000"));
    EXPECT_FALSE(NoteAllowsExpansion("230101120000000"));
    EXPECT_FALSE(NoteAllowsExpansion("Imported_1"));
}

TEST(NotePapers, InsertedPictureFitsTheBoard) {
    struct Case {
        QSize pic, board, fitted;
    } cases[] = {
        {{1600, 1200}, {1280, 800}, {1067, 800}}, // 1600 * 800 / 1200 = 1066.67
        {{800, 600}, {1280, 800}, {800, 600}},
        {{1280, 800}, {1280, 800}, {1280, 800}},
        {{600, 1600}, {1280, 800}, {300, 800}},
        {{2560, 400}, {1280, 800}, {1280, 200}},
        {{2000, 900}, {1280, 800}, {1280, 576}},
        {{1000, 1001}, {500, 500}, {500, 500}}, // 1001 * 500 / 1000 = 500.5: halves to even
        {{0, 0}, {1280, 800}, {0, 0}},
    };
    // Pictures are only ever made smaller: 800 x 600 stays. When one side is too long it sets the
    // scale, as in 900 * 1280 / 2000 = 576; when both are, the result must fit both, since 1600 x
    // 1200 cut to 1280 wide would still be 960 high.
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureToBoard(c.pic, c.board), c.fitted) << c.pic.width() << "x" << c.pic.height();
}
