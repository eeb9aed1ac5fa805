// The camera view's picture: image packets ('$', code, 16 bytes, '&') parsed one byte a call and
// drawn right to left, bottom row first, into a 640 x 480 picture; every write is checked against
// the picture, so a stream that never starts a new row or picture cannot write outside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::p1 {

// ITU-R BT.601 with integer coefficients; 0xAARRGGBB with alpha 255.
uint32_t YuvToRgb(int y, int u, int v);

class ImageAssembler {
  public:
    static constexpr int kWidth = 640, kHeight = 480;
    static constexpr int kShownWidth = 160, kShownHeight = 120;

    // Grey pictures (one byte a pixel) come from firmware newer than 1.15, colour ones (U, Y0, V, Y1
    // for two pixels) from older firmware.
    static bool greyForFirmware(double version) { return version > 1.15; }
    void setGrey(bool grey) { grey_ = grey; }
    bool grey() const { return grey_; }

    // True when the byte started a new picture: the one built so far is then complete.
    bool feed(uint8_t b);
    void reset();

    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * kWidth + x)]; }
    // The shown part (160 x 120), row-major.
    std::vector<uint32_t> shownPicture() const;
    int column() const { return column_; }
    int row() const { return row_; }
    int packetCounter() const { return counter_; }
    int packetsDrawn() const { return drawn_; }

  private:
    void startRow(int row);
    void draw(const uint8_t* data);
    void set(int x, int y, uint32_t argb);

    std::array<uint8_t, 50> buf_{};
    int index_ = 0;
    bool grey_ = true;
    int column_ = kWidth, row_ = kHeight;
    int counter_ = 0;
    int drawn_ = 0;
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(static_cast<size_t>(kWidth * kHeight), 0xFF000000u);
};

} // namespace vx::p1
