// Centroids and the detection of the projected screen area in a binarised frame.
#include "pointer2/cvutils/lucetra2cvutils.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace lucetra2cvutils {

namespace {

bool centroidOf(const cv::Moments& m, double& x, double& y) {
    // The sum is zero for a black image or a contour that encloses no area, such as a line; x and
    // y then stay unchanged.
    if (!(m.m00 != 0.0) || !std::isfinite(m.m00)) return false;
    x = m.m10 / m.m00;
    y = m.m01 / m.m00;
    return true;
}

} // namespace

bool cvCentroidImageMono(const cv::Mat& image, const cv::Rect& rect, double& x, double& y) {
    // Clipping keeps the view inside the frame; an unusable image gives an empty rectangle and so
    // goes to the fallback.
    const cv::Rect inside = isFrame(image) ? rect & cv::Rect(0, 0, kFrameWidth, kFrameHeight) : cv::Rect();
    if (inside.area() > 0) {
        // `true` counts every lit pixel as 1 whatever its brightness. The moments are relative to
        // the clipped rectangle, so its corner is added back: corner 100 and mean column 12.5 give
        // 112.5.
        const cv::Moments m = cv::moments(image(inside), true);
        if (m.m00 > 0.0) {
            x = inside.x + m.m10 / m.m00;
            y = inside.y + m.m01 / m.m00;
            return true;
        }
    }
    // The fallback is the centre of the rectangle as passed, unclipped and with whole halves: x
    // 10, width 5 gives 12. It is set although the result is false.
    x = rect.x + rect.width / 2;
    y = rect.y + rect.height / 2;
    return false;
}

bool cvMomentCentroidMono(const cv::Mat& image, double& x, double& y) {
    if (image.empty()) return false;
    // Here `false` weights pixels by brightness, so brighter ones pull the centroid towards them.
    return centroidOf(cv::moments(image, false), x, y);
}

bool cvMomentCentroidMono(const std::vector<cv::Point>& contour, double& x, double& y) {
    if (contour.empty()) return false;
    return centroidOf(cv::moments(contour, false), x, y);
}

// On success the mask holds the largest screen-like region and `rect` its enlarged box. When none
// is found the mask is black and `rect` is unchanged.
bool cvScreenAreaMono(const cv::Mat& source, cv::Mat& mask, cv::Rect& rect) {
    if (!isFrame(source)) return false;
    if (!isFrame(mask)) {
        if (!mask.empty()) return false;
        mask.create(kFrameHeight, kFrameWidth, CV_8UC1);
    }
    // Working on a copy keeps the source intact and lets the mask be the same image.
    cv::Mat work = source(cv::Rect(0, 0, kFrameWidth, kFrameHeight)).clone();
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(work, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);

    int best = -1;
    double bestArea = 0.0;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i) {
        // Element 3 is the parent contour; with RETR_CCOMP only holes have one.
        if (hierarchy[i][3] >= 0) continue; // holes are not screens
        const cv::Rect box = cv::boundingRect(contours[i]);
        const double area = std::abs(cv::contourArea(contours[i]));
        // A screen is wide: a bright region under 400 pixels wide is a window or a lamp.
        if (box.width < 400 || box.height < 100 || area < 14400.0) continue;
        if (best < 0 || area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    mask(cv::Rect(0, 0, kFrameWidth, kFrameHeight)).setTo(0);
    if (best < 0) return false;
    // Level 0 draws this outline alone, filled, so dark spots inside the screen still belong to
    // the mask.
    cv::drawContours(mask, contours, best, cv::Scalar(255), cv::FILLED, cv::LINE_8, hierarchy, 0);
    const cv::Rect box = cv::boundingRect(contours[best]);
    // Adds a 5 pixel margin within the frame: a box at x 20, 500 wide, becomes x 15, 510 wide.
    const int x = box.x - 5 > 0 ? box.x - 5 : 0;
    const int y = box.y - 5 > 0 ? box.y - 5 : 0;
    rect = cv::Rect(x, y, std::min(box.width + 10, kFrameWidth - x),
                    std::min(box.height + 10, kFrameHeight - y));
    return true;
}

} // namespace lucetra2cvutils
