// A simulated second-generation camera unit behind the bridge port: it decodes the command
// packets it receives by itself, keeps a register file, an EEPROM image with its user area
// and checksum, the threshold map built from upload packets, answers the firmware query,
// logs every packet with the virtual time at which it arrived, and, while it streams, sends
// the frames of its scene in the output format it was set to.
#pragma once

#include "platform/ftdi_port.h"
#include "pointer2/simunit/sim_scene.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace simunit {

// Virtual milliseconds; the link's waits advance it in tests.
class SimClock {
  public:
    int64_t nowMs() const { return now_; }
    void advance(int64_t ms) { now_ += ms; }

  private:
    int64_t now_ = 0;
};

// One packet as the unit decoded it.
struct Packet {
    int64_t timeMs = 0;
    uint8_t command = 0, sub = 0, address = 0, value = 0;
};

// Faults the unit can be told to show.
struct Faults {
    int failWrites = 0; // this many of the next writes fail (nothing arrives)
    bool noFirmwareReply = false;
    uint16_t productId = 0x6014; // what the bridge reports as its product
    int failUserAreaReads = 0;   // this many of the next user-area reads fail
    // Stream faults.
    bool unplugged = false; // every read and write fails, the bus lists no unit
    int garbageBytes = 0;   // random bytes before every garbageEvery-th frame
    int garbageEvery = 1;
    int shortFrameEvery = 0;     // every n-th image frame loses its last 100 bytes
    int dropEndOfFrameEvery = 0; // every n-th run-record frame has no end-of-frame record
    int readChunkMax = 0;        // reads return 1..n bytes at random (0: all that was asked)
};

class SimUnit {
  public:
    static constexpr int kMapWidth = 160, kMapHeight = 121;
    static constexpr int kUserAreaWord = 40; // the user area's first EEPROM word
    static constexpr int kUserAreaBytes = 100;

    explicit SimUnit(SimClock* clock, std::string serial = "VXS00001");

    Faults faults;
    void setFirmware(uint8_t major, uint8_t minor);
    // Register writes of `reg` are refused this many times (the bridge reports a failure).
    void rejectRegisterWrites(int reg, int times);
    // Breaks the EEPROM checksum word, as a unit with a damaged EEPROM has it.
    void corruptChecksum();
    // Bytes the unit has sent but nobody read yet.
    void queueOutput(const std::vector<uint8_t>& bytes);
    void setUserArea(const std::array<uint8_t, kUserAreaBytes>& bytes);
    // The scene the unit streams while its stream is on (none: it streams nothing).
    void attachScene(SimScene* scene);
    // Changes the faults while the unit may be read from another thread.
    void changeFaults(const std::function<void(Faults&)>& change);
    bool isUnplugged() const;
    // Real milliseconds between frames (0: a new frame whenever the last one was read).
    void setFramePeriodMs(int ms);
    int64_t framesSent() const;
    // When the last frame was made (for latency measurements).
    std::chrono::steady_clock::time_point lastFrameAt() const;

    // What arrived.
    std::vector<Packet> packets() const;
    void clearLog();
    uint64_t packetCount() const;
    int framingErrors() const;
    uint8_t reg(int address) const;
    bool streaming() const;
    int outputFormat() const;
    int streamOffAcks() const;
    uint8_t thresholdAt(int row, int col) const;
    std::array<uint8_t, kUserAreaBytes> userArea() const;
    uint16_t eepromWord(int i) const;
    bool checksumValid() const;
    int eepromWordWrites() const;
    int userAreaWrites() const;
    int pendingOutput() const;

    // How the link set the bridge up.
    uint32_t baudRate() const;
    uint8_t latencyMs() const;
    uint32_t readTimeoutMs() const;
    uint32_t writeTimeoutMs() const;
    uint32_t transferSize() const;
    int resets() const;
    int rxPurges() const;
    int opens() const;
    int writeCalls() const;

    // Port side, called through the handle the bus hands out.
    int write(const uint8_t* data, uint32_t size, uint32_t* written);
    int read(uint8_t* data, uint32_t size, uint32_t* got);
    int programData(vx::FtdiProgramData* out);
    int readUserArea(uint8_t* data, uint32_t size, uint32_t* got);
    int writeUserArea(const uint8_t* data, uint32_t size);
    int readWord(uint32_t i, uint16_t* v);
    int writeWord(uint32_t i, uint16_t v);
    void noteReset();
    void notePurge(uint32_t mask);
    void noteBaud(uint32_t baud);
    void noteTimeouts(uint32_t readMs, uint32_t writeMs);
    void noteTransfer(uint32_t in);
    void noteLatency(uint8_t ms);
    void noteOpen();

  private:
    uint16_t computeChecksum() const;
    void takeByte(uint8_t b);
    void execute(const Packet& p);
    void produceFrame();

    mutable std::mutex mu_;
    SimClock* clock_;
    std::string serial_;
    uint8_t fwMajor_ = 0x02, fwMinor_ = 0x05;
    int rejectReg_ = -1, rejectTimes_ = 0;

    std::array<uint8_t, 256> regs_{};
    bool streaming_ = false;
    int outputFormat_ = -1;
    int streamOffAcks_ = 0;
    int block_ = -1;
    std::array<uint8_t, kMapWidth * kMapHeight> map_{};
    std::deque<uint8_t> output_;

    uint8_t partial_[6] = {};
    int partialCount_ = 0;
    std::vector<Packet> log_;
    uint64_t packetCount_ = 0;
    int framingErrors_ = 0;

    std::array<uint16_t, 128> eeprom_{};
    int wordWrites_ = 0, uaWrites_ = 0;

    SimScene* scene_ = nullptr;
    int framePeriodMs_ = 0;
    int64_t frames_ = 0;
    std::chrono::steady_clock::time_point lastFrameAt_{};
    int64_t nextFrameDueUs_ = 0;
    cv::Mat frame_;
    std::vector<uint8_t> encoded_;
    uint32_t rng_ = 12345;

    uint32_t baud_ = 9600, readTimeout_ = 0, writeTimeout_ = 0, transfer_ = 4096;
    uint8_t latency_ = 16;
    int resets_ = 0, purges_ = 0, opens_ = 0, writeCalls_ = 0;
};

// A bus of simulated bridges: units and foreign adapters, listed in the order attached.
class SimBus : public vx::FtdiBus {
  public:
    // A camera unit; it reports faults.productId as its product.
    void attach(SimUnit* unit);
    // Another kind of adapter (e.g. a serial cable, product 6001); counts its opens.
    void attachForeign(uint16_t productId);
    // When false the listing carries no identifiers (the bridges must be asked once open).
    void setReportIds(bool on) { reportIds_ = on; }
    int foreignOpens() const { return foreignOpens_; }
    int foreignWrites() const { return foreignWrites_; }

    int listDevices(std::vector<vx::FtdiDeviceEntry>* entries) override;
    int open(uint32_t index, std::unique_ptr<vx::FtdiHandle>* handle) override;

  private:
    struct Slot {
        SimUnit* unit = nullptr;
        uint16_t productId = 0;
    };
    std::vector<Slot> slots_;
    bool reportIds_ = true;
    int foreignOpens_ = 0;
    int foreignWrites_ = 0;
};

} // namespace simunit
