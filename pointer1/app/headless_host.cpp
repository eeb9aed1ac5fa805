/*
 * Serves the tracking engine where no window exists. Messages meant for the dialog are queued to
 * the event loop of the object given at construction, while screens are answered and calibration
 * steps logged directly in the caller's thread.
 */
#include "pointer1/app/headless_host.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

namespace vx::p1 {

HeadlessHost::HeadlessHost(QObject* loop, std::function<void(msg::UINT)> handler,
                           std::vector<MonitorInfo> fixed)
    : loop_(loop), handler_(std::move(handler)), fixed_(std::move(fixed)) {}

std::vector<MonitorInfo> HeadlessHost::monitors() {
    if (!fixed_.empty()) return fixed_;
    std::vector<MonitorInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Right and bottom lie one past the last pixel, unlike QRect::right(): a screen 1920 wide
        // at 0 gives 0 to 1920.
        out.push_back({{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                       s == primary,
                       s->name().toStdString()});
    }
    return out;
}

void HeadlessHost::postToDialog(msg::UINT message) {
    // Queued even from the loop's own thread, so the handler runs after the caller has gone on.
    // The call captures this host, which must outlive the calls still waiting.
    QMetaObject::invokeMethod(
        loop_, [this, message] { handler_(message); }, Qt::QueuedConnection);
}

void HeadlessHost::saveSettings() {
    // Without the main dialog there is no settings file: the calibration lasts for this run.
    qInfo("calibration kept for this run (no settings file without the main dialog)");
}

void HeadlessHost::calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) {
    switch (step) {
    case CalibrationWindowStep::Show:
        qInfo("calibrating camera %d", camera);
        break;
    case CalibrationWindowStep::Redraw:
        qInfo("camera %d: target %d next", camera, targetIndex);
        break;
    case CalibrationWindowStep::Hide:
        qInfo("camera %d: calibration complete", camera);
        break;
    }
}

void HeadlessHost::pictureReady(const ImageAssembler&) {}

} // namespace vx::p1
