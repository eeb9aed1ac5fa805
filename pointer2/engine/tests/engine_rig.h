// An engine on a simulated unit that looks at a simulated board: a calibration window double
// that puts what it shows onto the projected screen, a scripted pen, and a recording sink.
#pragma once

#include "platform/inject/recording_sink.h"
#include "pointer2/engine/lucetra2maincontrol.h"
#include "pointer2/simunit/sim_scene.h"
#include "pointer2/tests/support/link_fixture.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <mutex>

namespace p2test {

// The calibration window as the board shows it: black, white, the dot pattern, or (manual) the
// target picture, which to the infrared camera looks like the desktop.
class FakeCalibWindow : public vx::p2::CalibWindow {
  public:
    FakeCalibWindow(simunit::ProjectedScreen& screen, vx::p2::PointerConfig& config)
        : screen_(screen), config_(config) {}
    void prepare(int unit, int displayState, bool imagePattern) override;
    void layoutTargets(bool automatic) override;
    void setTargetIndex(int index) override;
    int targetIndex() const override;
    void nextTarget() override;
    void showState(int displayState) override;
    void showAndWait() override;
    void hideWindow() override;

    // Read by the scripted user on the reader thread.
    bool shown() const;
    int state() const;
    cv::Point2f currentTarget() const;
    int automaticPreparations() const;

  private:
    void publish();
    simunit::ProjectedScreen& screen_;
    vx::p2::PointerConfig& config_;
    mutable std::mutex mu_;
    bool shown_ = false;
    int state_ = 0;
    int index_ = 0;
    bool automatic_ = false;
    int automaticPreparations_ = 0;
    std::array<cv::Point2f, 16> targets_{};
};

// A pen the test holds: where it touches, or up.
class ScriptedPen {
  public:
    void touch(double x, double y);
    void lift();
    std::vector<simunit::PenSpot> spots() const;

  private:
    mutable std::mutex mu_;
    bool down_ = false;
    simunit::PenSpot at_;
};

struct EngineRig {
    static constexpr uint32_t kBoard = 4242;

    explicit EngineRig(bool touch = false);
    ~EngineRig();

    // Runs the window thread's events until `pred` holds or `seconds` pass.
    bool pumpUntil(const std::function<bool()>& pred, double seconds = 20.0);
    // Lets the unit send `frames` more frames while the window thread runs.
    bool pumpFrames(int frames, double seconds = 20.0);
    bool tracking() const { return engine->readerMode() == vx::p2::readermode::Tracking; }

    LinkRig link{1};
    simunit::SimCamera camera;
    simunit::ProjectedScreen screen;
    simunit::SimScene scene{camera, screen};
    FakeCalibWindow window{screen, link.config};
    ScriptedPen pen;
    vx::inject::RecordingSink sink;
    std::unique_ptr<vx::p2::lucetra2maincontrol> engine;
};

// The user area of a unit calibrated on the 16 targets of the automatic grid, as the unit keeps
// it, computed from the simulated camera's ground truth.
std::array<uint8_t, 100> groundTruthUserArea(const simunit::SimCamera& camera, int calibAction);

// The 16 stored points of a user area (x, y), in stored order.
std::array<cv::Point2f, 16> decodeStoredPoints(const std::array<uint8_t, 100>& bytes);

} // namespace p2test
