// Every record layout against fixtures typed by hand from the offset tables (never read from
// the layout descriptions the codecs use), and the short strings' edge cases.
#include "whiteboard/model/record_layouts.h"

#include "whiteboard/model/tests/record_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Code page of the test run, restored afterwards.
class CodePageScope {
  public:
    // The old value is read in the initialisers, before the body replaces it. Members are set in
    // the order they are declared, so both see the environment as it was.
    explicit CodePageScope(const char* cp)
        : old_(qgetenv("VANTORIX_CODEPAGE")), had_(qEnvironmentVariableIsSet("VANTORIX_CODEPAGE")) {
        qputenv("VANTORIX_CODEPAGE", cp);
    }
    // A variable that was not set is removed again instead of being put back as an empty one:
    // qgetenv returns an empty array in both cases, so old_ alone could not tell them apart. The
    // environment belongs to the whole process, and a code page left behind would reach the tests
    // that run later.
    ~CodePageScope() {
        if (had_)
            qputenv("VANTORIX_CODEPAGE", old_);
        else
            qunsetenv("VANTORIX_CODEPAGE");
    }

  private:
    QByteArray old_;
    // Whether the variable existed at all, even with an empty value.
    bool had_;
};

// One record set by hand and the bytes it is stored as, typed by hand from the offset tables.
// Each case goes both ways: the record encodes to the bytes (into a buffer filled with 0x55,
// so a byte the codec forgets shows), and the bytes decode to the record.
struct LayoutCase {
    const char* Name;
    QByteArray Bytes;
    int RecSize;
    std::function<QByteArray()> Encoded;
    std::function<bool(const QByteArray&)> DecodesToRecord;
};

// Both lambdas hold their own copy of the record, because the cases are run after the local
// records in LayoutCases are gone. RecSize comes from the record type and the bytes from the
// fixture, so the test can hold one against the other.
template <class Rec> LayoutCase Case(const char* name, const Rec& value, const QByteArray& bytes) {
    return {name, bytes, Rec::RecSize,
            [value] {
                QByteArray out(Rec::RecSize, '\x55');
                EncodeRec(value, reinterpret_cast<uint8_t*>(out.data()));
                return out;
            },
            [value](const QByteArray& b) {
                Rec r;
                DecodeRec(U8(b), r);
                return r == value;
            }};
}

std::vector<LayoutCase> LayoutCases() {
    // The values are picked so that a swapped or shifted byte shows. EventID 258 is 0x0102 and is
    // stored as 02 01; VScroll 300 is 0x012C and is stored as 2C 01. The name has 15 characters,
    // so length byte 0F, 15 bytes of text and 6 zeros fill the 21 bytes of its field.
    TEMInfo em{.MediaPos = 1.5f,
               .Kind = ekFree,
               .StrData = 65535,
               .EventID = 258,
               .Scale = 2.0f,
               .VScroll = 300,
               .HScroll = 16,
               .TouchIndex = 7,
               .NoteName = QStringLiteral("131216130405007")};
    // The inner braces fill the base part that holds the fields. The fixed part is laid out as in
    // TEMInfo, but the name field has 17 bytes: 7 of text and 10 zeros here, which makes the
    // record 36 bytes long instead of 40. EventID and both scroll values are not set here and are
    // expected as zeros.
    TEMInfo432 em432{{.MediaPos = -1.0f,
                      .Kind = ekNoteChange,
                      .StrData = 65535,
                      .Scale = 1.0f,
                      .NoteName = QStringLiteral("w131216")}};
    // The rectangles are left, top, width and height, with the corner in 32 bits and the size in
    // 16. OriginRF follows from the points: 300 - 10 = 290 (0x0122, stored 22 01) and 400 - (-20)
    // = 420 (0x01A4, stored A4 01).
    TEDInfo ed{.EventID = 5,
               .osP = {10, -20},
               .oeP = {300, 400},
               .msP = {11, 21},
               .meP = {301, 401},
               .OriginRF = {10, -20, 290, 420},
               .BoundRF = {11, 21, 290, 380},
               .PenColor = 0xFF,
               .PenWidth = 7,
               .Angle = 90.0f,
               .Deleted = true,
               .Transparent = 127,
               .NoteWidth = 1024,
               .NoteHeight = 768,
               .isTablet = false};
    // The stored order is not the field order: EventID comes first, then MediaPos, MouseAction and
    // Press. The mP values -1 and 65536 need signed coordinates wider than 16 bits to survive the
    // trip.
    TFreePenInfo pen{.MediaPos = 0.25f,
                     .Press = 3.5f,
                     .oP = {100, 200},
                     .mP = {-1, 65536},
                     .EventID = 9,
                     .MouseAction = mobMove};
    // Here BoundRF is stored before the two points. It agrees with them: 5 + 7 = 12 and 6 + 8 = 14
    // give meP.
    TModifyEventInfo mod{.MediaPos = 12.5f,
                         .DetailID = 0x0304,
                         .Kind = ekRect,
                         .BoundRF = {5, 6, 7, 8},
                         .msP = {5, 6},
                         .meP = {12, 14},
                         .StrData = 65535,
                         .Angle = -45.0f,
                         .TouchIndex = 2};
    TErasePointsInfo erase{.MediaPos = 2.0f, .oP = {640, 480}, .EventID = 0x1234, .MouseAction = mobUp};
    // Width 65535 is the largest value of its 16 bits, stored FF FF. Read as a signed number it
    // would come back as -1 and the comparison would fail, while the left edge -5 has to keep its
    // sign.
    TEDSubInfo sub{.EventID = 3, .EraseID = 4, .BoundRF = {-5, 10, 65535, 1}, .Angle = 0.5f, .Size = 30};
    // The longest record, 723 bytes, so its fixture names the offset of each filled block. Both
    // file names take 256 bytes, a length byte and 255 of text: ImageName runs from 198 to 453,
    // Deleted is byte 454, and BGName runs from 467 to the end. The empty points of oRPts and
    // mRPts sit between filled ones, so a point written to the wrong slot shows.
    TDrawInfo draw{.Kind = ntFree,
                   .SubKind = ntMove,
                   .RecEvent = reMove,
                   .SubEventID = -1,
                   .EventID = 42,
                   .MediaPos = 1.25,
                   .NoteBColor = 0x1E5B49,
                   .NoteIndex = 3,
                   .NoteWidth = 800,
                   .NoteHeight = 600,
                   .MouseAction = makUp,
                   .isTablet = true,
                   .osP = QPoint(1, 2),
                   .oeP = QPoint(3, 4),
                   .msP = QPoint(5, 6),
                   .meP = QPoint(7, 8),
                   .tmpsP = QPoint(9, 10),
                   .tmpeP = QPoint(11, 12),
                   .OriginRF = {1.0f, 2.0f, 3.0f, 4.0f},
                   .BoundRF = {-1.0f, 0.0f, 10.0f, 20.0f},
                   .oRPts = {{{1.0f, 2.0f}, {}, {}, {3.0f, 4.0f}}},
                   .mRPts = {{{}, {-1.0f, 0.5f}, {}, {}}},
                   .PenColor = 0xFF0000,
                   .PenWidth = 5,
                   .Trans = true,
                   .PrevAngle = 30.0f,
                   .Angle = 45.0f,
                   .ImageName = QStringLiteral("pic.bmp"),
                   .Deleted = false,
                   .BGScale = 1.5f,
                   .VScroll = 100,
                   .HScroll = -1,
                   .BGName = QStringLiteral("paper_01.bmp")};
    // Press takes ten bytes from offset 13, after ParentNum (4), MediaPos (8) and MouseAction (1).
    // Its value -2.75 is -1.011 binary times 2, hence exponent 16383 + 1 = 0x4000, and C000 with
    // the sign. tmpPX has four different bytes, so 04 03 02 01 proves the byte order.
    TPtsInfo pts{.ParentNum = 7,
                 .MediaPos = 0.5,
                 .MouseAction = makDown,
                 .Press = -2.75,
                 .PenWidth = 2.0f,
                 .oPX = 10,
                 .oPY = 20,
                 .mPX = -10,
                 .mPY = -20,
                 .tmpPX = 0x01020304,
                 .tmpPY = 0};

    // Numbers are stored with the low byte first, floats too: 1.5f is 0x3FC00000 and appears as 00
    // 00 C0 3F. A new field or a changed width has to be entered here by hand, or the fixture no
    // longer checks the codec independently.
    return {
        Case("EMInfo", em,
             Hex("0000C03F 03 FFFF 0201 00000040 2C01 1000 07"
                 "0F 313331323136313330343035303037 000000000000")),
        Case("EMInfo432", em432,
             Hex("000080BF 01 FFFF 0000 0000803F 0000 0000 00"
                 "07 77313331323136 00000000000000000000")),
        Case("EDInfo", ed,
             Hex("0500"
                 "0A000000 ECFFFFFF"           // osP
                 "2C010000 90010000"           // oeP
                 "0B000000 15000000"           // msP
                 "2D010000 91010000"           // meP
                 "0A000000 ECFFFFFF 2201 A401" // OriginRF
                 "0B000000 15000000 2201 7C01" // BoundRF
                 "FF000000 0700 0000B442 01 7F 0004 0003 00")),
        Case("FreePenInfo", pen, Hex("0900 0000803E 02 00006040 64000000 C8000000 FFFFFFFF 00000100")),
        Case("ModifyEventInfo", mod,
             Hex("00004841 0403 06 05000000 06000000 0700 0800"
                 "05000000 06000000 0C000000 0E000000 FFFF 000034C2 02")),
        Case("ErasePointsInfo", erase, Hex("3412 03 00000040 80020000 E0010000")),
        Case("EDSubInfo", sub, Hex("0300 0400 FBFFFFFF 0A000000 FFFF 0100 0000003F 1E00")),
        Case("DrawInfo", draw,
             Patched(723,
                     {
                         {0, "02 13 01"},
                         {3, "FFFFFFFF"},
                         {7, "2A000000"},
                         {11, "000000000000F43F"},
                         {19, "495B1E00"},
                         {23, "03000000"},
                         {27, "20030000"},
                         {31, "58020000"},
                         {35, "03 01"},
                         {37, "01000000 02000000 03000000 04000000 05000000 06000000"},
                         {61, "07000000 08000000 09000000 0A000000 0B000000 0C000000"},
                         {85, "0000803F 00000040 00004040 00008040"},
                         {101, "000080BF 00000000 00002041 0000A041"},
                         {117, "0000803F 00000040"},
                         {141, "00004040 00008040"},
                         {157, "000080BF 0000003F"},
                         {181, "0000FF00 05000000 01 0000F041 00003442"},
                         {198, "07 7069632E626D70"},
                         {455, "0000C03F 64000000 FFFFFFFF"},
                         {467, "0C 70617065725F30312E626D70"},
                     })),
        // Press -2.75 as an 80-bit Extended: sign set, exponent 0x4000, mantissa 1.011 binary
        // with the integer bit.
        Case("PtsInfo", pts,
             Hex("07000000 000000000000E03F 01 00000000000000B0 00C0 00000040"
                 "0A000000 14000000 F6FFFFFF ECFFFFFF 04030201 00000000")),
    };
}

TEST(RecordLayouts, EachRecordEncodesToItsFixtureAndBack) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.Name);
        // This stops the test before decoding: DecodeRec gets a bare pointer, so a fixture that is
        // too short would be read past its end.
        ASSERT_EQ(c.Bytes.size(), c.RecSize);
        // Compared as spaced hex text, so that a failure prints both byte rows and the differing
        // byte can be found.
        EXPECT_EQ(c.Encoded().toHex(' ').toStdString(), c.Bytes.toHex(' ').toStdString());
        EXPECT_TRUE(c.DecodesToRecord(c.Bytes)) << "the fixture does not decode to the record set by hand";
    }
}

// An Extended that a double cannot hold exactly is read as the nearest double: 0.1 as the
// x87 stores it (exponent 0x3FFB, mantissa CCCC...CCCD) is 0.1.
TEST(RecordLayouts, ExtendedPressReadsAsTheNearestDouble) {
    // The low 11 of the 64 mantissa bits do not fit into a double. Here they are 0x4CD, more than
    // half of 0x800, so the value must be rounded up; cutting them off would give the double just
    // below 0.1. That is why the comparison is exact.
    const QByteArray rec = Patched(TPtsInfo::RecSize, {{13, "CDCCCCCCCCCCCCCC FB3F"}});
    TPtsInfo t;
    DecodeRec(U8(rec), t);
    EXPECT_EQ(t.Press, 0.1);
}

// Note names: stored whole up to the capacity, cut beyond it, zeros after the value,
// and a reader that takes only as many characters as the length byte says.
TEST(RecordLayouts, NoteNameCapacityAndCut) {
    // 21 letters fill the field of TEMInfo exactly, and four more go beyond it.
    const QString name21 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");
    const QString name25 = name21 + QStringLiteral("VWXY");
    struct Case {
        QString in;
        QString current; // TEMInfo, capacity 21
        QString early43; // TEMInfo432, capacity 17
    } cases[] = {
        {name21, name21, name21.left(17)},
        {name25, name21, name21.left(17)},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        TEMInfo m;
        m.NoteName = c.in;
        uint8_t b[TEMInfo::RecSize];
        // Filled with a non-zero byte so that padding the codec fails to clear is seen.
        std::fill(std::begin(b), std::end(b), 0xAA);
        EncodeRec(m, b);
        EXPECT_EQ(b[18], c.current.size());
        // The text starts at 19, after the length byte at 18. A full name of 21 ends at 40, the
        // record size, and leaves nothing to check; the empty name has all bytes from 19 to 39
        // checked.
        for (int i = 19 + c.current.size(); i < TEMInfo::RecSize; ++i)
            EXPECT_EQ(b[i], 0) << i;
        TEMInfo back;
        DecodeRec(b, back);
        EXPECT_EQ(back.NoteName, c.current);

        TEMInfo432 o;
        o.NoteName = c.in;
        uint8_t b432[TEMInfo432::RecSize];
        EncodeRec(o, b432);
        TEMInfo432 back432;
        DecodeRec(b432, back432);
        EXPECT_EQ(back432.NoteName, c.early43);
        // The cut made without a record must agree with what the record keeps.
        EXPECT_EQ(CutShortString(c.in, 17), c.early43);
    }
}

TEST(RecordLayouts, NoteNameReadsOnlyItsLength) {
    // Length 5, then "12345", then unrelated bytes at 24..39.
    QByteArray rec = Hex("00000000 05 0000 0000 00000000 0000 0000 00"
                         "05 3132333435 4142434445464748494A4B4C4D4E4F50");
    // The text ends at 19 + 5 = 24, and the letters A to P fill the 16 bytes up to the end of the
    // record.
    ASSERT_EQ(rec.size(), TEMInfo::RecSize);
    TEMInfo r;
    DecodeRec(U8(rec), r);
    EXPECT_EQ(r.NoteName, QStringLiteral("12345"));

    // A length byte beyond the capacity is clamped: 21 characters, nothing past the field.
    rec[18] = char(0xFF);
    DecodeRec(U8(rec), r);
    EXPECT_EQ(r.NoteName, QStringLiteral("12345ABCDEFGHIJKLMNOP"));
    // The first 36 bytes are also a valid early record, still with length byte FF. Its field ends
    // at 35, so the clamp gives 17 characters: the five digits and A to L.
    const QByteArray early = rec.left(TEMInfo432::RecSize);
    TEMInfo432 r432;
    DecodeRec(U8(early), r432);
    EXPECT_EQ(r432.NoteName, QStringLiteral("12345ABCDEFGHIJKL"));
}

TEST(RecordLayouts, ShortStringsUseTheAnsiCodePage) {
    {
        CodePageScope cp("CP1252");
        uint8_t b[22];
        EncodeShortString(QStringLiteral("Caf\u00e9"), 21, b);
        // The accented letter is the single byte E9 in this code page, so the length is 4; in
        // UTF-8 it would take two bytes and the length would be 5.
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 6).toHex(' ').toStdString(), "04 43 61 66 e9 00");
        EXPECT_EQ(DecodeShortString(b, 21), QStringLiteral("Caf\u00e9"));
    }
    {
        // Eleven Hangul syllables take 22 bytes in CP949: the cut keeps ten whole ones.
        CodePageScope cp("CP949");
        const QString hangul = QString(11, QChar(0xAC00));
        uint8_t b[22];
        EncodeShortString(hangul, 21, b);
        // The capacity counts bytes, not characters. Ten syllables of two bytes make 20; the 21st
        // byte could hold just the first half of another, so it stays zero and the length leaves
        // it out.
        EXPECT_EQ(b[0], 20);
        EXPECT_EQ(b[1], 0xB0);
        EXPECT_EQ(b[2], 0xA1);
        EXPECT_EQ(b[21], 0);
        EXPECT_EQ(DecodeShortString(b, 21), QString(10, QChar(0xAC00)));
        EXPECT_EQ(CutShortString(hangul, 21), QString(10, QChar(0xAC00)));
    }
}

} // namespace
