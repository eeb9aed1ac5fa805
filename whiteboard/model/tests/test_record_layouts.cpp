// Every record layout against fixtures typed by hand from the offset tables.
#include "whiteboard/model/record_layouts.h"

#include "whiteboard/model/tests/record_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Code page of the test run, restored afterwards.
class CodePageScope {
  public:
    explicit CodePageScope(const char* cp)
        : old_(qgetenv("VANTORIX_CODEPAGE")), had_(qEnvironmentVariableIsSet("VANTORIX_CODEPAGE")) {
        qputenv("VANTORIX_CODEPAGE", cp);
    }
    ~CodePageScope() {
        if (had_)
            qputenv("VANTORIX_CODEPAGE", old_);
        else
            qunsetenv("VANTORIX_CODEPAGE");
    }

  private:
    QByteArray old_;
    bool had_;
};

TEST(RecordLayouts, EMInfo) {
    const QByteArray fixture = Hex("0000C03F 03 FFFF 0201 00000040 2C01 1000 07"
                                   "0F 313331323136313330343035303037 000000000000");
    const TEMInfo r = DecodeAndReencode<TEMInfo>(fixture);
    EXPECT_EQ(r.MediaPos, 1.5f);
    EXPECT_EQ(r.Kind, ekFree);
    EXPECT_EQ(r.StrData, 65535);
    EXPECT_EQ(r.EventID, 258);
    EXPECT_EQ(r.Scale, 2.0f);
    EXPECT_EQ(r.VScroll, 300);
    EXPECT_EQ(r.HScroll, 16);
    EXPECT_EQ(r.TouchIndex, 7);
    EXPECT_EQ(r.NoteName, QStringLiteral("131216130405007"));
}

TEST(RecordLayouts, EMInfo432) {
    const QByteArray fixture = Hex("000080BF 01 FFFF 0000 0000803F 0000 0000 00"
                                   "07 77313331323136 00000000000000000000");
    const TEMInfo432 r = DecodeAndReencode<TEMInfo432>(fixture);
    EXPECT_EQ(r.MediaPos, -1.0f);
    EXPECT_EQ(r.Kind, ekNoteChange);
    EXPECT_EQ(r.StrData, 65535);
    EXPECT_EQ(r.Scale, 1.0f);
    EXPECT_EQ(r.NoteName, QStringLiteral("w131216"));
}

TEST(RecordLayouts, EDInfo) {
    const QByteArray fixture = Hex("0500"
                                   "0A000000 ECFFFFFF"           // osP
                                   "2C010000 90010000"           // oeP
                                   "0B000000 15000000"           // msP
                                   "2D010000 91010000"           // meP
                                   "0A000000 ECFFFFFF 2201 A401" // OriginRF
                                   "0B000000 15000000 2201 7C01" // BoundRF
                                   "FF000000 0700 0000B442 01 7F 0004 0003 00");
    const TEDInfo r = DecodeAndReencode<TEDInfo>(fixture);
    EXPECT_EQ(r.EventID, 5);
    EXPECT_EQ(r.osP, (TMyPoint{10, -20}));
    EXPECT_EQ(r.oeP, (TMyPoint{300, 400}));
    EXPECT_EQ(r.msP, (TMyPoint{11, 21}));
    EXPECT_EQ(r.meP, (TMyPoint{301, 401}));
    EXPECT_EQ(r.OriginRF, (TMyRect{10, -20, 290, 420}));
    EXPECT_EQ(r.BoundRF, (TMyRect{11, 21, 290, 380}));
    EXPECT_EQ(r.PenColor, 0xFF);
    EXPECT_EQ(r.PenWidth, 7);
    EXPECT_EQ(r.Angle, 90.0f);
    EXPECT_TRUE(r.Deleted);
    EXPECT_EQ(r.Transparent, 127);
    EXPECT_EQ(r.NoteWidth, 1024);
    EXPECT_EQ(r.NoteHeight, 768);
    EXPECT_FALSE(r.isTablet);
}

TEST(RecordLayouts, FreePenInfo) {
    const QByteArray fixture = Hex("0900 0000803E 02 00006040 64000000 C8000000 FFFFFFFF 00000100");
    const TFreePenInfo r = DecodeAndReencode<TFreePenInfo>(fixture);
    EXPECT_EQ(r.EventID, 9);
    EXPECT_EQ(r.MediaPos, 0.25f);
    EXPECT_EQ(r.MouseAction, mobMove);
    EXPECT_EQ(r.Press, 3.5f);
    EXPECT_EQ(r.oP, (TMyPoint{100, 200}));
    EXPECT_EQ(r.mP, (TMyPoint{-1, 65536}));
}

TEST(RecordLayouts, ModifyEventInfo) {
    const QByteArray fixture = Hex("00004841 0403 06 05000000 06000000 0700 0800"
                                   "05000000 06000000 0C000000 0E000000 FFFF 000034C2 02");
    const TModifyEventInfo r = DecodeAndReencode<TModifyEventInfo>(fixture);
    EXPECT_EQ(r.MediaPos, 12.5f);
    EXPECT_EQ(r.DetailID, 0x0304);
    EXPECT_EQ(r.Kind, ekRect);
    EXPECT_EQ(r.BoundRF, (TMyRect{5, 6, 7, 8}));
    EXPECT_EQ(r.msP, (TMyPoint{5, 6}));
    EXPECT_EQ(r.meP, (TMyPoint{12, 14}));
    EXPECT_EQ(r.StrData, 65535);
    EXPECT_EQ(r.Angle, -45.0f);
    EXPECT_EQ(r.TouchIndex, 2);
}

TEST(RecordLayouts, ErasePointsInfo) {
    const QByteArray fixture = Hex("3412 03 00000040 80020000 E0010000");
    const TErasePointsInfo r = DecodeAndReencode<TErasePointsInfo>(fixture);
    EXPECT_EQ(r.EventID, 0x1234);
    EXPECT_EQ(r.MouseAction, mobUp);
    EXPECT_EQ(r.MediaPos, 2.0f);
    EXPECT_EQ(r.oP, (TMyPoint{640, 480}));
}

TEST(RecordLayouts, EDSubInfo) {
    const QByteArray fixture = Hex("0300 0400 FBFFFFFF 0A000000 FFFF 0100 0000003F 1E00");
    const TEDSubInfo r = DecodeAndReencode<TEDSubInfo>(fixture);
    EXPECT_EQ(r.EventID, 3);
    EXPECT_EQ(r.EraseID, 4);
    EXPECT_EQ(r.BoundRF, (TMyRect{-5, 10, 65535, 1}));
    EXPECT_EQ(r.Angle, 0.5f);
    EXPECT_EQ(r.Size, 30);
}

TEST(RecordLayouts, DrawInfo) {
    const QByteArray fixture = Patched(723, {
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
                                            });
    const TDrawInfo r = DecodeAndReencode<TDrawInfo>(fixture);
    EXPECT_EQ(r.Kind, ntFree);
    EXPECT_EQ(r.SubKind, ntMove);
    EXPECT_EQ(r.RecEvent, reMove);
    EXPECT_EQ(r.SubEventID, -1);
    EXPECT_EQ(r.EventID, 42);
    EXPECT_EQ(r.MediaPos, 1.25);
    EXPECT_EQ(r.NoteBColor, 0x1E5B49);
    EXPECT_EQ(r.NoteIndex, 3);
    EXPECT_EQ(r.NoteWidth, 800);
    EXPECT_EQ(r.NoteHeight, 600);
    EXPECT_EQ(r.MouseAction, makUp);
    EXPECT_TRUE(r.isTablet);
    EXPECT_EQ(r.osP, QPoint(1, 2));
    EXPECT_EQ(r.oeP, QPoint(3, 4));
    EXPECT_EQ(r.msP, QPoint(5, 6));
    EXPECT_EQ(r.meP, QPoint(7, 8));
    EXPECT_EQ(r.tmpsP, QPoint(9, 10));
    EXPECT_EQ(r.tmpeP, QPoint(11, 12));
    EXPECT_EQ(r.OriginRF, (TRectF{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(r.BoundRF, (TRectF{-1.0f, 0.0f, 10.0f, 20.0f}));
    EXPECT_EQ(r.oRPts[0], (TPointF{1.0f, 2.0f}));
    EXPECT_EQ(r.oRPts[3], (TPointF{3.0f, 4.0f}));
    EXPECT_EQ(r.mRPts[1], (TPointF{-1.0f, 0.5f}));
    EXPECT_EQ(r.PenColor, 0xFF0000);
    EXPECT_EQ(r.PenWidth, 5);
    EXPECT_TRUE(r.Trans);
    EXPECT_EQ(r.PrevAngle, 30.0f);
    EXPECT_EQ(r.Angle, 45.0f);
    EXPECT_EQ(r.ImageName, QStringLiteral("pic.bmp"));
    EXPECT_FALSE(r.Deleted);
    EXPECT_EQ(r.BGScale, 1.5f);
    EXPECT_EQ(r.VScroll, 100);
    EXPECT_EQ(r.HScroll, -1);
    EXPECT_EQ(r.BGName, QStringLiteral("paper_01.bmp"));
}

TEST(RecordLayouts, PtsInfoWithExtendedPress) {
    // Press -2.75: sign set, exponent 0x4000, mantissa 1.011 binary with the integer bit.
    const QByteArray fixture = Hex("07000000 000000000000E03F 01 00000000000000B0 00C0 00000040"
                                   "0A000000 14000000 F6FFFFFF ECFFFFFF 04030201 00000000");
    const TPtsInfo r = DecodeAndReencode<TPtsInfo>(fixture);
    EXPECT_EQ(r.ParentNum, 7);
    EXPECT_EQ(r.MediaPos, 0.5);
    EXPECT_EQ(r.MouseAction, makDown);
    EXPECT_EQ(r.Press, -2.75);
    EXPECT_EQ(r.PenWidth, 2.0f);
    EXPECT_EQ(r.oPX, 10);
    EXPECT_EQ(r.oPY, 20);
    EXPECT_EQ(r.mPX, -10);
    EXPECT_EQ(r.mPY, -20);
    EXPECT_EQ(r.tmpPX, 0x01020304);
    EXPECT_EQ(r.tmpPY, 0);

    // 0.1 as the x87 stores it (exponent 0x3FFB, mantissa CCCC...CCCD) is 0.1 as a double.
    QByteArray tenth = fixture;
    tenth.replace(13, 10, Hex("CDCCCCCCCCCCCCCC FB3F"));
    TPtsInfo t;
    DecodeRec(U8(tenth), t);
    EXPECT_EQ(t.Press, 0.1);
}

// Note names: stored whole up to the capacity, cut beyond it, zeros after the value,
// and a reader that takes only as many characters as the length byte says.
TEST(RecordLayouts, NoteNameCapacityAndCut) {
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
        std::fill(std::begin(b), std::end(b), 0xAA);
        EncodeRec(m, b);
        EXPECT_EQ(b[18], c.current.size());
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
        EXPECT_EQ(CutShortString(c.in, 17), c.early43);
    }
}

TEST(RecordLayouts, NoteNameReadsOnlyItsLength) {
    // Length 5, then "12345", then unrelated bytes at 24..39.
    QByteArray rec = Hex("00000000 05 0000 0000 00000000 0000 0000 00"
                         "05 3132333435 4142434445464748494A4B4C4D4E4F50");
    ASSERT_EQ(rec.size(), TEMInfo::RecSize);
    TEMInfo r;
    DecodeRec(U8(rec), r);
    EXPECT_EQ(r.NoteName, QStringLiteral("12345"));

    // A length byte beyond the capacity is clamped: 21 characters, nothing past the field.
    rec[18] = char(0xFF);
    DecodeRec(U8(rec), r);
    EXPECT_EQ(r.NoteName, QStringLiteral("12345ABCDEFGHIJKLMNOP"));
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
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 6).toHex(' ').toStdString(), "04 43 61 66 e9 00");
        EXPECT_EQ(DecodeShortString(b, 21), QStringLiteral("Caf\u00e9"));
    }
    {
        // Eleven Hangul syllables take 22 bytes in CP949: the cut keeps ten whole ones.
        CodePageScope cp("CP949");
        const QString hangul = QString(11, QChar(0xAC00));
        uint8_t b[22];
        EncodeShortString(hangul, 21, b);
        EXPECT_EQ(b[0], 20);
        EXPECT_EQ(b[1], 0xB0);
        EXPECT_EQ(b[2], 0xA1);
        EXPECT_EQ(b[21], 0);
        EXPECT_EQ(DecodeShortString(b, 21), QString(10, QChar(0xAC00)));
        EXPECT_EQ(CutShortString(hangul, 21), QString(10, QChar(0xAC00)));
    }
}

} // namespace
