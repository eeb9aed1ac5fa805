/*
 * Splits the camera's byte stream at frame markers and collects the bytes between them into one
 * grey image. The scanner keeps its partial match from one read to the next, and the buffer keeps
 * its fill position, which also records overflow, until it is reset. A frame is complete only when
 * exactly 307200 bytes have been gathered.
 */
#include "pointer2/stream/frame_buffer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vx::p2 {

namespace {
constexpr uint8_t kMarker[8] = {'$', '&', '$', '&', '$', '&', '$', '&'};
}

void FrameBuffer::append(const uint8_t* data, int n) {
    if (pos_ >= kSize || n <= 0) return;
    const int k = std::min(n, kSize - pos_);
    std::memcpy(bytes_.data() + pos_, data, static_cast<size_t>(k));
    pos_ += k;
}

void FrameBuffer::appendOrOverflow(const uint8_t* data, int n) {
    if (n <= 0) return;
    // An overlong frame must not pass for a full one at the next marker.
    if (n > remaining()) {
        // The position moves past the end, so later bytes are refused too until reset.
        markOverflow();
        return;
    }
    append(data, n);
}

void FrameBuffer::copyUpright(cv::Mat& image) const {
    image.create(kHeight, kWidth, CV_8UC1);
    std::memcpy(image.data, bytes_.data(), kSize);
}

void FrameBuffer::copyRotated(cv::Mat& image) const {
    image.create(kHeight, kWidth, CV_8UC1);
    const cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(bytes_.data()));
    // Flip code -1 mirrors both axes, which is a turn by 180 degrees; src only wraps the bytes.
    cv::flip(src, image, -1);
}

void FrameBuffer::copyRotatedColour(cv::Mat& image) const {
    cv::Mat grey;
    copyRotated(grey);
    cv::cvtColor(grey, image, cv::COLOR_GRAY2BGR);
}

MarkerScanner::Result MarkerScanner::scan(const uint8_t* in, int n) {
    Result r;
    if (n < 0 || n > kMaxRead) {
        std::printf("nPos(%d) / nSize(%d) / nDelRecoverySize(%d) \n", 0, n, matched_);
        r.error = true;
        return r;
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t b = in[i];
        if (b == kMarker[matched_]) {
            if (++matched_ == 8) {
                matched_ = 0;
                r.marker = true;
                // These bytes lie in the scanner's own array and last until the next scan, while
                // those after the marker stay in the caller's buffer.
                r.before = out_;
                r.beforeCount = count;
                r.after = in + i + 1;
                r.afterCount = n - i - 1;
                return r;
            }
            continue;
        }
        // The partial match was data after all: its bytes go out in their place.
        std::memcpy(out_ + count, kMarker, static_cast<size_t>(matched_));
        count += matched_;
        // The '$' that breaks a match may begin the real marker: "$&$$" releases "$&$" and keeps
        // the last '$'.
        if (b == '$') {
            matched_ = 1;
        } else {
            matched_ = 0;
            out_[count++] = b;
        }
    }
    r.before = out_;
    r.beforeCount = count;
    return r;
}

} // namespace vx::p2
