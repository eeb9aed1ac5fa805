// The first-generation camera unit's side of the command packet: the command kinds, the sensor
// start sequence, the register protocol with its seven-byte reply, and the firmware version rule.
#pragma once

#include "pointer2/link/command_packet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::p1 {

using vx::p2::CommandPacket;

namespace cmd {
constexpr uint8_t Stream = 1;      // value 1 on, 0 off
constexpr uint8_t SensorMode = 2;  // value 128 before the sensor registers
constexpr uint8_t SensorReg = 3;   // address = sensor register, value = byte
constexpr uint8_t ImageSize = 6;   // 0 spots only, 1 640 x 480, 3 320 x 240, 5 160 x 120
constexpr uint8_t ImageStream = 7; // value 1 on, 0 off
constexpr uint8_t RegWrite = 11;   // sub = bank
constexpr uint8_t RegRead = 12;    // sub = bank; answered by a register reply
} // namespace cmd

// The kinds of CDeviceLink::SendCommand.
namespace kind {
constexpr int ImageStreamOn = 2;
constexpr int ImageStreamOff = 3;
constexpr int StreamingOn = 4;
constexpr int StreamingOff = 5;
constexpr int ImageNone = 6;
constexpr int Image640 = 7;
constexpr int Image320 = 8;
constexpr int Image160 = 9;
} // namespace kind

// The packet of a command kind; none for an unknown kind.
std::optional<CommandPacket> packetOfKind(int kind);
// The image size an image-size kind sets (width, height; 0 x 0 for "no image"); false for others.
bool imageSizeOfKind(int kind, int* width, int* height);

// Streaming on, the sensor mode and the sensor registers that every tracking or calibration start
// sends to a camera (the image-size packet that follows is not part of it).
const std::vector<CommandPacket>& sensorStartSequence();

inline CommandPacket registerWritePacket(int bank, int address, int value) {
    return {cmd::RegWrite, static_cast<uint8_t>(bank), static_cast<uint8_t>(address),
            static_cast<uint8_t>(value)};
}
inline CommandPacket registerReadPacket(int bank, int address) {
    return {cmd::RegRead, static_cast<uint8_t>(bank), static_cast<uint8_t>(address), 0};
}

// The camera's seven-byte register reply: '$', '2', three bytes, the value, '&'. One byte a call;
// a reply whose second byte is not '2' is dropped and the parser waits for the next '$'.
class RegisterReplyParser {
  public:
    // The register value once the seventh byte arrived, else -1.
    int feed(uint8_t b);
    void reset() { index_ = 0; }

  private:
    int index_ = 0;
    int value_ = 0;
};

// The version text of a camera from its answers: major answered (the major is always written as
// 1) and the minor byte, none when the minor did not answer. An unusable minor (below 16, or 255)
// reads as 0 and clears `minorValid`.
std::string firmwareVersionText(bool majorAnswered, std::optional<uint8_t> minor, bool* minorValid);
// Whether a version text marks its camera invalid: empty, "0." or holding a letter.
bool firmwareTextInvalid(const std::string& text);
// Throughout the programs, a camera of this version or later is new.
constexpr double kNewFirmware = 1.23;
inline bool isNewFirmware(double version) {
    return version >= kNewFirmware;
}

} // namespace vx::p1
