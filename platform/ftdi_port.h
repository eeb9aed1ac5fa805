// The port through which the pointer programs reach the USB-serial bridge of their camera
// units: a bus that lists and opens bridges, and a handle per open bridge. The libftdi1
// implementation drives real units; tests plug a simulated unit in behind the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

// Status codes keep the bridge driver's numbering, since callers pass them on unchanged.
namespace ft {
constexpr int OK = 0;
constexpr int INVALID_HANDLE = 1;
constexpr int DEVICE_NOT_FOUND = 2;
constexpr int DEVICE_NOT_OPENED = 3;
constexpr int IO_ERROR = 4;
constexpr int INVALID_PARAMETER = 6;
constexpr int INVALID_BAUD_RATE = 7;
constexpr int FAILED_TO_WRITE_DEVICE = 10;
constexpr int EEPROM_READ_FAILED = 11;
constexpr int EEPROM_WRITE_FAILED = 12;
constexpr int EEPROM_NOT_PRESENT = 14;
constexpr int NOT_SUPPORTED = 17;
constexpr int OTHER_ERROR = 18;

constexpr uint32_t PURGE_RX = 1;
constexpr uint32_t PURGE_TX = 2;

constexpr uint16_t FLOW_NONE = 0x0000;
constexpr uint16_t FLOW_RTS_CTS = 0x0100;
constexpr uint16_t FLOW_DTR_DSR = 0x0200;
constexpr uint16_t FLOW_XON_XOFF = 0x0400;

// The bridge EEPROM holds 128 16-bit words; the last one is the checksum of the others.
constexpr int EEPROM_WORDS = 128;
} // namespace ft

// One bridge as the bus lists it. `idsKnown` is false when the listing could not read the
// USB identifiers; such a bridge has to be opened and asked before it can be told apart.
struct FtdiDeviceEntry {
    bool idsKnown = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint32_t locationId = 0;
};

// What the bridge reports about itself once open (vendor, product, serial number).
struct FtdiProgramData {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serialNumber;
};

// One open bridge. Every operation returns a status code (ft::OK on success).
class FtdiHandle {
  public:
    virtual ~FtdiHandle() = default;

    virtual int resetDevice() = 0;
    virtual int setBaudRate(uint32_t baud) = 0;
    virtual int purge(uint32_t mask) = 0;
    virtual int setTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
    virtual int setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) = 0;
    virtual int setLatencyTimer(uint8_t ms) = 0;
    virtual int getLatencyTimer(uint8_t* ms) = 0;
    virtual int setFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) = 0;
    virtual int getQueueStatus(uint32_t* rxBytes) = 0;

    // Writes up to `size` bytes; `written` tells how many left.
    virtual int write(const uint8_t* data, uint32_t size, uint32_t* written) = 0;
    // Reads what arrives within the read time-out, at most `size` bytes (possibly none).
    virtual int read(uint8_t* data, uint32_t size, uint32_t* got) = 0;

    virtual int readProgramData(FtdiProgramData* out) = 0;
    virtual int userAreaSize(uint32_t* size) = 0;
    virtual int readUserArea(uint8_t* data, uint32_t size, uint32_t* got) = 0;
    // Writes the first `size` bytes of the user area and keeps the EEPROM checksum valid.
    virtual int writeUserArea(const uint8_t* data, uint32_t size) = 0;
    virtual int readEepromWord(uint32_t wordOffset, uint16_t* value) = 0;
    virtual int writeEepromWord(uint32_t wordOffset, uint16_t value) = 0;
};

// The driver: lists the attached bridges and opens one by its position in the list.
class FtdiBus {
  public:
    virtual ~FtdiBus() = default;
    virtual int listDevices(std::vector<FtdiDeviceEntry>* entries) = 0;
    virtual int open(uint32_t index, std::unique_ptr<FtdiHandle>* handle) = 0;
};

// The bridge's EEPROM checksum over words [0, count): starts at 0xAAAA; each word is
// XOR-ed in and the sum rotated left by one bit.
inline uint16_t FtdiEepromChecksum(const uint16_t* words, int count) {
    uint16_t sum = 0xAAAA;
    for (int i = 0; i < count; ++i) {
        sum = static_cast<uint16_t>(sum ^ words[i]);
        sum = static_cast<uint16_t>((sum << 1) | (sum >> 15));
    }
    return sum;
}

} // namespace vx
