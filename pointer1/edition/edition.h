// What tells the two first-generation pointer programs apart: the plain first generation and the
// vision edition run the same library, configured by one of these two objects.
#pragma once

#include "platform/winmsg/messages.h"

namespace vx::p1 {

// How the cameras get their monitors.
enum class MonitorPolicy {
    ShareOrSplit,  // at least one record per camera; one monitor and two cameras: left and right halves
    OnePerMonitor, // exactly one record per monitor, never split
};

// How the desktop targets of a calibration keep their distance from the monitor's edges.
enum class TargetMargins {
    ScaledBySize,  // margins in proportion to the monitor's width and height
    FixedOrCorner, // 100 pixels for 3 x 3; proportional to the right and bottom coordinates for 4 x 4
};

struct Edition {
    const char* name;            // program name, also its window title
    int penCount;                // pen state machines: pen 0 is the mouse, the others pen messages
    int slotsDriven;             // pen slots per camera that drive a pen
    MonitorPolicy monitors;      // how monitors are handed to cameras
    TargetMargins margins;       // desktop target grid margins
    bool settingsInCamera;       // settings and calibration points are written to the camera
    int register3Limit;          // a read-back value of register 3 above this becomes 0
    bool readsAllSettingRegs;    // registers 6 and 7 are read back too (else the lens model is taken)
    bool alwaysLensModel;        // a recomputed calibration always uses the 16-point lens model
    msg::UINT recalibrateMsg;    // asks the main dialog to calibrate the next camera
    int updaterDigit;            // the digit the updater is started with
    bool visionShell;            // the vision edition's settings sections, texts, menu and windows
    int fileVersion[4];          // the program's own version (major, minor, build, revision)
    const char* fileVersionText; // the version as the program's version record spells it

    static const Edition& lucetra();
    static const Edition& orbelle();
};

} // namespace vx::p1
