// What the simulated camera unit looks at: the projected screen (the desktop, or what the
// calibration window shows: black, white, the dot pattern), the projector's brightness, stray
// light, and the pens that touch the board. Rendered into sensor frames of either output format.
#pragma once

#include "pointer2/simunit/sim_camera.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace simunit {

struct Dot {
    float x = 0, y = 0, radius = 0; // screen pixels
};

// The picture on the board; changed by the test's calibration window from any thread.
class ProjectedScreen {
  public:
    enum class Show { Desktop, Black, White, Pattern };
    struct Content {
        Show show = Show::Desktop;
        std::vector<Dot> dots; // dark dots on white (Pattern)
        bool projectorOn = true;
        uint64_t version = 0;
    };

    void show(Show s, std::vector<Dot> dots = {});
    void setProjectorOn(bool on);
    Content content() const;

  private:
    mutable std::mutex mu_;
    Content c_;
};

// A pen touching the board at a screen point.
struct PenSpot {
    double x = 0, y = 0;
};
// The pens of frame `frame` (called on the thread that reads the unit).
using PenScript = std::function<std::vector<PenSpot>(int64_t frame)>;

struct SceneLight {
    double ambient = 8.0;         // stray light on the sensor, grey levels at gain 1
    double projectorWhite = 70.0; // a white screen, grey levels at gain 1
    double projectorBlack = 2.0;  // a black screen
    double desktop = 0.5;         // the desktop's mean brightness, 0..1 of white
    double penRadius = 3.5;       // sensor pixels of a pen spot
};

class SimScene {
  public:
    SimScene(const SimCamera& camera, const ProjectedScreen& screen) : camera_(camera), screen_(screen) {}

    SceneLight light;
    void setPens(PenScript script);

    // Renders sensor frame `frame` (8-bit 640 x 480) at the gain code of sensor register 0.
    void render(int64_t frame, int gainCode, cv::Mat& out);
    // The amplification of a gain code: 1 + low nibble / 16, doubled per set bit 4..7.
    static double gainFactor(int gainCode);

  private:
    const SimCamera& camera_;
    const ProjectedScreen& screen_;
    std::mutex penMu_;
    PenScript pens_;
    cv::Mat radiance_; // the screen as the sensor sees it, before gain (CV_32F)
    uint64_t radianceVersion_ = ~0ull;
};

// Encodes a frame for the stream: the image format (marker, then the 307,200 bytes) or run
// records of the pixels above the threshold map (160 x 121 cells of 4 x 4 pixels), one per run,
// then an end-of-frame record. The unit numbers columns and rows from 1 in its run records.
void encodeImageFrame(const cv::Mat& frame, std::vector<uint8_t>& out);
void encodeRunFrame(const cv::Mat& frame, const uint8_t* map, int mapWidth, std::vector<uint8_t>& out,
                    bool endOfFrame = true);

} // namespace simunit
