// What the tracking engine needs of the program around it: the main dialog's settings, its message
// queue, the desktop's monitors and windows, and the calibration and camera view windows.
#pragma once

#include "platform/winmsg/messages.h"
#include "pointer1/engine/image_packets.h"
#include "pointer1/engine/monitor_list.h"

#include <array>
#include <vector>

namespace vx::p1 {

// The main dialog's values the engine reads and, for a calibration, writes.
struct DialogSettings {
    int model = 1;         // 0 the 16-point lens model, 1 the 9-point projective mapping
    bool ceiling = false;  // ceiling mount
    bool rear = false;     // rear projection
    int scribora = 0;      // older firmware: 0 plain pen, 1 smoothed pen
    int runState = 0;      // 1000 while tracking, 1005 after a device removal
    double firmware = 0.0; // camera 0's firmware version
    std::array<int, 3> spare{};
    bool save = false;        // a calibration exists
    bool calibrating = false; // between the cameras of a calibration
};

namespace runstate {
constexpr int Tracking = 1000;
constexpr int WizardAtStartUp = 1003;
constexpr int DeviceRemoved = 1005;
} // namespace runstate

enum class CalibrationWindowStep { Show, Redraw, Hide };

class EngineHost {
  public:
    virtual ~EngineHost() = default;
    // The monitors in the desktop's order (the primary one flagged).
    virtual std::vector<MonitorInfo> monitors() = 0;
    // Queues a message for the main dialog's window thread (callable from any thread).
    virtual void postToDialog(msg::UINT message) = 0;
    // Writes the settings file (called on a reader thread at the end of a camera's calibration).
    virtual void saveSettings() = 0;
    // The calibration window: shown for a camera, redrawn at a target, hidden.
    virtual void calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) = 0;
    // The camera view has a complete picture (called on the reader thread).
    virtual void pictureReady(const ImageAssembler& picture) = 0;
};

// Finds shown windows of a class among the user's programs.
class WindowLookup {
  public:
    virtual ~WindowLookup() = default;
    // The newest shown window of the class; 0 when none is shown.
    virtual msg::HWND findVisible(const char* className) = 0;
};

} // namespace vx::p1
