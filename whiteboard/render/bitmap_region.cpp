#include "whiteboard/render/bitmap_region.h"

#include <cstring>

namespace {

// Rectangles are added in steps of 50 so that a ring of a few hundred runs needs only a few
// reallocations.
constexpr size_t kGrowBy = 50;

void AddRun(std::vector<QRect>& Runs, int Left, int Y, int Right) {
    if (Runs.size() == Runs.capacity()) Runs.reserve(Runs.capacity() + kGrowBy);
    Runs.emplace_back(QPoint(Left, Y), QPoint(Right - 1, Y));
}

} // namespace

std::vector<QRect> BitmapRegionRuns(const QImage& Bmp) {
    std::vector<QRect> runs;
    runs.reserve(kGrowBy);
    const int w = Bmp.width(), h = Bmp.height();
    if (w <= 0 || h <= 0) return runs;
    const int depth = Bmp.depth();
    const bool keyed = depth == 8 || depth == 16 || depth == 24 || depth == 32;
    if (!keyed) {
        // No key: nothing equals it, so each row is one run to its end.
        for (int y = 0; y < h; ++y)
            AddRun(runs, 0, y, w);
        return runs;
    }
    const size_t bpp = size_t(depth / 8);
    uchar key[4] = {};
    std::memcpy(key, Bmp.constScanLine(0), bpp);
    for (int y = 0; y < h; ++y) {
        const uchar* row = Bmp.constScanLine(y);
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool same = std::memcmp(row + size_t(x) * bpp, key, bpp) == 0;
            if (!same && start < 0) {
                start = x;
            } else if (same && start >= 0) {
                AddRun(runs, start, y, x);
                start = -1;
            }
        }
        if (start >= 0) AddRun(runs, start, y, w);
    }
    return runs;
}

QRegion BitmapToRegion(const QImage& Bmp) {
    const std::vector<QRect> runs = BitmapRegionRuns(Bmp);
    QRegion region;
    // The runs are sorted by row then column, one pixel high and never touching sideways, which is
    // the banded form the region takes as it stands.
    if (!runs.empty()) region.setRects(runs.data(), int(runs.size()));
    return region;
}
