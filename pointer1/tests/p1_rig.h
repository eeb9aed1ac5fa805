// A first-generation program without windows for tests and benchmarks: simulated units on a
// simulated bus, a recording input sink, a host that records what the engine asks of the dialog.
#pragma once

#include "platform/inject/recording_sink.h"
#include "pointer1/engine/tracking_engine.h"
#include "pointer2/simunit/sim_unit1.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace p1test {

using namespace vx::p1;

class RecordingHost : public EngineHost {
  public:
    std::vector<MonitorInfo> monitorList;
    std::vector<MonitorInfo> monitors() override { return monitorList; }
    void postToDialog(vx::msg::UINT message) override;
    void saveSettings() override;
    void calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) override;
    void pictureReady(const ImageAssembler& picture) override;

    std::vector<vx::msg::UINT> posted() const;
    int saves() const;
    int pictures() const;
    std::vector<int> redrawnTargets() const;

  private:
    mutable std::mutex mu_;
    std::vector<vx::msg::UINT> posted_;
    std::vector<int> redrawn_;
    int saves_ = 0, pictures_ = 0;
};

class FakeWindows : public WindowLookup {
  public:
    std::map<std::string, vx::msg::HWND> shown;
    vx::msg::HWND findVisible(const char* className) override;
};

// Register pauses pass in virtual time.
class VirtualClock : public vx::p2::LinkClock {
  public:
    void sleepMs(int ms) override { total += ms; }
    int total = 0;
};

constexpr vx::msg::HWND kCanvasWindow = 0x1234;

struct Rig {
    // `cameras` simulated units with the given firmware minor byte; one 1280 x 800 monitor unless
    // `monitors` says otherwise.
    Rig(const Edition& edition, int cameras, uint8_t minor = 0x23, std::vector<MonitorInfo> monitors = {});
    ~Rig();

    // Opens the cameras and reads their versions; false when either fails.
    bool open();
    // Every camera maps its points unchanged (an identity lens model, no mounting turn).
    void identityCalibration();
    // Feeds bytes to the tracking callback of camera `camera`.
    void track(int camera, const std::vector<uint8_t>& bytes);
    // The pen messages and mouse inputs recorded so far.
    std::vector<vx::inject::InputRecord> records() const { return sink.records(); }

    std::vector<std::unique_ptr<simunit::SimUnit1>> units;
    simunit::SimBus1 bus;
    vx::inject::RecordingSink sink;
    CPenOutput pens;
    RecordingHost host;
    FakeWindows windows;
    VirtualClock clock;
    CTrackingEngine engine;
};

// Packet bytes as a camera sends them.
std::vector<uint8_t> spotPacket(int x, int y, uint8_t type = '1');
std::vector<uint8_t> multiSpot(uint8_t type, uint32_t xSum, uint32_t ySum, uint32_t weight);
// A frame of spots at camera points (weight 100 each): '7', '8', ... or '6' when empty.
std::vector<uint8_t> frame(const std::vector<IntPoint>& spots);

} // namespace p1test
