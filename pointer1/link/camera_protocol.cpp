/*
 * Translates command kinds into camera packets and decodes what a camera answers. The packet
 * lookup and the image size lookup work on the same kind numbers, so an image kind has to be known
 * to both. The start sequence is constant data shared by its callers, while the reply parser
 * carries its state from one byte to the next.
 */
#include "pointer1/link/camera_protocol.h"

#include <cctype>
#include <cstdio>

namespace vx::p1 {

std::optional<CommandPacket> packetOfKind(int k) {
    switch (k) {
    case kind::ImageStreamOn:
        return CommandPacket{cmd::ImageStream, 0, 0, 1};
    case kind::ImageStreamOff:
        return CommandPacket{cmd::ImageStream, 0, 0, 0};
    case kind::StreamingOn:
        return CommandPacket{cmd::Stream, 0, 0, 1};
    case kind::StreamingOff:
        return CommandPacket{cmd::Stream, 0, 0, 0};
    case kind::ImageNone:
        return CommandPacket{cmd::ImageSize, 0, 0, 0};
    case kind::Image640:
        return CommandPacket{cmd::ImageSize, 0, 0, 1};
    case kind::Image320:
        return CommandPacket{cmd::ImageSize, 0, 0, 3};
    case kind::Image160:
        return CommandPacket{cmd::ImageSize, 0, 0, 5};
    default:
        return std::nullopt;
    }
}

// The outputs are written only when the result is true; for any other kind the caller's values
// stay as they were.
bool imageSizeOfKind(int k, int* width, int* height) {
    switch (k) {
    case kind::ImageNone:
        *width = 0, *height = 0;
        return true;
    case kind::Image640:
        *width = 640, *height = 480;
        return true;
    case kind::Image320:
        *width = 320, *height = 240;
        return true;
    case kind::Image160:
        *width = 160, *height = 120;
        return true;
    default:
        return false;
    }
}

// Built on the first call, then shared: two setup packets and ten register writes, twelve in all.
const std::vector<CommandPacket>& sensorStartSequence() {
    static const std::vector<CommandPacket> seq = [] {
        std::vector<CommandPacket> s{{cmd::Stream, 0, 0, 1}, {cmd::SensorMode, 0, 0, 128}};
        // Each pair is address, then value: {166, 36} becomes a SensorReg packet with address 166
        // and value 36.
        const uint8_t regs[][2] = {{166, 36}, {155, 0}, {156, 255}, {19, 136}, {1, 4},
                                   {3, 4},    {2, 4},   {16, 80},   {8, 0},    {0, 20}};
        for (const auto& r : regs)
            s.push_back({cmd::SensorReg, 0, r[0], r[1]});
        return s;
    }();
    return seq;
}

// index_ counts the reply bytes accepted so far, 0 to 6. A register may hold 0, so test the result
// against -1.
int RegisterReplyParser::feed(uint8_t b) {
    switch (index_) {
    case 0:
        if (b == vx::p2::kPacketHead) index_ = 1;
        return -1;
    case 1:
        index_ = b == '2' ? 2 : 0;
        return -1;
    // The value waits in value_ for one more call, because only the next byte ends the reply.
    case 5:
        value_ = b;
        index_ = 6;
        return -1;
    case 6:
        // The seventh byte completes the reply, whatever it holds.
        index_ = 0;
        return value_;
    default:
        ++index_;
        return -1;
    }
}

std::string firmwareVersionText(bool majorAnswered, std::optional<uint8_t> minor, bool* minorValid) {
    if (!majorAnswered) return {};
    std::string text = "1.";
    // Without a minor the text stays "1." and minorValid is not written.
    if (!minor) return text;
    int value = *minor;
    if (value < 16 || value == 255) {
        value = 0;
        *minorValid = false;
    } else {
        *minorValid = true;
    }
    char buf[8];
    // The minor's hex digits are read as the version: 35 (0x23) gives "1.23". 26 (0x1a) gives
    // "1.1a", which firmwareTextInvalid rejects for its letter.
    std::snprintf(buf, sizeof buf, "%x", value);
    return text + buf;
}

bool firmwareTextInvalid(const std::string& text) {
    if (text.empty() || text == "0.") return true;
    for (unsigned char c : text)
        if (std::isalpha(c)) return true;
    return false;
}

} // namespace vx::p1
