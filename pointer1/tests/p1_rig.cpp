/*
 * Surrounds a real tracking engine with a recording dialog, a table of visible windows and
 * simulated units. The constructor attaches the units to the bus and fills in the monitors, open()
 * then lets the engine find them, and a test either lets the units send or pushes bytes through
 * track(). The packet builders at the end make such bytes. The host's records are locked, since a
 * test may read them while the engine reports from another thread.
 */
#include "pointer1/tests/p1_rig.h"

#include "platform/msgbox.h"

namespace p1test {

void RecordingHost::postToDialog(vx::msg::UINT message) {
    std::lock_guard lock(mu_);
    posted_.push_back(message);
}
void RecordingHost::saveSettings() {
    std::lock_guard lock(mu_);
    ++saves_;
}
void RecordingHost::calibrationWindow(CalibrationWindowStep step, int, int targetIndex) {
    std::lock_guard lock(mu_);
    // Other steps leave no record, so redrawnTargets() holds redraws alone.
    if (step == CalibrationWindowStep::Redraw) redrawn_.push_back(targetIndex);
}
void RecordingHost::pictureReady(const ImageAssembler&) {
    std::lock_guard lock(mu_);
    ++pictures_;
}
std::vector<vx::msg::UINT> RecordingHost::posted() const {
    std::lock_guard lock(mu_);
    return posted_;
}
int RecordingHost::saves() const {
    std::lock_guard lock(mu_);
    return saves_;
}
int RecordingHost::pictures() const {
    std::lock_guard lock(mu_);
    return pictures_;
}
std::vector<int> RecordingHost::redrawnTargets() const {
    std::lock_guard lock(mu_);
    return redrawn_;
}

vx::msg::HWND FakeWindows::findVisible(const char* className) {
    const auto it = shown.find(className);
    return it == shown.end() ? 0 : it->second;
}

Rig::Rig(const Edition& edition, int cameras, uint8_t minor, std::vector<MonitorInfo> monitors)
    : pens(sink, edition.penCount, 1280, 800), engine(edition, &bus, host, windows, pens, &clock) {
    for (int i = 0; i < cameras; ++i) {
        // Held by pointer, so the address given to the bus stays valid when the vector grows.
        units.push_back(std::make_unique<simunit::SimUnit1>());
        units.back()->setFirmwareMinor(minor);
        bus.attach(units.back().get());
    }
    host.monitorList =
        monitors.empty() ? std::vector<MonitorInfo>{{{0, 0, 1280, 800}, true, "ONE"}} : monitors;
    windows.shown[vx::msg::CLASS_CANVAS] = kCanvasWindow;
}

Rig::~Rig() = default;

bool Rig::open() {
    return engine.OpenCameras() && engine.ReadFirmwareVersions();
}

void Rig::identityCalibration() {
    // Model 0 selects the lens model, the one given identity parameters below.
    engine.settings().model = 0;
    engine.settings().ceiling = true;
    engine.settings().rear = false;
    for (int i = 0; i < 2; ++i)
        engine.lensModel(i).model().setParams(vx::p2::LensModel::identityStart());
}

void Rig::track(int camera, const std::vector<uint8_t>& bytes) {
    // at() throws for a camera the link does not list.
    CameraInfo info = engine.link().GetCameras().at(static_cast<size_t>(camera));
    for (uint8_t b : bytes) {
        info.lastByte = b;
        info.bytesRead = 1;
        engine.OnMultiSpotByte(info, camera);
    }
}

// Two 12-bit values share three bytes: x 0x123 and y 0x456 become 0x12, 0x34, 0x56.
std::vector<uint8_t> spotPacket(int x, int y, uint8_t type) {
    return {'$',
            type,
            0,
            static_cast<uint8_t>(x >> 4),
            static_cast<uint8_t>((x & 0xF) << 4 | (y >> 8 & 0xF)),
            static_cast<uint8_t>(y & 0xFF),
            '&'};
}

// Each sum goes out as three bytes, high byte first, so bits above the low 24 are dropped; 64000
// becomes 0x00, 0xFA, 0x00.
std::vector<uint8_t> multiSpot(uint8_t type, uint32_t xSum, uint32_t ySum, uint32_t weight) {
    std::vector<uint8_t> out{'$', type};
    for (uint32_t v : {xSum, ySum, weight})
        for (int s : {16, 8, 0})
            out.push_back(static_cast<uint8_t>(v >> s));
    out.push_back('&');
    return out;
}

std::vector<uint8_t> frame(const std::vector<IntPoint>& spots) {
    if (spots.empty()) return multiSpot('6', 0, 0, 0);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < spots.size(); ++i) {
        // The sums are the point times its weight: x 640 gives 64000, which divided by 100 is 640
        // again.
        const auto p = multiSpot(static_cast<uint8_t>('7' + i), static_cast<uint32_t>(spots[i].x * 100),
                                 static_cast<uint32_t>(spots[i].y * 100), 100);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

} // namespace p1test
