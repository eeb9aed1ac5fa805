// A simulated first-generation camera unit behind the bridge port: it decodes the command packets
// it receives, keeps its register banks and answers register reads with seven-byte replies, and,
// while it streams, sends its scripted pen spots as single-spot packets (firmware before 1.23) or
// multi-spot packets (1.23 and later), or camera pictures as image packets.
#pragma once

#include "platform/ftdi_port.h"
#include "pointer2/simunit/sim_camera.h"
#include "pointer2/simunit/sim_scene.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace simunit {

// A spot as the sensor sees it: camera pixels and brightness weight.
struct CameraSpot {
    double x = 0, y = 0;
    uint32_t weight = 200;
};
// The spots of frame `frame` (called on the thread that reads the unit).
using CameraSpotScript = std::function<std::vector<CameraSpot>(int64_t frame)>;

// The spots a camera of this pose sees for the pens of a screen script.
CameraSpotScript spotsSeenBy(const SimCamera& camera, PenScript pens);

// One packet as the first-generation unit decoded it.
struct Packet1 {
    uint8_t command = 0, sub = 0, address = 0, value = 0;
};

struct Faults1 {
    bool unplugged = false;
    bool silent = false;         // answers no register read
    bool minorSilent = false;    // answers register 0 but not register 1
    bool spotsOnlyType2 = false; // older firmware sends type '2' spot packets
};

class SimUnit1 {
  public:
    SimUnit1();

    Faults1 faults;
    // The firmware the unit reports: minor byte as the version's hexadecimal digits (0x23: 1.23).
    void setFirmwareMinor(uint8_t minor);
    void setSpots(CameraSpotScript script);
    // Real milliseconds between frames (0: a new frame whenever the last one was read).
    void setFramePeriodMs(int ms);
    void queueOutput(const std::vector<uint8_t>& bytes);
    void setRegister(int bank, int address, uint8_t value);

    std::vector<Packet1> packets() const;
    void clearLog();
    uint8_t reg(int bank, int address) const;
    bool streaming() const;
    bool imageStreaming() const;
    int imageSizeCode() const;
    int64_t framesSent() const;
    uint32_t baudRate() const;
    uint32_t readTimeoutMs() const;
    int opens() const;
    int resets() const;

    // Port side.
    int write(const uint8_t* data, uint32_t size, uint32_t* written);
    int read(uint8_t* data, uint32_t size, uint32_t* got);
    void noteOpen();
    void noteReset();
    void notePurge(uint32_t mask);
    void noteBaud(uint32_t baud);
    void noteTimeouts(uint32_t readMs, uint32_t writeMs);

  private:
    void takeByte(uint8_t b);
    void execute(const Packet1& p);
    bool frameDue();
    void produceFrame();
    void produceImage();

    mutable std::mutex mu_;
    std::array<std::array<uint8_t, 256>, 5> banks_{};
    bool streaming_ = false, imageStream_ = false;
    int imageSize_ = 0;
    std::deque<uint8_t> output_;
    uint8_t partial_[6] = {};
    int partialCount_ = 0;
    std::vector<Packet1> log_;
    CameraSpotScript spots_;
    int framePeriodMs_ = 0;
    std::chrono::steady_clock::time_point nextFrame_{};
    int64_t frames_ = 0;
    uint32_t baud_ = 9600, readTimeout_ = 0;
    int opens_ = 0, resets_ = 0;
};

// A bus of simulated first-generation units, listed in the order attached.
class SimBus1 : public vx::FtdiBus {
  public:
    void attach(SimUnit1* unit) { units_.push_back(unit); }
    int listDevices(std::vector<vx::FtdiDeviceEntry>* entries) override;
    int open(uint32_t index, std::unique_ptr<vx::FtdiHandle>* handle) override;

  private:
    std::vector<SimUnit1*> units_;
};

} // namespace simunit
