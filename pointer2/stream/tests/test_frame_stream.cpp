// The unit's stream: frame markers, frame assembly under any chunking, and run records.
#include "pointer2/stream/frame_buffer.h"
#include "pointer2/stream/run_record.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <random>

using namespace vx::p2;

namespace {

const std::vector<uint8_t> kMarker{'$', '&', '$', '&', '$', '&', '$', '&'};

// Builds a repeatable fake frame from a seed. The filler runs from 40 to 239, so the partial
// pattern below is the sole source of marker bytes. The size must be at least 1010, since ten
// bytes are copied in at offset 1000.
std::vector<uint8_t> frameBytes(int seed, int size = FrameBuffer::kSize) {
    std::vector<uint8_t> f(static_cast<size_t>(size));
    std::mt19937 rng(static_cast<unsigned>(seed));
    for (auto& b : f)
        b = static_cast<uint8_t>(rng() % 200 + 40); // never '$' (36) or '&' (38)
    // Bytes of the marker inside the picture that do not make a whole marker.
    const uint8_t partial[] = {'$', '&', '$', '&', '$', 'X', '$', '$', '&', '$'};
    std::copy(std::begin(partial), std::end(partial), f.begin() + 1000);
    return f;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Feeds the stream in chunks of the given sizes (cycled) and collects the frames handed over.
std::vector<std::vector<uint8_t>> assemble(const std::vector<uint8_t>& stream,
                                           const std::vector<int>& chunks) {
    FrameAssembler a;
    std::vector<std::vector<uint8_t>> frames;
    size_t pos = 0, k = 0;
    while (pos < stream.size()) {
        // The last chunk is cut to what is left: 1300 bytes in chunks of 640 go in as 640, 640 and
        // 20.
        const int n = std::min<int>(chunks[k++ % chunks.size()], static_cast<int>(stream.size() - pos));
        EXPECT_TRUE(a.feed(stream.data() + pos, n, [&](const FrameBuffer& b) {
            frames.emplace_back(b.data(), b.data() + FrameBuffer::kSize);
        }));
        pos += static_cast<size_t>(n);
    }
    return frames;
}

TEST(FrameStream, FramesAreTheSameForAnyChunking) {
    const auto f1 = frameBytes(1), f2 = frameBytes(2), f3 = frameBytes(3);
    const auto stream = concat({kMarker, f1, kMarker, f2, kMarker, f3, kMarker});
    // Size 1 puts a read boundary at every possible place inside the marker, while 640 is the
    // largest read used here.
    const std::vector<std::vector<int>> chunkings = {{640}, {1}, {7, 640, 3}, {4, 4}, {639, 1, 300, 5},
                                                     {333}};
    for (const auto& c : chunkings) {
        const auto frames = assemble(stream, c);
        ASSERT_EQ(frames.size(), 3u) << c[0];
        EXPECT_TRUE(frames[0] == f1 && frames[1] == f2 && frames[2] == f3) << c[0];
    }
    // Random chunk sizes too.
    std::mt19937 rng(7);
    std::vector<int> random;
    for (int i = 0; i < 500; ++i)
        random.push_back(static_cast<int>(rng() % 640) + 1);
    const auto frames = assemble(stream, random);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[1] == f2);
}

TEST(FrameStream, MarkerSplitOverTwoReadsAndReleasedBytes) {
    MarkerScanner s;
    const uint8_t first[] = {'a', '$', '&', '$', '&'};
    // 'a' cannot belong to a marker, so it is released at once. The four bytes after it are half a
    // marker and are held back, which is why one byte comes before and four are matched.
    auto r = s.scan(first, 5);
    EXPECT_FALSE(r.marker);
    EXPECT_EQ(r.beforeCount, 1);
    EXPECT_EQ(s.matched(), 4);
    const uint8_t second[] = {'$', '&', '$', '&', 'N', 'E'};
    r = s.scan(second, 6);
    ASSERT_TRUE(r.marker);
    EXPECT_EQ(r.beforeCount, 0);
    ASSERT_EQ(r.afterCount, 2); // the new frame starts at the fifth byte of the second read
    EXPECT_EQ(r.after[0], 'N');

    // '$', '&', '$', '&', '$', 'X' over two reads come out as data, in order.
    MarkerScanner t;
    const uint8_t a[] = {'$', '&', '$'};
    const uint8_t b[] = {'&', '$', 'X'};
    EXPECT_EQ(t.scan(a, 3).beforeCount, 0);
    r = t.scan(b, 3);
    // 'X' breaks the match after five bytes. The three held from the first read come out ahead of
    // the three new ones, so six are released.
    ASSERT_EQ(r.beforeCount, 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.before), 6), "$&$&$X");
    uint8_t big[641] = {};
    EXPECT_TRUE(t.scan(big, 641).error);
}

TEST(FrameStream, ShortAndLongFramesAreDroppedAndGarbageIsSurvived) {
    const auto good = frameBytes(4);
    // One byte short and one byte long are the smallest deviations from kSize, so the length test
    // is checked at its edges.
    const auto shortFrame = frameBytes(5, FrameBuffer::kSize - 1);
    const auto longFrame = frameBytes(6, FrameBuffer::kSize + 1);
    std::vector<uint8_t> garbage(5000);
    std::mt19937 rng(9);
    for (auto& g : garbage)
        g = static_cast<uint8_t>(rng());
    // Garbage before the first marker, a short frame, a long one, then a good one.
    const auto stream = concat({garbage, kMarker, shortFrame, kMarker, longFrame, kMarker, good, kMarker});
    const auto frames = assemble(stream, {640, 17});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0] == good);
}

// Encodes a record as the parser expects it, 16-bit fields high byte first: 629 becomes 0x02,
// 0x75. The two end bytes can be overridden to build a record that fails the closing check.
std::vector<uint8_t> record(uint8_t type, int start, int row, int len, uint8_t end8 = '%',
                            uint8_t end9 = '&') {
    return {'$',
            type,
            static_cast<uint8_t>(start >> 8),
            static_cast<uint8_t>(start),
            static_cast<uint8_t>(row >> 8),
            static_cast<uint8_t>(row),
            static_cast<uint8_t>(len >> 8),
            static_cast<uint8_t>(len),
            end8,
            end9};
}

TEST(RunRecords, ParserDropsMalformedRecordsOneAtATime) {
    RunRecordParser p;
    // The stray bytes are no start. The 'X' record is gathered to its tenth byte and then dropped,
    // while type 57 is refused at the second byte and its remaining bytes hold no '$'. In the lone
    // pair, the second '$' is refused as a type and not reused as a start; were it reused, the '$'
    // of the last record would be refused in turn and that record lost.
    const auto stream = concat({{0x00, 0x26},
                                record(55, 99, 11, 5, 'X'),
                                record(57, 1, 1, 1),
                                record(55, 9, 3, 2),
                                {'$', '$'},
                                record(56, 0, 0, 0)});
    std::vector<RunRecord> got;
    for (uint8_t b : stream)
        if (p.feed(b)) got.push_back(p.record());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 55);
    EXPECT_EQ(got[0].startField, 9);
    EXPECT_EQ(got[0].rowField, 3);
    EXPECT_EQ(got[0].length, 2);
    EXPECT_EQ(got[1].type, 56);
}

TEST(RunRecords, RunsAreClippedToTheFrame) {
    cv::Mat mask = cv::Mat::zeros(480, 640, CV_8UC1);
    applyRun({55, 629, 6, 20}, mask); // columns 630..639 of row 5
    applyRun({55, 10, 481, 3}, mask); // row 480: dropped
    applyRun({55, 10, 0, 2}, mask);   // a row field of 0 stays row 0
    EXPECT_EQ(cv::countNonZero(mask.row(5)), 10);
    EXPECT_EQ(mask.at<uint8_t>(5, 630), 255);
    EXPECT_EQ(mask.at<uint8_t>(5, 629), 0);
    EXPECT_EQ(cv::countNonZero(mask.row(0)), 2);
    // 10 pixels from the first run and 2 from the third; the total shows that the dropped run lit
    // nothing elsewhere.
    EXPECT_EQ(cv::countNonZero(mask), 12);
}

} // namespace
