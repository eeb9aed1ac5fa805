/*
 * Turns a byte stream into run records and paints them: feed() gathers ten bytes, checks their
 * framing and decodes them into record_, and applyRun() fills the run's pixels in the mask. The
 * next complete record overwrites record_, so it has to be used before feeding on.
 */
#include "pointer2/stream/run_record.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstring>

namespace vx::p2 {

bool RunRecordParser::feed(uint8_t b) {
    if (count_ == 0) {
        if (b == '$') bytes_[count_++] = b;
        return false;
    }
    if (count_ == 1) {
        if (b != kRunLit && b != kRunEndOfFrame) {
            count_ = 0; // dropped; this byte is not looked at again as a start
            return false;
        }
        bytes_[count_++] = b;
        return false;
    }
    if (count_ < 9) {
        bytes_[count_++] = b;
        return false;
    }
    // Cleared before the end check, so a malformed record is dropped whole and the next byte
    // starts afresh.
    count_ = 0;
    if (b != '&' || bytes_[8] != '%') return false;
    record_.type = bytes_[1];
    record_.startField = bytes_[2] << 8 | bytes_[3];
    record_.rowField = bytes_[4] << 8 | bytes_[5];
    record_.length = bytes_[6] << 8 | bytes_[7];
    return true;
}

void applyRun(const RunRecord& r, cv::Mat& mask) {
    if (r.type != kRunLit) return;
    const int start = r.startField + 1;
    const int row = r.rowField > 0 ? r.rowField - 1 : 0;
    if (row >= 480 || row >= mask.rows) return;
    const int end = std::min({start + r.length, 640, mask.cols});
    if (start >= end) return;
    std::memset(mask.ptr<uint8_t>(row) + start, 255, static_cast<size_t>(end - start));
}

} // namespace vx::p2
