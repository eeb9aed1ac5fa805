/*
 * Turns the projected picture, the projector's light and the pens into 8-bit sensor frames, and
 * packs such frames into the bytes of either output format. ProjectedScreen raises a version with
 * each change; render compares it with the version of its cached radiance, rebuilds that picture
 * only when they differ, then applies the gain and paints the pens on top. Screen and pens have
 * locks of their own, so both may be changed while another thread renders; the cached radiance has
 * none and belongs to the rendering thread.
 */
#include "pointer2/simunit/sim_scene.h"

#include <algorithm>
#include <cmath>

namespace simunit {

void ProjectedScreen::show(Show s, std::vector<Dot> dots) {
    std::lock_guard lock(mu_);
    c_.show = s;
    c_.dots = std::move(dots);
    ++c_.version;
}

void ProjectedScreen::setProjectorOn(bool on) {
    std::lock_guard lock(mu_);
    c_.projectorOn = on;
    ++c_.version;
}

// Returns a copy, so a frame is rendered from one consistent state even if show() runs meanwhile.
ProjectedScreen::Content ProjectedScreen::content() const {
    std::lock_guard lock(mu_);
    return c_;
}

void SimScene::setPens(PenScript script) {
    std::lock_guard lock(penMu_);
    pens_ = std::move(script);
}

// Code 0x35: the low nibble gives 1 + 5/16 = 1.3125, bits 4 and 5 double it twice, which makes
// 5.25. The range runs from 1 (code 0) to 31 (code 0xFF).
double SimScene::gainFactor(int code) {
    double g = 1.0 + (code & 15) / 16.0;
    for (int bit = 4; bit < 8; ++bit)
        if (code & (1 << bit)) g *= 2.0;
    return g;
}

void SimScene::render(int64_t frame, int gainCode, cv::Mat& out) {
    const ProjectedScreen::Content c = screen_.content();
    // The brightness fields of light are read only in this branch, so a change to them shows after
    // the screen's next version; penRadius is read for each frame.
    if (c.version != radianceVersion_ || radiance_.empty()) {
        radiance_.create(480, 640, CV_32F);
        const cv::Mat& map = camera_.screenMap();
        const int w = camera_.pose().screenWidth, h = camera_.pose().screenHeight;
        for (int r = 0; r < 480; ++r)
            for (int col = 0; col < 640; ++col) {
                const cv::Vec2f s = map.at<cv::Vec2f>(r, col);
                float v = static_cast<float>(light.ambient);
                if (c.projectorOn && std::isfinite(s[0]) && s[0] >= -0.5f && s[0] < w - 0.5f &&
                    s[1] >= -0.5f && s[1] < h - 0.5f) {
                    double level = 0.0;
                    switch (c.show) {
                    case ProjectedScreen::Show::Desktop:
                        level = light.desktop;
                        break;
                    case ProjectedScreen::Show::Black:
                        level = 0.0;
                        break;
                    case ProjectedScreen::Show::White:
                        level = 1.0;
                        break;
                    case ProjectedScreen::Show::Pattern:
                        level = 1.0;
                        for (const Dot& d : c.dots)
                            if (std::hypot(s[0] - d.x, s[1] - d.y) <= d.radius) level = 0.0;
                        break;
                    }
                    // With the default light a white screen gives 8 + 2 + 68 = 78, the desktop 44
                    // and a black screen 10; pixels off the screen keep the ambient 8.
                    v += static_cast<float>(light.projectorBlack +
                                            level * (light.projectorWhite - light.projectorBlack));
                }
                radiance_.at<float>(r, col) = v;
            }
        radianceVersion_ = c.version;
    }
    // The conversion rounds and saturates: 78 at gain 5.25 would be 409.5 and becomes 255.
    radiance_.convertTo(out, CV_8U, gainFactor(gainCode));

    std::vector<PenSpot> pens;
    {
        // The script runs with penMu_ held, so it must not call setPens itself.
        std::lock_guard lock(penMu_);
        if (pens_) pens = pens_(frame);
    }
    // An infrared pen saturates the sensor: every pixel whose centre lies within the spot.
    const double rad = light.penRadius;
    for (const PenSpot& p : pens) {
        const cv::Point2d q = camera_.sensorPoint({p.x, p.y});
        // Clipped to the frame; a pen far outside leaves an empty range and paints nothing.
        const int r0 = std::max(0, static_cast<int>(std::floor(q.y - rad))),
                  r1 = std::min(479, static_cast<int>(std::ceil(q.y + rad)));
        const int c0 = std::max(0, static_cast<int>(std::floor(q.x - rad))),
                  c1 = std::min(639, static_cast<int>(std::ceil(q.x + rad)));
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col)
                if ((col - q.x) * (col - q.x) + (r - q.y) * (r - q.y) <= rad * rad)
                    out.at<uint8_t>(r, col) = 255;
    }
}

void encodeImageFrame(const cv::Mat& frame, std::vector<uint8_t>& out) {
    static const uint8_t kMarker[8] = {'$', '&', '$', '&', '$', '&', '$', '&'};
    out.insert(out.end(), std::begin(kMarker), std::end(kMarker));
    for (int r = 0; r < 480; ++r)
        out.insert(out.end(), frame.ptr<uint8_t>(r), frame.ptr<uint8_t>(r) + 640);
}

namespace {
// Numbers go out high byte first: a start of 300 becomes the bytes 1, 44.
void pushRecord(std::vector<uint8_t>& out, uint8_t type, int start, int row, int len) {
    const uint8_t rec[10] = {'$',
                             type,
                             static_cast<uint8_t>(start >> 8),
                             static_cast<uint8_t>(start),
                             static_cast<uint8_t>(row >> 8),
                             static_cast<uint8_t>(row),
                             static_cast<uint8_t>(len >> 8),
                             static_cast<uint8_t>(len),
                             '%',
                             '&'};
    out.insert(out.end(), std::begin(rec), std::end(rec));
}
} // namespace

// A pixel must exceed its cell, so a cell of 255 mutes its 16 pixels. A run may cross cells, as
// each pixel is compared with its own: lit columns 10 to 16 of row 20 give one record with start
// 10, row 22, length 7.
void encodeRunFrame(const cv::Mat& frame, const uint8_t* map, int mapWidth, std::vector<uint8_t>& out,
                    bool endOfFrame) {
    for (int r = 0; r < 480; ++r) {
        const uint8_t* px = frame.ptr<uint8_t>(r);
        const uint8_t* cells = map + (r / 4) * mapWidth;
        int c = 0;
        while (c < 640) {
            if (px[c] <= cells[c / 4]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < 640 && px[c] > cells[c / 4])
                ++c;
            // 1-based column (start + 1) minus 1, 1-based row (r + 1) plus 1.
            pushRecord(out, 55, start, r + 2, c - start);
        }
    }
    if (endOfFrame) pushRecord(out, 56, 0, 0, 0);
}

} // namespace simunit
