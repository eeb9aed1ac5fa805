// Per-pixel frame operations: access, maximum, pooling, difference, binarisation, masking, counts.
#include "pointer2/cvutils/lucetra2cvutils.h"

#include "platform/numeric.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <limits>

namespace lucetra2cvutils {

namespace {

// A view that shares the image's pixels, so writing to it changes the image. The image must have
// passed isFrame, since OpenCV throws when the rectangle does not fit.
cv::Mat frameOf(const cv::Mat& image) {
    return image(cv::Rect(0, 0, kFrameWidth, kFrameHeight));
}

// Makes `destination` a frame when it is not one yet, so that results can be written into it.
bool ensureFrame(cv::Mat& destination) {
    // An image that is not empty but has the wrong type or is too small is refused rather than
    // reallocated, so a caller's buffer is never replaced unnoticed.
    if (isFrame(destination)) return true;
    if (!destination.empty()) return false;
    destination.create(kFrameHeight, kFrameWidth, CV_8UC1);
    return true;
}

} // namespace

// Larger images pass too; the frame operations then work on the top left part and leave the rest
// alone.
bool isFrame(const cv::Mat& image) {
    return image.type() == CV_8UC1 && image.dims == 2 && image.cols >= kFrameWidth &&
           image.rows >= kFrameHeight;
}

// A position outside the image reads as 0, the same as a black pixel, so callers may probe past
// the edges.
int cvGetPixelMono(const cv::Mat& image, int row, int column) {
    if (image.type() != CV_8UC1 || row < 0 || column < 0 || row >= image.rows || column >= image.cols)
        return 0;
    return image.at<uchar>(row, column);
}

void cvSetPixelMono(cv::Mat& image, int row, int column, int value) {
    if (image.type() != CV_8UC1 || row < 0 || column < 0 || row >= image.rows || column >= image.cols) return;
    // Values are clamped, not wrapped: 300 stores 255 and -5 stores 0.
    image.at<uchar>(row, column) = cv::saturate_cast<uchar>(value);
}

// The accumulator is input as well as output. It must exist and be cleared before the first frame,
// as it is not created here.
bool cvMaxImageMono(const cv::Mat& source, cv::Mat& accumulator) {
    if (!isFrame(source) || !isFrame(accumulator)) return false;
    cv::Mat acc = frameOf(accumulator);
    cv::max(acc, frameOf(source), acc);
    return true;
}

// Each accumulator cell covers a 4 x 4 block: cell row 1, column 2 takes source rows 4 to 7 and
// columns 8 to 11.
bool cvMaxPool4ImageMono(const cv::Mat& source, cv::Mat& accumulator) {
    if (!isFrame(source) || accumulator.type() != CV_8UC1 || accumulator.cols < kFrameWidth / 4 ||
        accumulator.rows < kFrameHeight / 4)
        return false;
    for (int r = 0; r < kFrameHeight / 4; ++r) {
        uchar* acc = accumulator.ptr<uchar>(r);
        const uchar* rows[4] = {source.ptr<uchar>(4 * r), source.ptr<uchar>(4 * r + 1),
                                source.ptr<uchar>(4 * r + 2), source.ptr<uchar>(4 * r + 3)};
        for (int c = 0; c < kFrameWidth / 4; ++c) {
            // Starting from the stored value lets the maximum build up over several frames; a new
            // series needs a zeroed accumulator.
            uchar m = acc[c];
            for (const uchar* row : rows)
                for (int k = 4 * c; k < 4 * c + 4; ++k)
                    m = std::max(m, row[k]);
            acc[c] = m;
        }
    }
    return true;
}

bool cvSubImageMono(const cv::Mat& a, const cv::Mat& b, cv::Mat& destination) {
    if (!isFrame(a) || !isFrame(b) || !ensureFrame(destination)) return false;
    // Saturating subtraction of unsigned bytes: a - b where a > b, else 0.
    cv::Mat dst = frameOf(destination);
    // `dst` already has the right size and type, so OpenCV writes into the shared pixels instead
    // of allocating new ones.
    cv::subtract(frameOf(a), frameOf(b), dst);
    return true;
}

bool cvBinaryImageMono(const cv::Mat& source, int threshold, cv::Mat& destination) {
    if (!isFrame(source) || !ensureFrame(destination)) return false;
    cv::Mat dst = frameOf(destination);
    // The comparison is strict: with threshold 100, a pixel of 100 becomes 0 and one of 101
    // becomes 255.
    cv::threshold(frameOf(source), dst, threshold, 255, cv::THRESH_BINARY);
    return true;
}

// Any mask value other than 0 keeps the pixel, so the mask need not be strictly 0 and 255.
bool cvMaskImageMono(const cv::Mat& mask, cv::Mat& image) {
    if (!isFrame(mask) || !isFrame(image)) return false;
    for (int r = 0; r < kFrameHeight; ++r) {
        const uchar* m = mask.ptr<uchar>(r);
        uchar* p = image.ptr<uchar>(r);
        for (int c = 0; c < kFrameWidth; ++c)
            p[c] = m[c] != 0 ? p[c] : 0;
    }
    return true;
}

// -1 marks an unusable image, as 0 is a valid count for a black one.
int cvCountImageMono(const cv::Mat& image) {
    if (!isFrame(image)) return -1;
    return cv::countNonZero(frameOf(image));
}

int cvMeanImageMono(const cv::Mat& image) {
    if (!isFrame(image)) return -1;
    const int64_t sum =
        vx::GuardedToInt64(cv::sum(frameOf(image))[0], 0, std::numeric_limits<int64_t>::max());
    // Integer division drops the fraction: an average of 99.9 is returned as 99.
    return static_cast<int>(sum / (kFrameWidth * kFrameHeight));
}

} // namespace lucetra2cvutils
