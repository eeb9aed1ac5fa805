// Frame helpers: per-pixel operations, median, centroids and the screen-area detection.
#include "pointer2/cvutils/lucetra2cvutils.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <QStringList>
#include <QtGlobal>

#include <array>

namespace {

using namespace lucetra2cvutils;

// Allocates a new buffer of 480 rows by 640 columns on each call, so a test can write into one
// frame without changing another.
cv::Mat frame(int value = 0) {
    return cv::Mat(480, 640, CV_8UC1, cv::Scalar(value));
}

// Qt takes a plain function as message handler, so capture() finds its target list through this
// pointer. It is null except while a test collects messages, and capture() then drops what it
// receives.
QStringList* sink = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& m) {
    if (sink) sink->append(m);
}

TEST(CvUtils, PixelAccessStaysInsideTheImage) {
    cv::Mat f = frame();
    cvSetPixelMono(f, 479, 639, 77);
    cvSetPixelMono(f, 480, 0, 9); // ignored
    cvSetPixelMono(f, 0, -1, 9);  // ignored
    cvSetPixelMono(f, 1, 2, 300); // saturates
    EXPECT_EQ(cvGetPixelMono(f, 479, 639), 77);
    EXPECT_EQ(cvGetPixelMono(f, 1, 2), 255);
    EXPECT_EQ(cvGetPixelMono(f, 480, 0), 0);
    // Only the writes at (479, 639) and (1, 2) landed. A count of 2 also shows that the two
    // ignored writes did not end up in some other pixel.
    EXPECT_EQ(cvCountImageMono(f), 2);
}

TEST(CvUtils, PerPixelOperations) {
    cv::Mat a = frame(), b = frame(), out;
    a.at<uchar>(10, 10) = 200;
    b.at<uchar>(10, 10) = 50;
    a.at<uchar>(10, 11) = 40;
    b.at<uchar>(10, 11) = 90;
    ASSERT_TRUE(cvSubImageMono(a, b, out));
    EXPECT_EQ(out.at<uchar>(10, 10), 150);
    EXPECT_EQ(out.at<uchar>(10, 11), 0); // no wrap-round below zero

    // The second argument is the accumulator, so `a` itself changes: 40 becomes max(40, 90) = 90.
    // The threshold test below relies on that 90.
    ASSERT_TRUE(cvMaxImageMono(b, a));
    EXPECT_EQ(a.at<uchar>(10, 10), 200);
    EXPECT_EQ(a.at<uchar>(10, 11), 90);

    ASSERT_TRUE(cvBinaryImageMono(a, 90, out));
    EXPECT_EQ(out.at<uchar>(10, 10), 255);
    EXPECT_EQ(out.at<uchar>(10, 11), 0); // equal to the threshold is not above it
    EXPECT_EQ(cvCountImageMono(out), 1);

    cv::Mat image = frame(9), mask = frame(0);
    // A mask value of 1 is enough to keep a pixel, so the mask need not be 0/255. The 10 x 10
    // patch leaves 100 pixels with their old value 9.
    mask(cv::Rect(100, 100, 10, 10)).setTo(1);
    ASSERT_TRUE(cvMaskImageMono(mask, image));
    EXPECT_EQ(cvCountImageMono(image), 100);
    EXPECT_EQ(image.at<uchar>(105, 105), 9);
}

TEST(CvUtils, MeanIsTruncatedOverTheWholeFrame) {
    // 307,200 pixels of value 3 sum to 921,600, which divides exactly. Taking 1 off a single pixel
    // must already drop the result to 2, which rounding would hide.
    cv::Mat f = frame(3);
    EXPECT_EQ(cvMeanImageMono(f), 3);
    f.at<uchar>(0, 0) = 2; // 921,599 / 307,200 = 2.99999...
    EXPECT_EQ(cvMeanImageMono(f), 2);
}

TEST(CvUtils, MaxPoolTakesTheBlockMaximumAndKeepsALargerAccumulator) {
    cv::Mat source = frame(), acc(120, 160, CV_8UC1, cv::Scalar(0));
    // Row 7 / 4 = 1 and column 5 / 4 = 1. The checks on blocks (1, 0) and (0, 1) below show that
    // the value does not spill into neighbours or swap row and column.
    source.at<uchar>(7, 5) = 90;     // block (1, 1)
    source.at<uchar>(479, 639) = 60; // block (119, 159)
    // This is larger than the source's 60 in the same block, so it has to survive the call.
    acc.at<uchar>(119, 159) = 100;
    ASSERT_TRUE(cvMaxPool4ImageMono(source, acc));
    EXPECT_EQ(acc.at<uchar>(1, 1), 90);
    EXPECT_EQ(acc.at<uchar>(1, 0), 0);
    EXPECT_EQ(acc.at<uchar>(0, 1), 0);
    EXPECT_EQ(acc.at<uchar>(119, 159), 100);
    EXPECT_EQ(cv::countNonZero(acc), 2);
}

TEST(CvUtils, MedianOfUpToEightFrames) {
    std::array<cv::Mat, 9> sources;
    // The first eight values are 1 to 8 in mixed order, so the expected medians depend on real
    // sorting and not on the position of a frame.
    const int values[9] = {3, 8, 1, 6, 2, 7, 5, 4, 9};
    for (int i = 0; i < 9; ++i)
        sources[i] = frame(values[i]);
    cv::Mat dst;
    ASSERT_TRUE(cvMedianImageMono(std::span(sources.data(), 8), dst));
    // Sorted, index 8 / 2 = 4 holds the 5; the lower middle value would be 4.
    EXPECT_EQ(dst.at<uchar>(200, 300), 5); // values 1..8: the upper middle one
    ASSERT_TRUE(cvMedianImageMono(std::span(sources.data(), 3), dst));
    EXPECT_EQ(dst.at<uchar>(0, 0), 3); // 1, 3, 8
    ASSERT_TRUE(cvMedianImageMono(std::span(sources.data(), 1), dst));
    EXPECT_EQ(dst.at<uchar>(479, 639), 3);
    // Pixels are independent.
    sources[0].at<uchar>(5, 5) = 250;
    // At (5, 5) the three frames now hold 250, 250 and 1, so the median is 250. The neighbour (5,
    // 6) still sees 3, 8 and 1 and stays at 3.
    sources[1].at<uchar>(5, 5) = 250;
    ASSERT_TRUE(cvMedianImageMono(std::span(sources.data(), 3), dst));
    EXPECT_EQ(dst.at<uchar>(5, 5), 250);
    EXPECT_EQ(dst.at<uchar>(5, 6), 3);
}

TEST(CvUtils, MedianRefusesNineFramesThroughResultAndLog) {
    std::array<cv::Mat, 9> sources;
    for (auto& s : sources)
        s = frame(1);
    // The value 42 serves as a marker: a refused call that cleared or partly wrote the destination
    // would show up in the comparison below.
    cv::Mat dst = frame(42);
    QStringList messages;
    sink = &messages;
    // The handler is global to the process. Both results are stored first and checked only after
    // the old handler is back, so a failing assertion cannot leave capture() installed with a
    // pointer to a dead list.
    const auto old = qInstallMessageHandler(capture);
    const bool nine = cvMedianImageMono(sources, dst);
    const bool none = cvMedianImageMono(std::span<const cv::Mat>(), dst);
    qInstallMessageHandler(old);
    sink = nullptr;
    EXPECT_FALSE(nine);
    EXPECT_FALSE(none);
    EXPECT_EQ(cv::countNonZero(dst != 42), 0); // destination untouched
    // One message for each refused call: nine frames first, then the empty span.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "lucetra2cvutils::cvMedianImageMono, nNumOfSrcImages is too much.");
}

TEST(CvUtils, CentroidOfLitPixelsInsideARectangle) {
    cv::Mat f = frame();
    double x = -1, y = -1;
    // Nothing lit: the rectangle's centre, and false.
    EXPECT_FALSE(cvCentroidImageMono(f, cv::Rect(10, 20, 30, 40), x, y));
    // 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40.
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 40);
    f.at<uchar>(21, 11) = 255;
    f.at<uchar>(25, 14) = 1;     // any non-zero pixel counts, whatever its value
    f.at<uchar>(100, 100) = 255; // outside the rectangle
    ASSERT_TRUE(cvCentroidImageMono(f, cv::Rect(10, 20, 30, 40), x, y));
    // The plain mean of columns 11 and 14 is 12.5, and of rows 21 and 25 is 23. Weighting by grey
    // level would pull the result almost onto the pixel of value 255.
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 23);
    // A rectangle reaching past the frame is clipped, not read beyond it.
    f.at<uchar>(479, 639) = 255;
    // Clipping leaves columns 630 to 639 and rows 470 to 479, where the corner pixel is the only
    // lit one.
    ASSERT_TRUE(cvCentroidImageMono(f, cv::Rect(630, 470, 50, 50), x, y));
    EXPECT_DOUBLE_EQ(x, 639);
    EXPECT_DOUBLE_EQ(y, 479);
}

TEST(CvUtils, MomentCentroidWeighsGreyLevelsAndRefusesEmptyShapes) {
    cv::Mat f = frame();
    f.at<uchar>(10, 10) = 100;
    f.at<uchar>(10, 20) = 100;
    f.at<uchar>(40, 10) = 200;
    double x = 0, y = 0;
    ASSERT_TRUE(cvMomentCentroidMono(f, x, y));
    // 5,000 / 400 = 12.5 for x, and 10,000 / 400 = 25 for y in the next check.
    EXPECT_NEAR(x, (10 * 100 + 20 * 100 + 10 * 200) / 400.0, 1e-9);
    EXPECT_NEAR(y, (10 * 100 + 10 * 100 + 40 * 200) / 400.0, 1e-9);
    const std::vector<cv::Point> square{{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    ASSERT_TRUE(cvMomentCentroidMono(square, x, y));
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_DOUBLE_EQ(y, 15);
    x = y = -7;
    // Two points enclose no area, so the zeroth moment is 0, just as for the black frame below.
    const std::vector<cv::Point> line{{10, 10}, {30, 10}};
    EXPECT_FALSE(cvMomentCentroidMono(line, x, y));
    EXPECT_FALSE(cvMomentCentroidMono(frame(), x, y));
    EXPECT_EQ(x, -7); // untouched instead of 0/0
}

TEST(CvUtils, ScreenAreaTakesTheLargestWideRegion) {
    cv::Mat source = frame(), mask, before;
    cv::Rect rect(1, 2, 3, 4);
    // A region 300 wide is never a screen, however large.
    source(cv::Rect(10, 5, 300, 470)).setTo(255);
    // With 470 rows and an area of 141,000 the region passes the height and area limits, so only
    // its width rules it out. The mask is still cleared on failure, while the rectangle keeps its
    // old value.
    EXPECT_FALSE(cvScreenAreaMono(source, mask, rect));
    EXPECT_EQ(rect, cv::Rect(1, 2, 3, 4));
    EXPECT_EQ(cv::countNonZero(mask), 0);

    // Two wide regions: the larger wins; it touches the left edge at x = 3 and has a hole.
    source = frame();
    source(cv::Rect(3, 100, 500, 200)).setTo(255);
    source(cv::Rect(50, 150, 40, 40)).setTo(0);
    // 420 x 110 = 46,200 passes all three limits but is smaller than the 100,000 of the first
    // region.
    source(cv::Rect(100, 350, 420, 110)).setTo(255);
    ASSERT_TRUE(cvScreenAreaMono(source, mask, rect));
    // Growing by 5 would put the left edge at -2, so it is held at 0, while the width is still 500
    // + 10. Vertically there is room: 100 - 5 = 95 and 200 + 10 = 210.
    EXPECT_EQ(rect, cv::Rect(0, 95, 510, 210));
    // The mask is the region filled whole, the hole included, and nothing else.
    EXPECT_EQ(cv::countNonZero(mask), 500 * 200);
    EXPECT_EQ(mask.at<uchar>(160, 60), 255);
    EXPECT_EQ(mask.at<uchar>(400, 200), 0);

    // Near the right and bottom edges the grown rectangle stops at the frame.
    source = frame();
    source(cv::Rect(200, 370, 440, 110)).setTo(255);
    ASSERT_TRUE(cvScreenAreaMono(source, mask, rect));
    // 195 + 450 would reach 645 and 365 + 120 would reach 485, so the size is cut to 445 and 115
    // to end at 640 and 480.
    EXPECT_EQ(rect, cv::Rect(195, 365, 445, 115));
}

TEST(CvUtils, ImagesThatAreNotFramesAreRefused) {
    // One row too few, while the colour image has the right size but the wrong type; each breaks a
    // different condition of isFrame.
    const cv::Mat small(479, 640, CV_8UC1, cv::Scalar(1));
    const cv::Mat colour(480, 640, CV_8UC3, cv::Scalar(1, 1, 1));
    cv::Mat good = frame(1), out, acc(120, 160, CV_8UC1, cv::Scalar(0)), smallAcc(119, 160, CV_8UC1);
    cv::Rect r;
    for (const cv::Mat* bad : {&small, &colour}) {
        EXPECT_FALSE(cvSubImageMono(*bad, good, out));
        EXPECT_FALSE(cvMaxImageMono(*bad, good));
        EXPECT_FALSE(cvBinaryImageMono(*bad, 0, out));
        EXPECT_FALSE(cvMaskImageMono(*bad, good));
        EXPECT_EQ(cvCountImageMono(*bad), -1);
        EXPECT_EQ(cvMeanImageMono(*bad), -1);
        EXPECT_FALSE(cvScreenAreaMono(*bad, out, r));
        EXPECT_FALSE(cvMaxPool4ImageMono(*bad, acc));
        // The valid frame comes first, so checking only the first source would not be enough to
        // refuse this set.
        const std::array<cv::Mat, 2> mixed{good, *bad};
        EXPECT_FALSE(cvMedianImageMono(mixed, out));
    }
    // Here the source is valid and the accumulator is one row short of 120.
    EXPECT_FALSE(cvMaxPool4ImageMono(good, smallAcc));
    // A larger image is used through its top-left 640 x 480 pixels.
    cv::Mat big(500, 700, CV_8UC1, cv::Scalar(0));
    big.at<uchar>(490, 690) = 255;
    big.at<uchar>(0, 0) = 255;
    EXPECT_EQ(cvCountImageMono(big), 1);
}

} // namespace
