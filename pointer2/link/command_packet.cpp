/*
 * Builds the bytes of command packets from plain integers or a threshold map, filling one exactly
 * sized buffer front to back so that a caller can send it in a single write.
 */
#include "pointer2/link/command_packet.h"

#include <algorithm>

namespace vx::p2 {

uint8_t packetByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

std::vector<uint8_t> encodeThresholdMapUpload(const uint8_t* map, int stride) {
    std::vector<uint8_t> out(kThresholdUploadSize);
    uint8_t* p = out.data();
    for (int block = 0; block < kThresholdMapWidth / 2; ++block) {
        CommandPacket{cmd::ThresholdBlock, 0, 0, static_cast<uint8_t>(block)}.encodeTo(p);
        p += kPacketSize;
        for (int row = 0; row <= kThresholdMapHeight; ++row) {
            const uint8_t* line = map + static_cast<size_t>(std::min(row, kThresholdMapHeight - 1)) * stride;
            CommandPacket{cmd::ThresholdRow, static_cast<uint8_t>(row), line[2 * block + 1], line[2 * block]}
                .encodeTo(p);
            p += kPacketSize;
        }
    }
    return out;
}

} // namespace vx::p2
