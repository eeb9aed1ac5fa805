/*
 * Brings udev, login manager and Qt screen events together as four signals that carry no details.
 * The constructor sets up each source separately, so a missing one leaves the others working.
 * Delivery needs a running Qt event loop.
 */
#include "pointer2/app/system_notices.h"

#include <QDBusConnection>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace vx::p2 {

SystemNotices::SystemNotices(QObject* parent) : QObject(parent) {
    watchDevices();
    // Sleep and wake-up come from the login manager on the system bus, when there is one.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() ||
        !bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                     this, SLOT(prepareForSleep(bool))))
        qInfo() << "Lucetra2: no login manager on the system bus; sleep and wake-up are not watched";
    watchScreens();
}

SystemNotices::~SystemNotices() {
    // The notifier has no parent and watches the monitor's descriptor, so it is deleted before the
    // monitor that owns that descriptor is released.
    delete notifier_;
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void SystemNotices::watchDevices() {
    udev_ = udev_new();
    if (!udev_) return;
    // The "udev" source reports a device after the udev rules have run, when its node and
    // permissions are set up.
    udev_monitor* m = udev_monitor_new_from_netlink(udev_, "udev");
    if (!m) {
        qInfo() << "Lucetra2: no udev events here; camera units plugged in later need a restart";
        return;
    }
    // Matching usb_device leaves out the events of a device's separate interfaces.
    if (udev_monitor_filter_add_match_subsystem_devtype(m, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(m) < 0) {
        udev_monitor_unref(m);
        qInfo() << "Lucetra2: udev events cannot be received; camera units plugged in later need a restart";
        return;
    }
    // Set only once receiving is enabled, so watchingDevices does not report a half-made monitor.
    monitor_ = m;
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(m), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &SystemNotices::readDevice);
}

void SystemNotices::readDevice() {
    udev_device* d = udev_monitor_receive_device(monitor_);
    if (!d) return;
    const char* action = udev_device_get_action(d);
    // The action string belongs to the device, so it is compared before the unref. Other actions,
    // such as "bind", give no notice.
    const bool change = action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
    udev_device_unref(d);
    if (change) emit deviceChange();
}

// The login manager sends true before the sleep and false after the wake-up.
void SystemNotices::prepareForSleep(bool sleeping) {
    if (sleeping)
        emit suspend();
    else
        emit resume();
}

void SystemNotices::watchScreens() {
    auto hook = [this](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, &SystemNotices::displayChange);
    };
    for (QScreen* s : QGuiApplication::screens())
        hook(s);
    // The lambda keeps its own copy of hook, which is local to this function. A screen added later
    // is hooked too, so its later geometry changes are also reported.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, hook](QScreen* s) {
        hook(s);
        emit displayChange();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SystemNotices::displayChange);
}

} // namespace vx::p2
