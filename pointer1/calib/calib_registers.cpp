/*
 * Converts calibration points to camera register writes and back, in one of two layouts chosen by
 * newFirmware. Nothing is sent from here: the writer returns a list, and the reader fetches each
 * byte through the caller's function. Both sides must walk the same addresses in the same order,
 * so a change to one needs the same change in the other.
 */
#include "pointer1/calib/calib_registers.h"

#include "platform/numeric.h"

#include <bit>
#include <cstdint>

namespace vx::p1 {

namespace {

// The two starts lie 32 apart, which is room for the x and y of sixteen points: high bytes fill 13
// to 44, low bytes 45 to 76.
constexpr int kHighStart = 13;
constexpr int kLowStart = 45;

void oldStart(int model, int* bank, int* address) {
    *bank = model == 0 ? 2 : 4;
    *address = model == 0 ? 158 : 117;
}

void advance(int* bank, int* address) {
    // From bank 2 address 158, 98 bytes fit before the next goes to bank 3 address 0.
    if (++*address > 255) {
        *address = 0;
        ++*bank;
    }
}

} // namespace

std::vector<RegisterWrite> calibrationRegisterWrites(const std::vector<IntPoint>& points, bool newFirmware,
                                                     int model) {
    std::vector<RegisterWrite> out;
    if (newFirmware) {
        int a = kHighStart, b = kLowStart;
        for (const IntPoint& p : points) {
            for (int v : {p.x, p.y}) {
                const auto u = static_cast<uint16_t>(v);
                out.push_back({0, a++, u >> 8});
                out.push_back({0, b++, u & 0xFF});
            }
        }
        return out;
    }
    int bank = 0, address = 0;
    oldStart(model, &bank, &address);
    for (const IntPoint& p : points) {
        // The point (320, 240) becomes 32000240. y must stay from 0 to 99999, or it would spill
        // into x.
        const double d = static_cast<double>(p.x) * 100000.0 + p.y;
        const auto bits = std::bit_cast<uint64_t>(d);
        for (int k = 7; k >= 0; --k) {
            out.push_back({bank, address, static_cast<int>((bits >> (8 * k)) & 0xFF)});
            advance(&bank, &address);
        }
    }
    return out;
}

std::vector<IntPoint> readCalibrationRegisters(int count, bool newFirmware, int model,
                                               const std::function<int(int bank, int address)>& read) {
    std::vector<IntPoint> out;
    if (newFirmware) {
        int a = kHighStart, b = kLowStart;
        for (int i = 0; i < count; ++i) {
            IntPoint p;
            for (int* v : {&p.x, &p.y}) {
                *v = read(0, a++) * 256 + read(0, b++);
            }
            out.push_back(p);
        }
        return out;
    }
    int bank = 0, address = 0;
    oldStart(model, &bank, &address);
    for (int i = 0; i < count; ++i) {
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) {
            bits = bits << 8 | static_cast<uint64_t>(read(bank, address) & 0xFF);
            advance(&bank, &address);
        }
        const double d = std::bit_cast<double>(bits);
        // For 32000240 the product is about 320.0024, cut to x = 320; taking 32000000 away leaves
        // y = 240.
        const int x = vx::TruncToInt(d * 0.00001);
        out.push_back({x, vx::TruncToInt(d - static_cast<double>(x) * 100000.0)});
    }
    return out;
}

} // namespace vx::p1
