#include "screenrec/av_handles.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace framecast {

std::string AvErrorText(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

void LogWarning(const std::string& text) {
    av_log(nullptr, AV_LOG_WARNING, "Framecast: %s\n", text.c_str());
}

} // namespace framecast
