// The 10-byte run records a camera unit sends in its run-record modes, their byte-wise parser,
// and the 640 x 480 run mask they light.
#pragma once

#include <array>
#include <cstdint>

namespace cv {
class Mat;
}

namespace vx::p2 {

constexpr uint8_t kRunLit = 55;
constexpr uint8_t kRunEndOfFrame = 56;

struct RunRecord {
    uint8_t type = 0;   // kRunLit or kRunEndOfFrame
    int startField = 0; // start column minus 1, as sent
    int rowField = 0;   // row plus 1, as sent
    int length = 0;
};

class RunRecordParser {
  public:
    // Takes one byte; true when it completed a record (then record() holds it).
    bool feed(uint8_t b);
    const RunRecord& record() const { return record_; }
    void reset() { count_ = 0; }
    int collected() const { return count_; }

  private:
    std::array<uint8_t, 10> bytes_{};
    int count_ = 0;
    RunRecord record_;
};

// Lights the run's pixels (255) in an 8-bit 640 x 480 mask; parts outside the frame are dropped.
void applyRun(const RunRecord& r, cv::Mat& mask);

} // namespace vx::p2
