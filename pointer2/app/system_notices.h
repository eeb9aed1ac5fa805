// What the desktop tells the pointer program about the machine: a USB device arrived or went
// (udev), the machine goes to sleep or woke up (logind), the screens changed.
#pragma once

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace vx::p2 {

class SystemNotices : public QObject {
    Q_OBJECT
  public:
    explicit SystemNotices(QObject* parent = nullptr);
    ~SystemNotices() override;

    // Whether USB arrivals and removals are watched (false without udev, e.g. in a container).
    bool watchingDevices() const { return monitor_ != nullptr; }

  signals:
    void deviceChange();
    void suspend();
    void resume();
    void displayChange();

  private slots:
    void prepareForSleep(bool sleeping);

  private:
    void watchDevices();
    void readDevice();
    void watchScreens();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vx::p2
