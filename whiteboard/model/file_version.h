// The file version a program carries, read back by GetFileVersionText. A program declares its
// version once, in the source file that holds its main():
//     VX_DECLARE_FILE_VERSION(4, 3, 0, 55)
// which puts a small record into the executable's ".vx_fileversion" section.
#pragma once

#include <cstdint>

// The record in the section: a magic text, then the version's most and least significant halves
// (high and low 16-bit words: major, minor and release, build), little-endian.
struct TFileVersionRecord {
    char Magic[8];
    uint32_t FileVersionMS;
    uint32_t FileVersionLS;
};

inline constexpr char FileVersionMagic[8] = {'V', 'X', 'F', 'V', 'E', 'R', '1', '\0'};
inline constexpr const char* FileVersionSection = ".vx_fileversion";

#define VX_DECLARE_FILE_VERSION(a, b, c, d)                                                                  \
    extern "C" __attribute__((used, section(".vx_fileversion")))                                             \
    const TFileVersionRecord vx_file_version = {{'V', 'X', 'F', 'V', 'E', 'R', '1', '\0'},                   \
                                                (static_cast<uint32_t>(a) << 16) | static_cast<uint32_t>(b), \
                                                (static_cast<uint32_t>(c) << 16) |                           \
                                                    static_cast<uint32_t>(d)};
