/*
 * Forwards error codes to the platform's text helper and sends warnings to FFmpeg's log with a
 * "Framecast:" prefix.
 */
#include "screenrec/av_handles.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace framecast {

std::string AvErrorText(int err) {
    return vx::av::ErrorText(err);
}

void LogWarning(const std::string& text) {
    av_log(nullptr, AV_LOG_WARNING, "Framecast: %s\n", text.c_str());
}

} // namespace framecast
