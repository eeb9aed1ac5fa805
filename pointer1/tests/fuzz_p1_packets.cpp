// libFuzzer target: any bytes from first-generation camera units, through every reader the
// tracking engine puts them through: the register reply, the single-spot and multi-spot packets
// of two cameras with the pen slots and their seam, the calibration capture (nine and sixteen
// points, solved once complete and then used to map the spots) and the camera view's picture in
// grey and in colour. The first byte chooses the calibration model and the firmware; each later
// byte's camera comes from the bit of the second byte at its position.
#include "platform/testing/fuzz_support.h"
#include "pointer1/calib/calib_capture.h"
#include "pointer1/calib/camera_calib.h"
#include "pointer1/edition/edition.h"
#include "pointer1/engine/image_packets.h"
#include "pointer1/engine/pen_slots.h"
#include "pointer1/engine/spot_packets.h"
#include "pointer1/link/camera_protocol.h"

#include <array>

using namespace vx::p1;

namespace {

// Maps the spots through the calibration the same bytes produced, as the engine does.
struct TCalibratedMapper : SpotMapper {
    std::array<CHomographyCalib, 2> homography;
    std::array<CLensModelCalib, 2> lens;
    int model = 1;
    std::optional<IntPoint> mapSpot(int camera, int x, int y) override {
        const size_t c = size_t(camera & 1);
        if (model == 1) return homography[c].MapPoint(x, y);
        const IntPoint m = mountPoint(x, y, false, false);
        return lens[c].MapPoint(m.x, m.y);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t flags = data[0], cameraBits = data[1];
    data += 2;
    size -= 2;

    TCalibratedMapper mapper;
    mapper.model = flags & 1;
    const std::array<Rect, 2> monitors{Rect{0, 0, 1024, 768}, Rect{1024, 0, 2048, 768}};
    for (size_t c = 0; c < 2; ++c) {
        mapper.homography[c].setMonitor(monitors[c]);
        mapper.homography[c].LayoutTargets(flags & 2 ? TargetMargins::ScaledBySize
                                                     : TargetMargins::FixedOrCorner);
        mapper.homography[c].InitLensModel();
        mapper.lens[c].setMonitor(monitors[c]);
        mapper.lens[c].LayoutTargets(flags & 2 ? TargetMargins::ScaledBySize : TargetMargins::FixedOrCorner);
    }

    RegisterReplyParser reply;
    std::array<SpotPacketParser, 2> spots;
    MultiSpotTracker tracker;
    MultiSpotParser calibParser;
    SpotPacketParser calibSpots;
    CalibFrameCollector frames;
    CalibrationCapture capture;
    capture.start(0, mapper.model, flags & 4, flags & 8);
    // One picture for the process (a fresh one per input costs more than the parsing); reset as
    // the engine resets it when the view starts.
    static ImageAssembler image;
    image.reset();
    image.setGrey(flags & 16);
    const bool newFirmware = flags & 32;

    const auto sample = [&](int x, int y) {
        const int cam = capture.camera();
        const auto step = capture.sample(x, y, mapper.homography[size_t(cam)], mapper.lens[size_t(cam)]);
        if (step == CalibrationCapture::Step::CameraComplete) {
            if (capture.model() == 1)
                mapper.homography[size_t(cam)].Solve();
            else
                mapper.lens[size_t(cam)].Solve();
            capture.resetPoints();
        }
    };

    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        const int cam = (cameraBits >> (i % 8)) & 1;
        if (const int v = reply.feed(b); v >= 0) vx::fuzz::Require(v <= 255, "a register value is one byte");
        if (spots[size_t(cam)].feed(b) == SpotPacketParser::Spot) {
            const int x = spots[size_t(cam)].x(), y = spots[size_t(cam)].y();
            vx::fuzz::Require(x >= 0 && x < 4096 && y >= 0 && y < 4096, "a spot is 12 bits each way");
            (void)mapper.mapSpot(cam, x, y);
        }
        if (tracker.feed(cam, b, monitors[size_t(cam)], mapper))
            for (const PenState& p : tracker.outputs(cam))
                vx::fuzz::Require(p.state >= penstate::NoChange && p.state <= penstate::Pen,
                                  "a pen state is known");
        if (newFirmware) {
            MultiSpot packet;
            if (calibParser.feed(b, &packet)) {
                int x = 0, y = 0;
                switch (frames.feed(packet, &x, &y)) {
                case CalibFrameCollector::Sample:
                    sample(x, y);
                    break;
                case CalibFrameCollector::NoSpot:
                    capture.noSpot();
                    break;
                default:
                    break;
                }
            }
        } else {
            switch (calibSpots.feed(b)) {
            case SpotPacketParser::Spot:
                sample(calibSpots.x(), calibSpots.y());
                break;
            case SpotPacketParser::NoSpot:
                capture.noSpot();
                break;
            default:
                break;
            }
        }
        if (image.feed(b)) (void)image.shownPicture();
    }
    return 0;
}
