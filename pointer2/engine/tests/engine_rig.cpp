/*
 * Wires an engine to a simulated camera unit, so that what the calibration window shows and where
 * the scripted pen touches reach the engine through the camera's view. The window double keeps its
 * state under a mutex and puts it on the projected screen when it is shown, hidden or given a
 * display state. The rig owns the parts and runs the Qt events while a test waits. Two helpers
 * handle the stored calibration bytes: one computes them from the camera model, the other reads
 * the points back.
 */
#include "pointer2/engine/tests/engine_rig.h"

#include "platform/testing/qt_app.h"
#include "pointer2/calib/target_layout.h"
#include "pointer2/screen/screen_geometry.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace p2test {

using namespace vx::p2;
using simunit::ProjectedScreen;

void FakeCalibWindow::prepare(int, int displayState, bool) {
    std::lock_guard lock(mu_);
    state_ = displayState;
}

void FakeCalibWindow::layoutTargets(bool automatic) {
    // The qualified name is needed because this method hides the free function. The new targets do
    // not appear on the screen until a later call publishes them.
    const TargetLayout t = vx::p2::layoutTargets(1280, 800, config_.settings().LensSelect, automatic);
    std::lock_guard lock(mu_);
    automatic_ = automatic;
    if (automatic) ++automaticPreparations_;
    targets_ = t.points;
}

void FakeCalibWindow::setTargetIndex(int index) {
    std::lock_guard lock(mu_);
    index_ = index;
}

int FakeCalibWindow::targetIndex() const {
    std::lock_guard lock(mu_);
    return index_;
}

void FakeCalibWindow::nextTarget() {
    std::lock_guard lock(mu_);
    ++index_;
}

void FakeCalibWindow::showState(int displayState) {
    {
        // The lock ends with this block because publish() takes the same non-recursive mutex and
        // would deadlock otherwise. Repaint keeps the state and just shows it again.
        std::lock_guard lock(mu_);
        if (displayState != calibdisplay::Repaint) state_ = displayState;
    }
    publish();
}

void FakeCalibWindow::showAndWait() {
    {
        std::lock_guard lock(mu_);
        shown_ = true;
    }
    publish();
}

void FakeCalibWindow::hideWindow() {
    {
        std::lock_guard lock(mu_);
        shown_ = false;
    }
    publish();
}

void FakeCalibWindow::publish() {
    std::lock_guard lock(mu_);
    if (!shown_) {
        screen_.show(ProjectedScreen::Show::Desktop);
        return;
    }
    switch (state_) {
    case calibdisplay::Black:
        screen_.show(ProjectedScreen::Show::Black);
        break;
    case calibdisplay::White:
        screen_.show(ProjectedScreen::Show::White);
        break;
    case calibdisplay::Pattern: {
        const TargetSizes sizes = targetSizes(1280, 800);
        const bool ceiling = config_.settings().CheckCeiling;
        std::vector<simunit::Dot> dots;
        for (int i = 0; i < 16; ++i) {
            const int row = i / 4, col = i % 4;
            // i = 6 is row 1, column 2, a small dot. Both outer columns are large, plus the top
            // row, or the bottom row with CheckCeiling set, which makes 10 large dots and 6 small
            // ones.
            const bool large = col == 0 || col == 3 || row == (ceiling ? 3 : 0);
            dots.push_back({targets_[static_cast<size_t>(i)].x, targets_[static_cast<size_t>(i)].y,
                            static_cast<float>(large ? sizes.large : sizes.small)});
        }
        screen_.show(ProjectedScreen::Show::Pattern, dots);
        break;
    }
    default:
        screen_.show(ProjectedScreen::Show::Desktop);
        break;
    }
}

bool FakeCalibWindow::shown() const {
    std::lock_guard lock(mu_);
    return shown_;
}

int FakeCalibWindow::state() const {
    std::lock_guard lock(mu_);
    return state_;
}

cv::Point2f FakeCalibWindow::currentTarget() const {
    std::lock_guard lock(mu_);
    // nextTarget() has no upper limit, so an index of 16 after the last step still gives target
    // 15.
    return targets_[static_cast<size_t>(std::clamp(index_, 0, 15))];
}

int FakeCalibWindow::automaticPreparations() const {
    std::lock_guard lock(mu_);
    return automaticPreparations_;
}

void ScriptedPen::touch(double x, double y) {
    std::lock_guard lock(mu_);
    down_ = true;
    at_ = {x, y};
}

void ScriptedPen::lift() {
    std::lock_guard lock(mu_);
    down_ = false;
}

std::vector<simunit::PenSpot> ScriptedPen::spots() const {
    std::lock_guard lock(mu_);
    if (!down_) return {};
    return {at_};
}

EngineRig::EngineRig(bool touch) : sink(touch) {
    vx::testing::TestApp();
    link.sim().attachScene(&scene);
    scene.setPens([this](int64_t) { return pen.spots(); });
    lucetra2maincontrol::Environment env;
    env.bus = &link.bus;
    env.clock = &link.vclock;
    env.sink = &sink;
    env.calibWindow = &window;
    env.screens = [] { return QList<QRect>{QRect(0, 0, 1280, 800)}; };
    // The engine's waits advance the rig's clock in place of a real sleep.
    env.sleep = [this](int ms) { link.clock.advance(ms); };
    env.touchScreenWidth = 1280;
    env.touchScreenHeight = 800;
    env.mainTitle = [] { return QStringLiteral("Main window"); };
    // The environment points to members of this rig, so the engine must be gone before they are;
    // the destructor sees to that.
    engine = std::make_unique<lucetra2maincontrol>(link.config, env);
    sink.setVisibleWindow(kBoard, true);
}

EngineRig::~EngineRig() {
    engine->stopReader();
    engine.reset();
    // The callback reads pen, which is declared after scene and so destroyed before it; it is
    // taken out while both still exist.
    scene.setPens({});
}

bool EngineRig::pumpUntil(const std::function<bool()>& pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Measured in real time, not on the simulated clock. The final pred() call catches a condition
    // that came true during the last sleep.
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pred();
}

bool EngineRig::pumpFrames(int frames, double seconds) {
    // Counted from the moment of the call, so frames sent earlier do not help.
    const int64_t target = link.sim().framesSent() + frames;
    return pumpUntil([&] { return link.sim().framesSent() >= target; }, seconds);
}

namespace {

// The 16 targets of the automatic grid on the 1280 x 800 screen, row by row.
std::array<cv::Point2d, 16> automaticTargets() {
    // x runs from 70.33 to 1209.33 and y from 70.33 to 729.33.
    std::array<cv::Point2d, 16> t;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            t[static_cast<size_t>(j * 4 + k)] = {70 + (k * 1139 + 1) / 3.0, 70 + (j * 659 + 1) / 3.0};
    return t;
}

void sortRowsThenColumns(std::array<cv::Point2d, 16>& p) {
    // Sorting by y first makes each block of four one row, which holds only while the rows do not
    // overlap in y.
    std::stable_sort(p.begin(), p.end(),
                     [](const cv::Point2d& a, const cv::Point2d& b) { return a.y < b.y; });
    for (int g = 0; g < 16; g += 4)
        std::stable_sort(p.begin() + g, p.begin() + g + 4,
                         [](const cv::Point2d& a, const cv::Point2d& b) { return a.x < b.x; });
}

} // namespace

std::array<uint8_t, 100> groundTruthUserArea(const simunit::SimCamera& camera, int calibAction) {
    // Where the unit sees each target's mirror image (the ceiling mounting turns the picture),
    // in the orientation tracking works in, row by row.
    static constexpr int kOffset[16] = {-4, -3, -4, -4, -3, -2, -4, -3, -3, -2, -4, -4, -5, -4, -3, -3};
    const auto targets = automaticTargets();
    std::array<cv::Point2d, 16> c;
    for (int i = 0; i < 16; ++i) {
        const cv::Point2d s = camera.sensorPoint(
            {1279 - targets[static_cast<size_t>(i)].x, 799 - targets[static_cast<size_t>(i)].y});
        c[static_cast<size_t>(i)] = {639 - s.x, 479 - s.y};
    }
    // kOffset is applied by position in this order, so the sort must come first. The mirroring
    // below reverses rows and columns, which is why a second sort follows.
    sortRowsThenColumns(c);
    // Stored form: per-point offset, mirrored by the ceiling mounting, re-sorted; manual
    // calibrations column by column.
    for (int i = 0; i < 16; ++i)
        c[static_cast<size_t>(i)] = {639 - (c[static_cast<size_t>(i)].x + kOffset[i]),
                                     479 - c[static_cast<size_t>(i)].y};
    sortRowsThenColumns(c);
    // Transposes the 4 by 4 grid: index 1 swaps with 4, index 7 with 13.
    if (calibAction == 2)
        for (int r = 0; r < 4; ++r)
            for (int k = r + 1; k < 4; ++k)
                std::swap(c[static_cast<size_t>(r * 4 + k)], c[static_cast<size_t>(k * 4 + r)]);
    std::array<uint8_t, 100> b{};
    b[0] = 2;  // third lens
    b[1] = 1;  // ceiling
    b[3] = 16; // points
    b[4] = static_cast<uint8_t>(calibAction);
    for (int i = 0; i < 16; ++i) {
        const int x = static_cast<int>(std::lround(c[static_cast<size_t>(i)].x));
        const int y = static_cast<int>(std::lround(c[static_cast<size_t>(i)].y));
        // High and low bytes lie 40 apart: for the first point, x = 543 puts 2 in byte 10 and 31
        // in byte 50, since 2 * 256 + 31 = 543.
        b[static_cast<size_t>(10 + 2 * i)] = static_cast<uint8_t>(x >> 8);
        b[static_cast<size_t>(50 + 2 * i)] = static_cast<uint8_t>(x);
        b[static_cast<size_t>(11 + 2 * i)] = static_cast<uint8_t>(y >> 8);
        b[static_cast<size_t>(51 + 2 * i)] = static_cast<uint8_t>(y);
    }
    b[84] = 640 >> 8;
    b[88] = 640 & 0xFF;
    b[85] = 480 >> 8;
    b[89] = 480 & 0xFF;
    return b;
}

// Joins the split bytes again: 2 and 31 give 2 << 8 | 31 = 543. Coordinates come back as whole
// pixels, since they were rounded before storing.
std::array<cv::Point2f, 16> decodeStoredPoints(const std::array<uint8_t, 100>& b) {
    std::array<cv::Point2f, 16> p;
    for (int i = 0; i < 16; ++i)
        p[static_cast<size_t>(i)] = {
            static_cast<float>(b[static_cast<size_t>(10 + 2 * i)] << 8 | b[static_cast<size_t>(50 + 2 * i)]),
            static_cast<float>(b[static_cast<size_t>(11 + 2 * i)] << 8 | b[static_cast<size_t>(51 + 2 * i)])};
    return p;
}

} // namespace p2test
