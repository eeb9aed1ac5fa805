// The one object through which the second-generation pointer program talks to its camera
// units: opens up to two bridges, sends command packets, drains and reads the stream, reads
// the firmware version, keeps the first unit's calibration in its EEPROM user area, and
// programs the image sensor for every operating mode.
#pragma once

#include "platform/ftdi_port.h"
#include "pointer2/link/command_packet.h"
#include "pointer2/link/link_clock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vx::p2 {

class PointerConfig;

// USB identifiers of a camera unit's bridge.
constexpr uint16_t kUnitVendorId = 0x0403;
constexpr uint16_t kUnitProductId = 0x6014;

// Results of checkEepromChecksum.
constexpr int kEepromGood = 0;
constexpr int kEepromUnreadable = 11;
constexpr int kEepromRepaired = 13;

class DeviceLink {
  public:
    static constexpr uint32_t kBaudRate = 460800;
    static constexpr uint32_t kTransferSize = 65536;
    static constexpr uint8_t kLatencyMs = 2;
    static constexpr int kSendTries = 10;

    // `bus` is the bridge driver (libftdi1 for real units, a simulated unit in tests);
    // without one every operation fails. `clock` runs the waits (real sleeps by default).
    DeviceLink(PointerConfig& config, FtdiBus* bus, LinkClock* clock = nullptr);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Binds the bridge driver; false (after the driver notice) when there is none.
    bool loadLibrary();

    // Number of attached camera units. Bridges that report other identifiers are left out
    // before counting, so an unrelated adapter neither counts nor gets opened.
    int countDevices();
    // Location ids of the attached camera units (as countDevices counts them).
    int listDevices(std::vector<uint32_t>* locations, uint16_t* count);
    // Opens the first `count` (at most 2) camera units into slots 0.. and prepares them:
    // identity first, then reset, 460800 baud, receive purge, time-outs, transfer sizes,
    // latency timer and the EEPROM checksum. A bridge that turns out not to be a camera
    // unit is closed untouched and its slot stays empty.
    bool openDevices(int count);
    int closeDevice(int slot);
    void closeAll();
    // Reads the bridge's program data; true for a camera unit (vendor 403, product 6014).
    bool identifyDevice(int slot);
    // After openDevices: records every identified slot below `count` in the next unit record
    // of the configuration (link index, serial number, open flag); returns how many.
    int adoptIdentifiedUnits(int count);
    FtdiHandle* deviceHandle(int slot) const;
    uint16_t identifiedVendor() const { return vendorId_; }
    uint16_t identifiedProduct() const { return productId_; }
    const std::array<char, 16>& identifiedSerial() const { return serial_; }

    // Packets to the unit of record `unit` (its link index selects the slot).
    bool sendCommand(int unit, int command, int sub, int address, int value, int delayMs);
    void setStream(int unit, bool on, int delayMs);
    void setOutputFormat(int unit, int value, int delayMs);
    bool writeRegister(int unit, int address, int value);
    void drainInput(int unit, int delayMs, int maxReads);
    // The threshold map (160 x 120) as one write of 58,560 bytes.
    bool uploadThresholdMap(int unit, const uint8_t* map, int stride);
    int readBlock(FtdiHandle* handle, uint8_t* buffer, uint32_t size, uint32_t* got);
    int writeBlock(FtdiHandle* handle, const uint8_t* buffer, uint32_t size, uint32_t* written);

    // "major.minor" from the unit's two version bytes; empty when it does not answer.
    QString readFirmwareVersion(int unit);
    // Each version byte is written in lower-case hexadecimal and that text read as a
    // decimal number; a text with a letter in it is not a decimal number and reads as 0
    // (0x23 -> 23, 0x10 -> 10, 0x2A -> 0, 0xB0 -> 0).
    static int firmwareByteValue(uint8_t b);

    bool readUserArea();
    bool writeUserArea();
    bool writeUserAreaHeader();
    // Why the last user-area write was refused (empty after a success).
    const QString& userAreaError() const { return userAreaError_; }
    int checkEepromChecksum(FtdiHandle* handle);

    // Sensor programming (see mode sequences).
    void runModeSequence(int unit, int kind);
    void applyRegisterProfile(int unit, int profile);
    void setAutoCalGain(int step, bool send, int unit);
    void lowerAutoCalGain(int unit);
    void resetAutoCalGain(int unit);
    void addGainOffset(int change) { gainOffset_ += change; }
    void clearGainOffset() { gainOffset_ = 0; }
    int currentGain() const { return currentGain_; }
    void setCurrentGain(int code);
    int gainStepIndex() const { return gainStepIndex_; }
    int gainOffset() const { return gainOffset_; }

  private:
    FtdiHandle* unitHandle(int unit) const;
    void sleep(int ms);
    void notify(const QString& text, bool warning);
    bool usable(const char* entry, bool announce);
    bool writeUserAreaBytes(const uint8_t* bytes, uint32_t size);
    bool sendRegister(int unit, int reg, uint8_t value, int delayMs = 10);
    bool sendShadow(int unit, int reg, int delayMs = 10);
    void stopStream(int unit);
    void group100(int unit, int profile);
    void group172(int unit, int profile);
    void group99(int unit, int profile);
    void groupGain(int unit, int profile);
    void group62(int unit, int profile);
    void group70(int unit, int profile);
    void group166(int unit, int profile);

    PointerConfig& config_;
    FtdiBus* bus_ = nullptr;
    bool bound_ = false;
    std::unique_ptr<LinkClock> ownClock_;
    LinkClock* clock_;
    std::array<std::unique_ptr<FtdiHandle>, 4> slots_;
    uint16_t vendorId_ = 0;
    uint16_t productId_ = 0;
    std::array<char, 16> serial_{};
    QString userAreaError_;
    uint8_t currentGain_ = 15;
    int gainStepIndex_ = 0;
    int gainOffset_ = 0;
};

} // namespace vx::p2
