// Test glue: a device link over simulated units, its waits running in the units' virtual
// time, and message boxes answered without a window.
#pragma once

#include "platform/msgbox.h"
#include "pointer2/config/pointer_config.h"
#include "pointer2/link/device_link.h"
#include "pointer2/simunit/sim_unit.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace p2test {

// Runs the link's waits as virtual time of the simulated units.
class VirtualClock : public vx::p2::LinkClock {
  public:
    explicit VirtualClock(simunit::SimClock& c) : c_(c) {}
    void sleepMs(int ms) override {
        c_.advance(ms);
        slept += ms;
    }
    int64_t slept = 0;

  private:
    simunit::SimClock& c_;
};

// Collects the texts of the message boxes the code under test shows.
class BoxRecorder {
  public:
    BoxRecorder() {
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            texts << r.text;
            return vx::IDOK;
        });
    }
    ~BoxRecorder() { vx::SetMessageAnswerer({}); }
    QStringList texts;
};

// One or two simulated units on a bus, a configuration in a fresh folder and the link.
struct LinkRig {
    explicit LinkRig(int units = 1) {
        for (int i = 0; i < units; ++i) {
            sims.push_back(std::make_unique<simunit::SimUnit>(&clock, "VXS0000" + std::to_string(i + 1)));
            bus.attach(sims.back().get());
        }
    }
    simunit::SimUnit& sim(int i = 0) { return *sims[static_cast<size_t>(i)]; }
    vx::p2::DeviceLink& link() {
        if (!link_) link_ = std::make_unique<vx::p2::DeviceLink>(config, &bus, &vclock);
        return *link_;
    }
    // Opens every unit on the bus and records them in the configuration, as start-up does.
    int openAll() {
        const int count = link().countDevices();
        if (!link().openDevices(count)) return -1;
        return link().adoptIdentifiedUnits(count);
    }

    QTemporaryDir dir;
    vx::p2::PointerConfig config{dir.path()};
    simunit::SimClock clock;
    VirtualClock vclock{clock};
    simunit::SimBus bus;
    std::vector<std::unique_ptr<simunit::SimUnit>> sims;
    BoxRecorder boxes;

  private:
    std::unique_ptr<vx::p2::DeviceLink> link_;
};

} // namespace p2test
