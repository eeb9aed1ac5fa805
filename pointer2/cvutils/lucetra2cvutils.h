// Image helpers on the camera's 8-bit single-channel frames (640 x 480 unless a function says
// otherwise) used by the frame handling, the spot tracking and the calibration flows.
#pragma once

#include <opencv2/core/mat.hpp>

#include <span>
#include <vector>

namespace lucetra2cvutils {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMaxMedianImages = 8;

// True for an 8-bit single-channel image of at least 640 x 480; the helpers work on its top-left
// 640 x 480 pixels and refuse (false, nothing written) any other image.
bool isFrame(const cv::Mat& image);

// Pixel access by row and column; outside the image the value is 0 and writes are ignored.
int cvGetPixelMono(const cv::Mat& image, int row, int column);
void cvSetPixelMono(cv::Mat& image, int row, int column, int value);

// accumulator = max(accumulator, source) per pixel.
bool cvMaxImageMono(const cv::Mat& source, cv::Mat& accumulator);
// accumulator (160 x 120) = max(accumulator, maximum of each 4 x 4 block of the source).
bool cvMaxPool4ImageMono(const cv::Mat& source, cv::Mat& accumulator);
// Per-pixel median of 1 to 8 frames (for an even count the upper middle value). More than 8 (or
// none) is refused with a logged message and the destination left as it was.
bool cvMedianImageMono(std::span<const cv::Mat> sources, cv::Mat& destination);
// destination = a - b where a > b, else 0.
bool cvSubImageMono(const cv::Mat& a, const cv::Mat& b, cv::Mat& destination);
// destination = 255 where source > threshold, else 0.
bool cvBinaryImageMono(const cv::Mat& source, int threshold, cv::Mat& destination);
// image = 0 where mask = 0; other pixels unchanged.
bool cvMaskImageMono(const cv::Mat& mask, cv::Mat& image);
// Number of non-zero pixels (-1 for an image that is not a frame).
int cvCountImageMono(const cv::Mat& image);
// Sum of all 307,200 pixels divided by 307,200, truncated (-1 for an image that is not a frame).
int cvMeanImageMono(const cv::Mat& image);
// Mean column and row of the non-zero pixels inside `rect` (true); without any, the rectangle's
// centre x + width / 2, y + height / 2 (false). The rectangle is clipped to the frame.
bool cvCentroidImageMono(const cv::Mat& image, const cv::Rect& rect, double& x, double& y);
// Centroid m10 / m00, m01 / m00 of the grey-level moments of an image or of a contour's polygon;
// false (x, y untouched) when the zeroth moment is 0.
bool cvMomentCentroidMono(const cv::Mat& image, double& x, double& y);
bool cvMomentCentroidMono(const std::vector<cv::Point>& contour, double& x, double& y);
// Finds the projected screen in a binarised frame: the largest outer contour at least 400 wide,
// 100 high and 14,400 in area, filled with 255 into `mask` (640 x 480, cleared first), and its
// bounding rectangle grown by 5 pixels on each side within the frame. False when there is none
// (the rectangle is then untouched).
bool cvScreenAreaMono(const cv::Mat& source, cv::Mat& mask, cv::Rect& rect);

} // namespace lucetra2cvutils
