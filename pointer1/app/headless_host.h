// The engine's host in a program run without windows: monitors from the desktop (or the simulated
// unit's screen), the dialog's messages handled on the Qt event loop, progress written to the log.
#pragma once

#include "pointer1/engine/engine_host.h"

#include <QObject>

#include <atomic>
#include <functional>

namespace vx::p1 {

class HeadlessHost : public EngineHost {
  public:
    // `handler` runs each posted dialog message on the thread of `loop`.
    HeadlessHost(QObject* loop, std::function<void(msg::UINT)> handler,
                 std::vector<MonitorInfo> fixedMonitors = {});

    std::vector<MonitorInfo> monitors() override;
    void postToDialog(msg::UINT message) override;
    void saveSettings() override;
    void calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) override;
    void pictureReady(const ImageAssembler& picture) override;

  private:
    QObject* loop_;
    std::function<void(msg::UINT)> handler_;
    std::vector<MonitorInfo> fixed_;
};

} // namespace vx::p1
