/*
 * Writes the trace line that tunePoints() emits before it shifts points.
 */
#include "pointer2/calib/calib_points.h"

#include "pointer2/calib/calib_log.h"

namespace vx::p2::calibpoints {

void logTuning() {
    qCDebug(lcLucetra2Calib).noquote() << "other tunning";
}

} // namespace vx::p2::calibpoints
