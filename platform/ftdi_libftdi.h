// The bridge port on libftdi1: lists the FTDI bridges on the USB and opens them for the
// camera links of the pointer programs.
#pragma once

#include "platform/ftdi_port.h"

#include <cstdint>
#include <vector>

namespace vx {

// Where the user area lies in a bridge EEPROM image: the free words after the string
// descriptors, up to the word before the checksum. Returns false when the image holds no
// usable area (blank or corrupt string pointers).
bool FtdiUserAreaSpan(const uint16_t* words, int wordCount, int* firstByte, int* byteCount);

// Lists the bridges libftdi1 recognises (FTDI's own vendor and product identifiers) and
// opens them by bus and address. A machine without a USB subsystem has no bridges; that
// is not an error.
class LibFtdiBus : public FtdiBus {
  public:
    int listDevices(std::vector<FtdiDeviceEntry>* entries) override;
    int open(uint32_t index, std::unique_ptr<FtdiHandle>* handle) override;

  private:
    struct Address {
        uint8_t bus = 0;
        uint8_t address = 0;
    };
    std::vector<Address> addresses_; // of the last listing, in list order
};

} // namespace vx
