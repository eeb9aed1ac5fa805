// Owning handles for the FFmpeg objects a recording run holds, so every exit path frees them.
#pragma once

#include "platform/av_handles.h"

#include <string>

namespace framecast {

using vx::av::TAudioFifo;
using vx::av::TCodecContext;
using vx::av::TFrame;
using vx::av::TInputContext;
using vx::av::TPacket;
using vx::av::TSwr;
using vx::av::TSws;

// FFmpeg's text for an error code, for the log.
std::string AvErrorText(int err);

// Logs a failure through FFmpeg's logger, so the host program's log settings apply.
void LogWarning(const std::string& text);

} // namespace framecast
