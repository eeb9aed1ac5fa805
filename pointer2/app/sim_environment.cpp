/*
 * Joins a script player, a camera scene and a bus into one simulated unit. The scene asks the
 * player for pens, and the player asks boardShows whether a wait is met. In the other direction, a
 * display change of the calibration window goes through mirror, which sets the projected picture
 * and the atomic state that boardShows reads. Until a window is followed, that state stays at the
 * desktop.
 */
#include "pointer2/app/sim_environment.h"

#include "pointer2/engine/calib_window.h"
#include "pointer2/windows/calibdlg.h"

#include <QFile>

#include <chrono>

namespace vx::p2 {

using simunit::ProjectedScreen;

std::unique_ptr<SimulatedUnit> SimulatedUnit::fromScriptFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // A pen script is a few hundred lines; anything far larger is not one.
    if (file.size() > 4 * 1024 * 1024) {
        if (error) *error = QStringLiteral("%1 is too large for a pen script").arg(path);
        return nullptr;
    }
    QString why;
    auto lines = parsePenScript(QString::fromUtf8(file.readAll()), &why);
    if (!lines) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return nullptr;
    }
    return std::make_unique<SimulatedUnit>(std::move(*lines));
}

SimulatedUnit::SimulatedUnit(std::vector<PenScriptLine> script)
    : player_(std::move(script), screen_, [this] { return boardShows(); }) {
    unit_.setFramePeriodMs(kFramePeriodMs);
    unit_.attachScene(&scene_);
    bus_.attach(&unit_);
    scene_.setPens([this](int64_t) { return player_.spots(PenScriptPlayer::Clock::now()); });
}

SimulatedUnit::~SimulatedUnit() {
    // player_ is destroyed before scene_, so the scene's callback into it has to go first.
    scene_.setPens({});
}

namespace {
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

BoardShows SimulatedUnit::boardShows() const {
    const auto shows = static_cast<BoardShows>(shows_.load());
    // With the window hidden at 10000, a question at 10400 still gets OtherCalibration and a wait
    // for the desktop goes on; from 10500 the answer is Desktop.
    if (shows == BoardShows::Desktop && steadyMs() - hiddenSinceMs_ < kDesktopSettleMs)
        return BoardShows::OtherCalibration;
    return shows;
}

void SimulatedUnit::followCalibrationWindow(CalibDlg& window) {
    // The window is also the connection's context, so the connection ends with it. This object
    // must outlive the window.
    QObject::connect(&window, &CalibDlg::displayChanged, &window, [this, &window] { mirror(window); });
}

void SimulatedUnit::mirror(const CalibDlg& window) {
    if (!window.isVisible()) {
        // The time is taken only on the change to hidden, so repeated notices do not restart the
        // 500 ms. It is stored before shows_, so a reader that sees the new Desktop state does not
        // pair it with the old time.
        if (shows_ != static_cast<int>(BoardShows::Desktop)) hiddenSinceMs_ = steadyMs();
        shows_ = static_cast<int>(BoardShows::Desktop);
        screen_.show(ProjectedScreen::Show::Desktop);
        return;
    }
    switch (window.displayState()) {
    case calibdisplay::Black:
        shows_ = static_cast<int>(BoardShows::OtherCalibration);
        screen_.show(ProjectedScreen::Show::Black);
        break;
    case calibdisplay::White:
        shows_ = static_cast<int>(BoardShows::OtherCalibration);
        screen_.show(ProjectedScreen::Show::White);
        break;
    case calibdisplay::Pattern: {
        shows_ = static_cast<int>(BoardShows::OtherCalibration);
        std::vector<simunit::Dot> dots;
        for (const CalibDlg::Circle& c : window.patternCircles())
            dots.push_back({static_cast<float>(c.centre.x()), static_cast<float>(c.centre.y()),
                            static_cast<float>(c.radius)});
        screen_.show(ProjectedScreen::Show::Pattern, dots);
        break;
    }
    default:
        // The manual targets are a dark picture that the infrared camera sees like the desktop.
        shows_ = static_cast<int>(BoardShows::ManualTargets);
        screen_.show(ProjectedScreen::Show::Desktop);
        break;
    }
}

} // namespace vx::p2
