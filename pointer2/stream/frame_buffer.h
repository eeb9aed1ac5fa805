// Assembly of one 640 x 480 grey camera frame from the unit's image stream, and the frame
// marker scanner that splits the stream into frames.
#pragma once

#include <cstdint>
#include <vector>

namespace cv {
class Mat;
}

namespace vx::p2 {

class FrameBuffer {
  public:
    static constexpr int kWidth = 640, kHeight = 480;
    static constexpr int kSize = kWidth * kHeight;

    FrameBuffer() : bytes_(kSize) {}

    void reset() { pos_ = 0; }
    void markOverflow() { pos_ = kSize + 1; }
    bool isOverflowed() const { return pos_ > kSize - 1; } // full counts: nothing more fits
    bool hasFullFrame() const { return pos_ == kSize; }
    int remaining() const { return kSize - pos_; }
    int position() const { return pos_; }
    // Copies at most remaining() bytes.
    void append(const uint8_t* data, int n);
    // Appends the bytes, or marks the buffer overflowed when they do not fit.
    void appendOrOverflow(const uint8_t* data, int n);

    const uint8_t* data() const { return bytes_.data(); }
    // Into an 8-bit 640 x 480 image: as is, turned by 180 degrees, or turned into three channels.
    void copyUpright(cv::Mat& image) const;
    void copyRotated(cv::Mat& image) const;
    void copyRotatedColour(cv::Mat& image) const;

  private:
    std::vector<uint8_t> bytes_;
    int pos_ = 0;
};

// Finds the frame marker "$&$&$&$&" in the reads of one unit. Bytes of a marker that may go on
// in the next read are held back; a broken partial match gives its bytes back as data.
class MarkerScanner {
  public:
    static constexpr int kMaxRead = 640;

    struct Result {
        bool error = false;
        bool marker = false;
        // Data before the marker (all data when there is none) and after it.
        const uint8_t* before = nullptr;
        int beforeCount = 0;
        const uint8_t* after = nullptr;
        int afterCount = 0;
    };

    Result scan(const uint8_t* in, int n);
    void reset() { matched_ = 0; }
    int matched() const { return matched_; }

  private:
    uint8_t out_[kMaxRead + 8] = {};
    int matched_ = 0;
};

// Feeds reads through the scanner into a frame buffer and hands over every complete frame
// (exactly 640 x 480 bytes between two markers); short and overlong frames are dropped.
class FrameAssembler {
  public:
    // `onFrame` gets the buffer holding a complete frame. Returns false on a scanner error.
    template <typename OnFrame> bool feed(const uint8_t* in, int n, OnFrame&& onFrame) {
        const MarkerScanner::Result r = scanner_.scan(in, n);
        if (r.error) return false;
        if (r.marker) {
            buffer_.appendOrOverflow(r.before, r.beforeCount);
            if (buffer_.hasFullFrame()) onFrame(buffer_);
            buffer_.reset();
            buffer_.appendOrOverflow(r.after, r.afterCount);
        } else {
            buffer_.appendOrOverflow(r.before, r.beforeCount);
        }
        return true;
    }
    void reset() {
        scanner_.reset();
        buffer_.reset();
    }
    FrameBuffer& buffer() { return buffer_; }

  private:
    MarkerScanner scanner_;
    FrameBuffer buffer_;
};

} // namespace vx::p2
