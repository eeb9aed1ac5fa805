// libFuzzer target: any bytes from second-generation camera units, through what the reader loop
// puts them through: the image stream in reads of any size (frame markers split across reads,
// short and overlong frames) into whole frames, the run-record stream into the run mask and the
// frame step's spots and contacts, and the unit's user-area record taken into the settings.
// The first byte picks the stream; the second gives the read sizes of the image stream.
#include "platform/testing/fuzz_support.h"
#include "pointer2/config/pointer_config.h"
#include "pointer2/engine/spot_tracking.h"
#include "pointer2/link/user_area.h"
#include "pointer2/stream/frame_buffer.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

using namespace vx::p2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One core per fuzzer: OpenCV's worker threads only blur what the fuzzer measures.
    static const bool oneThread = [] {
        cv::setNumThreads(0);
        return true;
    }();
    (void)oneThread;
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 3;
    vx::fuzz::TChunker reads(data + 1, 1, MarkerScanner::kMaxRead);
    data += 2;
    size -= 2;
    switch (mode) {
    case 0: {
        // One frame buffer for the process, reset as the reader loop resets it for a new start.
        static FrameAssembler frames;
        static cv::Mat image;
        frames.reset();
        for (size_t at = 0; at < size;) {
            const int n = std::min<int>(reads.Next() + int(at % 7) * 13 % MarkerScanner::kMaxRead + 1,
                                        MarkerScanner::kMaxRead);
            const int take = int(std::min<size_t>(size_t(n), size - at));
            const bool ok = frames.feed(data + at, take, [&](const FrameBuffer& f) {
                vx::fuzz::Require(f.hasFullFrame(), "only whole frames are handed over");
                f.copyRotated(image);
            });
            if (!ok) frames.reset();
            at += size_t(take);
        }
        break;
    }
    case 1: {
        static UnitTracker tracker;
        tracker.reset();
        TrackingMap map;
        map.toScreen = [](double x, double y) {
            return std::optional<cv::Point2d>(cv::Point2d(x * 2, y * 1.6));
        };
        map.screen = QRect(0, 0, 1280, 768);
        map.pullOntoEdge = true;
        for (size_t i = 0; i < size; ++i)
            if (tracker.trackByte(data[i])) {
                tracker.frameStep(map);
                vx::fuzz::Require(tracker.lastSpots().size() <= size_t(kContactSlots),
                                  "at most ten spots a frame");
            }
        break;
    }
    default: {
        uint8_t record[kUserAreaSize] = {};
        std::memcpy(record, data, std::min<size_t>(size, kUserAreaSize));
        static PointerConfig config(vx::fuzz::TScratch::Get().Work());
        const UserAreaRecord r = decodeUserArea(record);
        applyUserArea(r, config);
        break;
    }
    }
    vx::fuzz::TScratch::Get().CheckNothingOutside();
    return 0;
}
