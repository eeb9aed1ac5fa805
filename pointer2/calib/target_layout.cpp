#include "pointer2/calib/target_layout.h"

#include "pointer2/calib/calib_log.h"
#include "pointer2/screen/screen_geometry.h"

namespace vx::p2 {

namespace {

// The nine-point model (fixed lens, manual calibration) works on a 3 x 3 grid with a fixed margin.
bool ninePointGrid(int lensSelect, bool automatic) {
    return lensSelect == 0 && !automatic;
}

double gridMargin(int width, int height, int lensSelect, bool automatic) {
    return ninePointGrid(lensSelect, automatic) ? 100.0 : targetMargin(width, height, automatic);
}

// Position of grid line `index` of n across a span of `size` pixels with margin m: the outer
// lines sit on the margin, the inner ones share the span evenly.
float gridLine(double m, int size, int n, int index) {
    const int d = n - 1;
    const int k = d / 2;
    return static_cast<float>(m + (k + (size - 1 - 2.0 * m) * index) / d);
}

} // namespace

bool targetGridAutomatic(int type, int calibAction) {
    if (type == 4) return false;
    if (type == 8) return true;
    return calibAction != 2;
}

TargetLayout targetGrid(int type, int lensSelect, int calibAction, int width, int height) {
    const bool automatic = targetGridAutomatic(type, calibAction);
    const int n = ninePointGrid(lensSelect, automatic) ? 3 : 4;
    const double m = gridMargin(width, height, lensSelect, automatic);
    // After a manual calibration of the nine-point model the targets were taken column by column.
    const bool columnsFirst = lensSelect == 0 && calibAction == 2;
    TargetLayout layout;
    layout.count = n * n;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const int col = columnsFirst ? j : k;
            const int row = columnsFirst ? k : j;
            layout.points[j * n + k] = cv::Point2f(gridLine(m, width, n, col), gridLine(m, height, n, row));
        }
    return layout;
}

TargetLayout layoutTargets(int width, int height, int lensSelect, bool automatic) {
    const int n = ninePointGrid(lensSelect, automatic) ? 3 : 4;
    const double m = gridMargin(width, height, lensSelect, automatic);
    qCDebug(lcLucetra2Calib) << "CalibDlg target layout" << width << height;
    TargetLayout layout;
    layout.count = n * n;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const int col = automatic ? b : a;
            const int row = automatic ? a : b;
            layout.points[a * n + b] = cv::Point2f(gridLine(m, width, n, col), gridLine(m, height, n, row));
        }
    return layout;
}

} // namespace vx::p2
