// Raw deflate streams (as ZIP entries hold them) made on several threads: each input is cut
// into pieces deflated side by side, each piece primed with the input before it, and the pieces
// joined into one stream.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace vx {

struct TDeflated {
    QByteArray Data;   // the raw deflate stream
    uint32_t Crc = 0;  // CRC-32 of the input
    uint64_t Size = 0; // bytes of the input
};

// Deflates every input at Level (zlib's 0..9) on up to Threads threads (0: the machine's cores).
// The result of each input is a complete stream that any inflater reads back to the input.
std::vector<TDeflated> DeflateAll(const std::vector<QByteArray>& Inputs, int Level, int Threads = 0);

} // namespace vx
