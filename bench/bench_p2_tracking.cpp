// Spot tracking of the second-generation pointer program: the cost of one 640 x 480 frame from
// its run records to the pointer output, and the latency from a frame's bytes leaving the unit to
// the injected pen event, each beside a floor made with plain OpenCV on the same data.
#include "platform/inject/recording_sink.h"
#include "pointer2/calib/camera_mapping.h"
#include "pointer2/calib/lens_model.h"
#include "pointer2/engine/spot_tracking.h"
#include "pointer2/engine/tests/engine_rig.h"
#include "pointer2/simunit/sim_scene.h"
#include "pointer2/stream/run_record.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace vx::p2;
using Clock = std::chrono::steady_clock;

double us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The floor: threshold the grey frame and find its contours with nothing else around.
void plainContours(const cv::Mat& grey, cv::Mat& bin, std::vector<std::vector<cv::Point>>& contours) {
    cv::threshold(grey, bin, 98, 255, cv::THRESH_BINARY);
    contours.clear();
    cv::findContours(bin, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
}

// A desktop frame with four pens, as the unit sees and sends it.
struct FrameData {
    simunit::SimCamera camera;
    simunit::ProjectedScreen screen;
    cv::Mat grey;
    std::vector<uint8_t> runs;
    LensModel lens;

    FrameData() {
        simunit::SimScene scene(camera, screen);
        scene.setPens([](int64_t) {
            return std::vector<simunit::PenSpot>{{200, 150}, {640, 400}, {1000, 300}, {400, 650}};
        });
        scene.render(0, 0, grey);
        std::vector<uint8_t> map(160 * 121, 98);
        simunit::encodeRunFrame(grey, map.data(), 160, runs);
        // The unit's model, fitted on its own ground truth.
        std::array<cv::Point2f, 16> cam, scr;
        for (int i = 0; i < 16; ++i) {
            const cv::Point2d t(70 + ((i % 4) * 1139 + 1) / 3.0, 70 + ((i / 4) * 659 + 1) / 3.0);
            const cv::Point2d s = camera.sensorPoint({1279 - t.x, 799 - t.y});
            cam[static_cast<size_t>(i)] =
                cv::Point2f(static_cast<float>(639 - s.x), static_cast<float>(479 - s.y));
            scr[static_cast<size_t>(i)] = cv::Point2f(static_cast<float>(t.x), static_cast<float>(t.y));
        }
        lens.setPoints(cam, scr);
        lens.fit(true, false);
    }
};

void BM_TrackingPerFrame(benchmark::State& state) {
    FrameData d;
    vx::inject::RecordingSink sink;
    PointerOutput out(sink, 1280, 800);
    out.setTarget(7);
    std::array<UnitTracker, 2> trackers;
    MappingSettings ms;
    ProjectiveMap unused;
    TrackingMap map;
    map.screen = QRect(0, 0, 1280, 800);
    map.pullOntoEdge = true;
    map.toScreen = [&](double x, double y) {
        return vx::p2::mapCameraPoint(x, y, ms, unused, d.lens, map.screen);
    };
    ContactOutputState st;
    cv::Mat bin;
    std::vector<std::vector<cv::Point>> contours;
    double trackUs = 0, floorUs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (uint8_t b : d.runs)
            if (trackers[0].trackByte(b)) trackers[0].frameStep(map);
        contactStep(trackers, 1, out, st);
        const auto t1 = Clock::now();
        plainContours(d.grey, bin, contours);
        const auto t2 = Clock::now();
        trackUs += us(t0, t1);
        floorUs += us(t1, t2);
        state.SetIterationTime(us(t0, t1) * 1e-6);
        if (sink.size() > 10000) sink.clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["track_us"] = trackUs / n;
    state.counters["floor_us"] = floorUs / n;
    state.counters["ratio"] = floorUs > 0 ? trackUs / floorUs : 0;
    state.counters["spots"] = static_cast<double>(trackers[0].lastSpots().size());
    std::printf("tracking per frame %.1f us, floor (threshold + findContours) %.1f us, ratio %.2f\n",
                trackUs / n, floorUs / n, floorUs > 0 ? trackUs / floorUs : 0);
}
BENCHMARK(BM_TrackingPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// From the moment the unit made a frame to the pen message that frame caused, through the real
// reader thread, the bridge handle, parsing, tracking and output.
void BM_FrameToInjectedEvent(benchmark::State& state) {
    p2test::EngineRig rig;
    rig.link.sim().setUserArea(p2test::groundTruthUserArea(rig.camera, 3));
    rig.engine->setEventTarget(p2test::EngineRig::kBoard, false);
    rig.scene.setPens([](int64_t frame) {
        return std::vector<simunit::PenSpot>{{300.0 + (frame % 300) * 2, 400.0}};
    });
    std::mutex mu;
    std::condition_variable cv;
    std::vector<double> latencies;
    rig.sink.setObserver([&](const vx::inject::InputRecord& r) {
        if (r.kind != vx::inject::InputRecord::Pen || r.lParam != 10) return;
        const double l = us(rig.link.sim().lastFrameAt(), Clock::now());
        std::lock_guard lock(mu);
        latencies.push_back(l);
        cv.notify_all();
    });
    rig.engine->modeCommand(1, 0);
    if (!rig.pumpUntil([&] { return rig.tracking(); }, 20)) {
        state.SkipWithError("tracking did not start");
        return;
    }
    // The floor: the same frame's run records decoded into a mask in a plain loop, then its contours.
    FrameData d;
    cv::Mat mask(480, 640, CV_8UC1), bin;
    std::vector<std::vector<cv::Point>> contours;
    double floorUs = 0, total = 0;
    size_t seen = 0;
    for (auto _ : state) {
        std::unique_lock lock(mu);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return latencies.size() > seen; });
        if (latencies.size() <= seen) {
            state.SkipWithError("no pen message");
            break;
        }
        const double l = latencies[seen++];
        lock.unlock();
        total += l;
        state.SetIterationTime(l * 1e-6);
        const auto t0 = Clock::now();
        mask.setTo(0);
        for (size_t i = 0; i + 10 <= d.runs.size(); i += 10) {
            const uint8_t* r = &d.runs[i];
            if (r[1] != 55) continue;
            const int col = (r[2] << 8 | r[3]) + 1, row = (r[4] << 8 | r[5]) - 1, len = r[6] << 8 | r[7];
            if (row >= 0 && row < 480) mask(cv::Rect(col, row, std::min(len, 640 - col), 1)).setTo(255);
        }
        plainContours(mask, bin, contours);
        floorUs += us(t0, Clock::now());
    }
    rig.sink.setObserver({});
    const double n = static_cast<double>(state.iterations());
    state.counters["latency_us"] = total / n;
    state.counters["floor_us"] = floorUs / n;
    state.counters["ratio"] = floorUs > 0 ? total / floorUs : 0;
    std::printf("frame bytes to injected event %.1f us, floor (decode + findContours) %.1f us, ratio %.2f\n",
                total / n, floorUs / n, floorUs > 0 ? total / floorUs : 0);
}
BENCHMARK(BM_FrameToInjectedEvent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
