#include "whiteboard/model/auto_pen_color.h"

#include <gtest/gtest.h>

namespace {

// A 1024 x 768 "screen" of one colour with the left `splitX` pixels in a second colour.
QImage Screen(QRgb main, QRgb left = 0, int splitX = 0) {
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(main);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < splitX; ++x)
            img.setPixel(x, y, left);
    return img;
}

} // namespace

TEST(AutoPenColor, ContrastsWithTheScreen) {
    struct Case {
        const char* what;
        QImage screen;
        uint32_t expected; // Windows colour value
    } cases[] = {
        {"mostly white gives black", Screen(qRgb(255, 255, 255), qRgb(0, 0, 200), 300), 0x000000},
        {"mostly blue gives red", Screen(qRgb(10, 20, 200), qRgb(255, 255, 255), 300), 0x0000FF},
        {"mostly black gives white", Screen(qRgb(0, 0, 0), qRgb(255, 255, 255), 300), 0xFFFFFF},
        {"mostly reddish gives blue", Screen(qRgb(200, 30, 30)), 0xFF0000},
        {"mostly greenish gives white", Screen(qRgb(30, 91, 73)), 0xFFFFFF},
        // Grey (all bytes equal, neither white nor black) counts for nothing: the white count of 0
        // ties with the largest count, so black is chosen.
        {"grey counts for nothing", Screen(qRgb(128, 128, 128)), 0x000000},
        {"nothing on screen", QImage(), 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoPenColorOf(c.screen), c.expected) << c.what;
}

TEST(AutoPenColor, SamplesOnlyTheGridAndInsideTheScreen) {
    // Only x = 20..1000 step 20 and y = 15..750 step 15 are sampled: a blue screen with a white
    // column at every sampled x from 20 to 500 (25 of 50 columns) and a black one at x = 0 ties
    // blue and white 1250 : 1250, and white wins the tie.
    QImage img = Screen(qRgb(0, 0, 255));
    for (int y = 0; y < img.height(); ++y) {
        img.setPixel(0, y, qRgb(0, 0, 0));
        for (int x = 20; x <= 500; x += 20)
            img.setPixel(x, y, qRgb(255, 255, 255));
    }
    EXPECT_EQ(AutoPenColorOf(img), 0x000000u);
    // A small screen: samples outside it are not counted, so a 100 x 100 blue screen (25 samples)
    // still gives red.
    EXPECT_EQ(AutoPenColorOf(Screen(qRgb(0, 0, 255)).copy(0, 0, 100, 100)), 0x0000FFu);
    // With a device pixel ratio of 2 the samples fall on (40*i, 30*j) of the picture.
    QImage hi(2048, 1536, QImage::Format_RGB32);
    hi.fill(qRgb(255, 255, 255));
    for (int y = 0; y < hi.height(); ++y)
        for (int x = 0; x < hi.width(); x += 40)
            hi.setPixel(x, y, qRgb(0, 0, 255));
    EXPECT_EQ(AutoPenColorOf(hi, 2.0), 0x0000FFu);
    // At ratio 1 only every second sample hits a blue column: a tie that white wins.
    EXPECT_EQ(AutoPenColorOf(hi, 1.0), 0x000000u);
}
