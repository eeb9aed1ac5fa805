// Random bytes loaded as every kind of record file: nothing crashes or reads outside the
// data (the sanitizer build watches), the counts follow the size, and whatever a record
// decodes to is written back in a form that reads the same again.
#include "whiteboard/model/record_streams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

template <class S> class RecordFuzzTest : public ::testing::Test {};
using StreamTypes =
    ::testing::Types<TEMStorage, TEMStorage432, TEDStorage, TFreePenStorage, TModifyEventStorage,
                     TErasePointsStorage, TEDSubStorage, TDrawStorage, TPtsStorage, TDrawStorage411710,
                     TRecHeaderStorage, TRecDetailStorage, TRecDetailStorage411710, TRecPtsStorage>;
TYPED_TEST_SUITE(RecordFuzzTest, StreamTypes);

QByteArray RandomBytes(std::mt19937& rng, int size) {
    QByteArray b(size, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(byte(rng));
    return b;
}

TYPED_TEST(RecordFuzzTest, RandomBytesNeverBreakTheStream) {
    using Rec = typename TypeParam::Record;
    constexpr int N = Rec::RecSize;
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 40; ++round) {
            const int size = std::uniform_int_distribution<int>(0, 4 * N + N - 1)(rng);
            const QByteArray bytes = RandomBytes(rng, size);
            TypeParam s;
            s.LoadRecFromBytes(bytes);
            ASSERT_EQ(s.RecCount(), size / N) << "seed " << seed;

            // Walk further than there are records, both ways.
            for (int i = 0; i < s.RecCount() + 2; ++i)
                s.GoNext();
            EXPECT_EQ(s.CurrRec(), s.RecCount() > 0 ? s.RecCount() : 1);
            s.GoLast();
            for (int i = 0; i < s.RecCount() + 2; ++i)
                s.GoPrev();
            EXPECT_EQ(s.GetPosition(), 0);

            // Each record, once decoded and written back, decodes to the same bytes again.
            for (int i = 1; i <= s.RecCount(); ++i) {
                s.SetCurrRec(i);
                s.GoPrev();
                if (i > 1) s.GoNext();
                uint8_t once[N], twice[N];
                EncodeRec(s.CurrentRecord(), once);
                Rec again;
                DecodeRec(once, again);
                EncodeRec(again, twice);
                ASSERT_EQ(QByteArray(reinterpret_cast<char*>(once), N),
                          QByteArray(reinterpret_cast<char*>(twice), N))
                    << "seed " << seed << " record " << i;
                s.WriteRec();
            }
            EXPECT_EQ(s.Size(), static_cast<int64_t>(size)); // writing back never grows it
            s.SetCurrRec(std::uniform_int_distribution<int>(1, 8)(rng));
            s.GoNext();
            s.WriteRec();
        }
    }
}

// The same through files, including files shorter than one record.
TYPED_TEST(RecordFuzzTest, RandomFilesLoad) {
    constexpr int N = TypeParam::Record::RecSize;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(2024);
    for (int size : {0, 1, N - 1, N, N + 1, 3 * N + 2}) {
        const QString path = dir.filePath(QStringLiteral("r%1.dat").arg(size));
        TypeParam w;
        w.LoadRecFromBytes(RandomBytes(rng, size));
        w.SaveRecToFile(path);
        TypeParam s;
        s.LoadRecFromFile(path);
        EXPECT_EQ(s.Bytes(), w.Bytes());
        EXPECT_EQ(s.RecCount(), size / N);
        s.GoLast();
        EXPECT_EQ(s.GetPosition(), s.RecCount() > 0 ? (s.RecCount() - 1) * N : 0);
    }
}

} // namespace
