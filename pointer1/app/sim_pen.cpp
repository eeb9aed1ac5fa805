#include "pointer1/app/sim_pen.h"

#include "pointer1/windows/calibration_dlg.h"

namespace vx::p1 {

SimPen::SimPen(std::vector<simunit::PenScriptStep> script) {
    frames_ = simunit::penScriptFrames(script);
    script_ = simunit::penScriptOf(std::move(script));
    bus_.attach(&unit_);
    unit_.setFramePeriodMs(10);
    unit_.setSpots(simunit::spotsSeenBy(camera_, [this](int64_t frame) { return pens(frame); }));
}

QSize SimPen::screen() const {
    return QSize(camera_.pose().screenWidth, camera_.pose().screenHeight);
}

void SimPen::followCalibrationWindow(CCalibrationDlg& window) {
    // The window lives on the window thread; what the board shows is copied for the unit's thread.
    connect(&follow_, &QTimer::timeout, this, [this, &window] {
        const bool shown = window.isVisible() && window.targetIndex() < window.targetCount();
        if (shown) {
            const QPoint t = window.desktopTarget(window.targetIndex());
            targetX_ = t.x();
            targetY_ = t.y();
            targetIndex_ = window.targetIndex();
        }
        calibrating_ = shown;
    });
    follow_.start(5);
}

void SimPen::trackingStarted() {
    from_ = unit_.framesSent();
}

int64_t SimPen::scriptFrame() const {
    const int64_t from = from_.load();
    return from < 0 ? -1 : unit_.framesSent() - from;
}

std::vector<simunit::PenSpot> SimPen::pens(int64_t frame) {
    if (calibrating_.load()) {
        from_ = -1;
        const int index = targetIndex_.load();
        // A new target: lift the pen first, then rest on the target until it moves on.
        if (index != touchedIndex_) {
            touchedIndex_ = index;
            touchStart_ = frame + kLiftFrames;
        }
        if (frame < touchStart_) return {};
        if (frame < touchStart_ + kTouchFrames)
            return {{static_cast<double>(targetX_.load()), static_cast<double>(targetY_.load())}};
        // Then the pen waits, lifted, for the window to show the next target.
        return {};
    }
    touchedIndex_ = -1;
    const int64_t from = from_.load();
    if (from < 0) return {};
    return script_(frame - from);
}

} // namespace vx::p1
