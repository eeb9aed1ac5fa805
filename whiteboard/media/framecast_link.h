// The screen recording library, loaded by its file name from the program's folder and bound by the
// names of its four functions; each entry stays null when the library or the function is missing.
#pragma once

#include <QString>

#include <cstdint>

struct TFramecastLink {
    using TStartEnc = int32_t (*)(const char* Path, int32_t ProfileIndex);
    using TPlainEnc = void (*)();
    TStartEnc StartEnc = nullptr;
    TPlainEnc PauseEnc = nullptr;
    TPlainEnc ResumeEnc = nullptr;
    TPlainEnc EndEnc = nullptr;
    // Screen recording is possible: the start and the end are bound.
    bool Loaded() const { return StartEnc && EndEnc; }
};

// Binds "libFramecast.so" in Folder (the program's folder when empty). The library stays loaded for
// the life of the program.
TFramecastLink BindFramecast(const QString& Folder = QString());
