// The record streams: navigation at both ends, partial records, writing back, files.
#include "whiteboard/model/record_streams.h"

#include "whiteboard/model/tests/record_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A record whose fields all differ per k: bytes decoded from a pattern, in the form the
// codec writes them back (so that records compare equal after a trip through a stream).
template <class Rec> Rec PatternRecord(int k) {
    uint8_t b[Rec::RecSize];
    for (int i = 0; i < Rec::RecSize; ++i)
        b[i] = static_cast<uint8_t>((k * 37 + i * 5 + 1) & 0x3F);
    Rec r;
    DecodeRec(b, r);
    EncodeRec(r, b);
    DecodeRec(b, r);
    return r;
}

template <class S> class RecordStreamTest : public ::testing::Test {};
using StreamTypes =
    ::testing::Types<TEMStorage, TEMStorage432, TEDStorage, TFreePenStorage, TModifyEventStorage,
                     TErasePointsStorage, TEDSubStorage, TDrawStorage, TPtsStorage, TDrawStorage411710,
                     TRecHeaderStorage, TRecDetailStorage, TRecDetailStorage411710, TRecPtsStorage>;
TYPED_TEST_SUITE(RecordStreamTest, StreamTypes);

TYPED_TEST(RecordStreamTest, NavigatesBothEndsAndVisitsEachRecordOnce) {
    using Rec = typename TypeParam::Record;
    constexpr int N = Rec::RecSize;
    const Rec r0 = PatternRecord<Rec>(0), r1 = PatternRecord<Rec>(1), r2 = PatternRecord<Rec>(2);
    ASSERT_FALSE(r0 == r1);

    TypeParam s;
    s.SaveRec(r0);
    s.SaveRec(r1);
    s.SaveRec(r2);
    EXPECT_EQ(s.RecCount(), 3);
    EXPECT_EQ(s.GetPosition(), 3 * N);
    EXPECT_TRUE(s.CurrentRecord() == Rec{}); // appending leaves the current record alone

    // The reading loop of the loader: RecCount times read, then GoNext.
    s.GoFirst();
    EXPECT_EQ(s.CurrRec(), 1);
    std::vector<Rec> seen;
    for (int i = 0; i < s.RecCount(); ++i) {
        seen.push_back(s.CurrentRecord());
        s.GoNext();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0] == r0 && seen[1] == r1 && seen[2] == r2);
    // GoNext on the last record stays there and reads it again.
    EXPECT_EQ(s.CurrRec(), 3);
    EXPECT_EQ(s.GetPosition(), 2 * N);
    EXPECT_TRUE(s.CurrentRecord() == r2);

    s.GoFirst();
    s.GoLast();
    EXPECT_EQ(s.CurrRec(), s.RecCount());
    EXPECT_TRUE(s.CurrentRecord() == r2);
    s.GoPrev();
    EXPECT_TRUE(s.CurrentRecord() == r1);
    s.GoPrev();
    s.GoPrev(); // on the first record: stays
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_TRUE(s.CurrentRecord() == r0);
}

TYPED_TEST(RecordStreamTest, CurrRecWriteRecAndFiles) {
    using Rec = typename TypeParam::Record;
    constexpr int N = Rec::RecSize;
    const Rec r0 = PatternRecord<Rec>(3), r1 = PatternRecord<Rec>(4), r2 = PatternRecord<Rec>(5);
    TypeParam s;
    s.SaveRec(r0);
    s.SaveRec(r1);
    s.SaveRec(r2);
    s.GoFirst();

    // Setting CurrRec moves without reading.
    s.SetCurrRec(3);
    EXPECT_EQ(s.CurrRec(), 3);
    EXPECT_TRUE(s.CurrentRecord() == r0);
    s.SetCurrRec(0);
    s.SetCurrRec(-4);
    EXPECT_EQ(s.CurrRec(), 3);

    // WriteRec overwrites the record at the position with the current field.
    s.WriteRec();
    EXPECT_EQ(s.GetPosition(), 3 * N);
    EXPECT_EQ(s.RecCount(), 3);
    s.GoLast();
    EXPECT_TRUE(s.CurrentRecord() == r0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("recs.dat");
    s.SaveRecToFile(path);
    EXPECT_EQ(QFileInfo(path).size(), 3 * N);

    TypeParam t;
    t.LoadRecFromFile(path);
    EXPECT_EQ(t.Bytes(), s.Bytes());
    EXPECT_EQ(t.GetPosition(), 0);
    EXPECT_TRUE(t.CurrentRecord() == r0);
    t.GoNext();
    EXPECT_TRUE(t.CurrentRecord() == r1);

    t.GroupID = 9;
    t.DeletedList << "x";
    t.EventClear();
    EXPECT_EQ(t.RecCount(), 0);
    EXPECT_EQ(t.GroupID, 0);
    EXPECT_EQ(t.GetPosition(), 0);
}

TYPED_TEST(RecordStreamTest, EmptyAndPartialStreamsReadZeros) {
    using Rec = typename TypeParam::Record;
    constexpr int N = Rec::RecSize;
    TypeParam s;
    s.CurrentRecord() = PatternRecord<Rec>(6);
    s.GoFirst();
    EXPECT_TRUE(s.CurrentRecord() == Rec{});
    s.CurrentRecord() = PatternRecord<Rec>(6);
    s.GoLast();
    EXPECT_EQ(s.GetPosition(), 0);
    s.GoNext();
    EXPECT_EQ(s.GetPosition(), 0);
    s.GoPrev();
    EXPECT_EQ(s.RecCount(), 0);
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_TRUE(s.CurrentRecord() == Rec{});

    // Less than one record: not counted, and what there is of it is read with zeros after it.
    const Rec full = PatternRecord<Rec>(7);
    uint8_t block[N];
    EncodeRec(full, block);
    const int partial = N / 2;
    s.LoadRecFromBytes(QByteArray(reinterpret_cast<const char*>(block), partial));
    EXPECT_EQ(s.RecCount(), 0);
    uint8_t expected[N] = {};
    std::copy(block, block + partial, expected);
    Rec want;
    DecodeRec(expected, want);
    EXPECT_TRUE(s.CurrentRecord() == want);
}

// 81 bytes read as masters: two records, and the 81st byte never becomes part of one.
TEST(RecordStreams, TrailingPartialRecordIsNeverRead) {
    TEMInfo a, b;
    a.EventID = 1;
    a.NoteName = "first";
    b.EventID = 2;
    b.NoteName = "second";
    TEMStorage w;
    w.SaveRec(a);
    w.SaveRec(b);
    QByteArray bytes = w.Bytes();
    bytes.append('\x7F');
    ASSERT_EQ(bytes.size(), 81);

    TEMStorage s;
    s.LoadRecFromBytes(bytes);
    EXPECT_EQ(s.RecCount(), 2);
    s.GoLast();
    EXPECT_EQ(s.GetPosition(), 40);
    EXPECT_EQ(s.CurrRec(), 2);
    EXPECT_TRUE(s.EMInfo == b);
    s.GoNext();
    EXPECT_EQ(s.GetPosition(), 40);
    EXPECT_TRUE(s.EMInfo == b);
}

TEST(RecordStreams, SaveRecThenGoFirstReadsTheSameBytes) {
    const QByteArray fixture = Hex("0000C03F 03 FFFF 0201 00000040 2C01 1000 07"
                                   "0F 313331323136313330343035303037 000000000000");
    TEMInfo m;
    DecodeRec(U8(fixture), m);
    TEMStorage s;
    s.SaveRec(m);
    EXPECT_EQ(s.Bytes().toHex(' ').toStdString(), fixture.toHex(' ').toStdString());
    s.GoFirst();
    EXPECT_TRUE(s.EMInfo == m);
}

// Past the end: the position may stand beyond the last record (after SaveRec or a large
// CurrRec); reads there give zeros and GoPrev comes back to the records.
TEST(RecordStreams, PositionPastTheEnd) {
    TFreePenInfo p;
    p.EventID = 5;
    p.oP = {1, 2};
    TFreePenStorage s;
    s.SaveRec(p);
    s.SaveRec(p);
    EXPECT_EQ(s.CurrRec(), 3); // after the appended records
    s.GoPrev();
    EXPECT_EQ(s.CurrRec(), 2);
    EXPECT_TRUE(s.FreePenInfo == p);

    s.SetCurrRec(10);
    s.GoNext();
    EXPECT_EQ(s.CurrRec(), 11);
    EXPECT_TRUE(s.FreePenInfo == TFreePenInfo{});

    // Writing there grows the stream; the gap reads as zero records.
    s.FreePenInfo = p;
    s.SetCurrRec(4);
    s.WriteRec();
    EXPECT_EQ(s.RecCount(), 4);
    s.SetCurrRec(3);
    s.GoPrev();
    s.GoNext();
    EXPECT_EQ(s.CurrRec(), 3);
    EXPECT_TRUE(s.FreePenInfo == TFreePenInfo{});
    s.GoNext();
    EXPECT_TRUE(s.FreePenInfo == p);
}

TEST(RecordStreams, FileErrorsLeaveTheStreamAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TEDSubInfo r;
    r.EventID = 77;
    TEDSubStorage s;
    s.SaveRec(r);
    s.GoFirst();
    const QByteArray before = s.Bytes();

    EXPECT_THROW(s.LoadRecFromFile(dir.filePath("missing.dat")), ERecordFileError);
    EXPECT_THROW(s.LoadRecFromFile(dir.path()), ERecordFileError);
    EXPECT_EQ(s.Bytes(), before);
    EXPECT_EQ(s.EDSubInfo.EventID, 77);

    EXPECT_THROW(s.SaveRecToFile(dir.filePath("no/such/folder/EDSub_0.dat")), ERecordFileError);

    // Replacing an existing file.
    const QString path = dir.filePath("EDSub_0.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, 'z'));
    f.close();
    s.SaveRecToFile(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
