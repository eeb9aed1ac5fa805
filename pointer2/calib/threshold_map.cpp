/*
 * Turns a 160 x 120 accumulation image into threshold bytes, with 255 reserved for excluded cells.
 * Two predicates decide from mode numbers whether a screen mask and the laser formula apply; the
 * builder sees only its options and callback.
 */
#include "pointer2/calib/threshold_map.h"

#include <algorithm>

namespace vx::p2 {

bool thresholdUsesScreenMask(bool calibrated, int flowType) {
    return calibrated && (flowType == 4 || flowType == 8 || flowType == 9 || flowType == 10);
}

bool thresholdUsesLaserFormula(int penTouchMode, int flowType) {
    return penTouchMode == 1 && flowType != 1 && flowType != 2;
}

int buildThresholdMap(const cv::Mat& accumulation, cv::Mat& map, const ThresholdMapOptions& options,
                      const std::function<bool(int x, int y)>& onScreen) {
    // A refused image, even an empty one, returns -1 and leaves map untouched.
    if (accumulation.type() != CV_8UC1 || accumulation.rows != 120 || accumulation.cols != 160) return -1;
    map.create(120, 160, CV_8UC1);
    int below = 0;
    for (int r = 0; r < 120; ++r) {
        const uchar* acc = accumulation.ptr<uchar>(r);
        uchar* out = map.ptr<uchar>(r);
        for (int c = 0; c < 160; ++c) {
            const int v = acc[c];
            // Widened before multiplying so a large parA cannot overflow; v = 50, parA = 150,
            // plusB = 10 gives 85.
            const long long raw = options.laserFormula
                                      ? v * static_cast<long long>(options.parA) / 100 + options.plusB
                                      : v + 88;
            // A negative factor or offset must not wrap round to a high byte.
            int t = static_cast<int>(std::clamp(raw, 0LL, 254LL));
            if (onScreen) {
                // Each cell spans 4 x 4 pixels of a 640 x 480 frame; one corner on screen keeps
                // it.
                const int x = 4 * c, y = 4 * r;
                if (!onScreen(x, y) && !onScreen(x + 3, y) && !onScreen(x, y + 3) && !onScreen(x + 3, y + 3))
                    t = 255;
            } else if (t >= 250) {
                // Applies only without a mask: v = 162 gives 250, hence 255.
                t = 255;
            }
            out[c] = static_cast<uchar>(t);
            if (t < 255) ++below;
        }
    }
    return below;
}

} // namespace vx::p2
