// Per-pixel median of up to eight frames (the background and lit images of the automatic calibration).
#include "pointer2/cvutils/lucetra2cvutils.h"

#include "pointer2/cvutils/cvutils_log.h"

#include <algorithm>

namespace lucetra2cvutils {

// Sorts the values each pixel has across the sources and keeps the middle one, so a brief flash in
// a minority of frames leaves no trace. More than kMaxMedianImages sources are refused because the
// work arrays have that fixed size.
bool cvMedianImageMono(std::span<const cv::Mat> sources, cv::Mat& destination) {
    const int count = static_cast<int>(sources.size());
    if (count > kMaxMedianImages) {
        qCWarning(lcLucetra2CvUtils).noquote()
            << "lucetra2cvutils::cvMedianImageMono, nNumOfSrcImages is too much.";
        return false;
    }
    if (count == 0) {
        qCWarning(lcLucetra2CvUtils).noquote() << "lucetra2cvutils::cvMedianImageMono, no source images.";
        return false;
    }
    // All sources are checked before the destination is touched, so a refusal leaves it as it was.
    for (const auto& s : sources)
        if (!isFrame(s)) return false;
    if (!isFrame(destination)) {
        if (!destination.empty()) return false;
        destination.create(kFrameHeight, kFrameWidth, CV_8UC1);
    }
    const uchar* rows[kMaxMedianImages];
    uchar values[kMaxMedianImages];
    for (int r = 0; r < kFrameHeight; ++r) {
        for (int i = 0; i < count; ++i)
            rows[i] = sources[i].ptr<uchar>(r);
        uchar* out = destination.ptr<uchar>(r);
        for (int c = 0; c < kFrameWidth; ++c) {
            // Insertion sort of at most eight values beats any general routine here.
            for (int i = 0; i < count; ++i) {
                // values[0] to values[i - 1] are already sorted; larger ones move up to make room
                // for v.
                const uchar v = rows[i][c];
                int j = i;
                for (; j > 0 && values[j - 1] > v; --j)
                    values[j] = values[j - 1];
                values[j] = v;
            }
            // With an even count this is the upper of the two middle values: for 8 frames, the
            // fifth smallest.
            out[c] = values[count / 2];
        }
    }
    return true;
}

} // namespace lucetra2cvutils
