// Lucetra and Orbelle without their windows: with VANTORIX_SIM_UNIT naming a pen script the
// engine runs against a simulated camera unit (a scripted calibration, then the script's pens);
// otherwise it opens the camera link, reads the calibration kept in the camera and tracks.
#include "platform/ftdi_libftdi.h"
#include "platform/inject/desktop_sink.h"
#include "platform/msgbox.h"
#include "pointer1/app/headless_host.h"
#include "pointer1/engine/desktop_windows.h"
#include "pointer1/engine/tracking_engine.h"
#include "pointer2/simunit/pen_script_file.h"
#include "pointer2/simunit/sim_camera.h"
#include "pointer2/simunit/sim_unit1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

using namespace vx::p1;

#if defined(VX_P1_EDITION_ORBELLE)
const Edition& kEdition = Edition::orbelle();
#else
const Edition& kEdition = Edition::lucetra();
#endif

// Passes everything on to the desktop and counts it, for the summary of a simulated run.
class CountingSink : public vx::inject::InputSink {
  public:
    explicit CountingSink(vx::inject::InputSink& next) : next_(next) {}
    bool touchAvailable() const override { return next_.touchAvailable(); }
    void injectTouch(std::span<const vx::inject::TouchContact> c) override { next_.injectTouch(c); }
    void sendMouse(int dx, int dy, uint32_t flags, uint64_t extra) override {
        ++mouse;
        if (flags & vx::inject::kMouseLeftDown) ++downs;
        next_.sendMouse(dx, dy, flags, extra);
    }
    bool postPenMessage(uint32_t w, uint32_t m, uint64_t wp, int64_t lp) override {
        ++posted;
        return next_.postPenMessage(w, m, wp, lp);
    }
    bool windowVisible(uint32_t w) override { return next_.windowVisible(w); }
    bool pressAndHoldDisabledAtCursor(uint32_t* w) override { return next_.pressAndHoldDisabledAtCursor(w); }
    std::atomic<int> mouse{0}, downs{0}, posted{0};

  private:
    vx::inject::InputSink& next_;
};

// Where a user touches the targets of camera 0, in capture order: ten frames on each target, then
// three frames away.
std::vector<simunit::PenScriptStep> calibrationTouches(CTrackingEngine& engine) {
    std::vector<simunit::PenScriptStep> steps;
    auto touch = [&](IntPoint t) {
        steps.push_back({10, {{static_cast<double>(t.x), static_cast<double>(t.y)}}});
        steps.push_back({3, {}});
    };
    if (engine.settings().model == 1) {
        for (const IntPoint& t : engine.homography(0).targets())
            touch(t);
    } else {
        const auto& t = engine.lensModel(0).targets();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                touch(t[static_cast<size_t>(4 * row + column)]);
    }
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QString::fromLatin1(kEdition.name));
    const QSize screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 800);
    const QByteArray scriptPath = qgetenv("VANTORIX_SIM_UNIT");
    const bool simulated = !scriptPath.isEmpty();

    // A simulated unit sees a 1280 x 800 board from the ceiling.
    simunit::SimCamera simCamera;
    simunit::SimUnit1 simUnit;
    simunit::SimBus1 simBus;
    std::vector<simunit::PenScriptStep> userSteps;
    if (simulated) {
        std::string error;
        auto steps = simunit::loadPenScript(scriptPath.toStdString(), &error);
        if (!steps) {
            std::fprintf(stderr, "%s: pen script: %s\n", kEdition.name, error.c_str());
            return 2;
        }
        userSteps = std::move(*steps);
        simBus.attach(&simUnit);
        simUnit.setFramePeriodMs(5);
    }
    vx::LibFtdiBus ftdiBus;
    vx::FtdiBus* bus = simulated ? static_cast<vx::FtdiBus*>(&simBus) : &ftdiBus;

    const int width = simulated ? simCamera.pose().screenWidth : screen.width();
    const int height = simulated ? simCamera.pose().screenHeight : screen.height();
    vx::inject::DesktopSink desktop(width, height);
    if (!desktop.error().isEmpty())
        std::fprintf(stderr, "%s: %s\n", kEdition.name, qPrintable(desktop.error()));
    CountingSink sink(desktop);
    CPenOutput pens(sink, kEdition.penCount, width, height);
    DesktopWindowLookup windows;

    std::vector<MonitorInfo> simMonitors;
    if (simulated) simMonitors.push_back({{0, 0, width, height}, true, "SIM"});
    CTrackingEngine* enginePtr = nullptr;
    std::atomic<int64_t> trackingFrom{-1};
    HeadlessHost host(
        &app,
        [&](vx::msg::UINT m) {
            if (m == vx::msg::WM_P1_START_TRACKING) {
                trackingFrom = simUnit.framesSent();
                enginePtr->StartTracking();
                std::printf("%s: tracking\n", kEdition.name);
            } else if (m == kEdition.recalibrateMsg) {
                enginePtr->StartCalibration(enginePtr->NextCalibrationCamera());
            }
        },
        simMonitors);
    CTrackingEngine engine(kEdition, bus, host, windows, pens);
    enginePtr = &engine;

    if (!engine.OpenCameras() || !engine.ReadFirmwareVersions()) {
        std::fprintf(stderr, "%s: the camera could not be opened\n", kEdition.name);
        return 1;
    }
    if (engine.GetCameraCount() == 0) {
        std::fprintf(stderr, "%s: no camera connected\n", kEdition.name);
        return 1;
    }
    std::printf("%s: %d camera(s), firmware %.2f\n", kEdition.name, engine.GetCameraCount(),
                engine.GetFirmwareVersion(0));

    if (!simulated) {
        if (engine.GetCameraCount() == 1 && engine.AllMinorsValid()) {
            engine.ReadSettingsFromCamera();
            engine.ReadCalibrationFromCamera();
            engine.RecomputeCalibration();
        } else {
            std::fprintf(stderr, "%s: no calibration kept in the camera; calibrate with the main dialog\n",
                         kEdition.name);
        }
        engine.StartTracking();
        return app.exec();
    }

    // The simulated run: the unit is mounted at the ceiling; calibrate by scripted touches, then
    // play the user's script and leave when it is over.
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
    engine.settings().ceiling = true;
    engine.settings().model = kEdition.alwaysLensModel ? 0 : 1;
    engine.SetupMonitors();
    auto calib = simunit::penScriptOf(calibrationTouches(engine));
    auto user = simunit::penScriptOf(userSteps);
    simUnit.setSpots(simunit::spotsSeenBy(simCamera, [&](int64_t frame) {
        const int64_t from = trackingFrom.load();
        return from < 0 ? calib(frame) : user(frame - from);
    }));
    const int64_t userFrames = simunit::penScriptFrames(userSteps);
    engine.StartCalibration(0);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        const int64_t from = trackingFrom.load();
        if (from >= 0 && simUnit.framesSent() > from + userFrames + 20) app.quit();
    });
    done.start(20);
    QTimer::singleShot(120000, &app, [&] {
        std::fprintf(stderr, "%s: the simulated run did not finish\n", kEdition.name);
        app.exit(3);
    });
    const int rc = app.exec();
    engine.StopCameras();
    std::printf("%s: %d mouse inputs (%d presses), %d pen messages\n", kEdition.name, sink.mouse.load(),
                sink.downs.load(), sink.posted.load());
    return rc;
}
