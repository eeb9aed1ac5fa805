// CDeviceLink: the first-generation pointer program's link to its one or two camera units over
// the bridge port: opening, firmware versions, commands, register replies and the reader threads
// that hand every received byte to the tracking engine.
#pragma once

#include "platform/ftdi_port.h"
#include "pointer1/link/camera_protocol.h"
#include "pointer2/link/link_clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vx::p1 {

// A desktop rectangle; a point is inside when left < x <= right and top < y <= bottom.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return left < x && x <= right && top < y && y <= bottom; }
    int width() const { return right > left ? right - left : left - right; }
    int height() const { return bottom > top ? bottom - top : top - bottom; }
    bool operator==(const Rect&) const = default;
};

// One open camera as the link and its callbacks see it.
struct CameraInfo {
    int32_t status = 0; // cameras at opening; -1 when the version answer was invalid
    uint16_t index = 0;
    uint32_t bytesRead = 0; // of the last read: 1, or 0 after a time-out
    int32_t imageWidth = 0, imageHeight = 0;
    uint8_t lastByte = 0;
    uint32_t locationId = 0;
    double firmwareVersion = 0.0;
    Rect monitorRect;
    int16_t monitorIndex = -1;
};

class CDeviceLink {
  public:
    static constexpr int kMaxDevices = 16;
    static constexpr uint32_t kBaudRate = 460800;
    static constexpr uint32_t kReadTimeoutMs = 300;
    static constexpr uint32_t kWriteTimeoutMs = 300;
    static constexpr int kReplyWaitMs = 500; // version and register replies

    using SingleCallback = std::function<void(const CameraInfo&)>;
    using CameraCallback = std::function<void(const CameraInfo&, int camera)>;
    using AllCallback = std::function<void(const CameraInfo* cameras, int count)>;

    // `bus` is the bridge driver; without one every call fails through its guard message.
    // `clock` runs the pauses between register packets (real sleeps by default).
    explicit CDeviceLink(vx::FtdiBus* bus, p2::LinkClock* clock = nullptr);
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    bool LoadDriver();
    // Bridge locations in list order (at most 16); returns the driver status.
    int ListDevices(std::vector<uint32_t>* locations);
    bool Open(const std::vector<uint32_t>& locations);
    bool ReadFirmwareVersions();
    std::string ReadFirmwareVersion(int camera);

    // Reading mode 0: the selected camera only. False for a null callback when none was set.
    bool SetReceiveCallback(SingleCallback callback);
    // Reading mode 1: every camera. With camera 0 new, `camera0` and `camera1` serve one reader
    // thread per camera; otherwise `all` is called after one byte from every camera.
    bool SetReceiveCallback(CameraCallback camera0, CameraCallback camera1, AllCallback all);
    bool StartReading();
    void StopReading();
    bool Close();

    void SetCurrentCamera(int camera) { currentCamera_.store(static_cast<uint16_t>(camera)); }
    int currentCamera() const { return currentCamera_.load(); }
    void SetCameraCount(int count) { count_ = static_cast<uint16_t>(count); }
    int cameraCount() const { return count_; }

    bool SendCommand(int camera, int kind);
    bool Write(int camera, const uint8_t* bytes, int length);
    bool WritePacket(int camera, const CommandPacket& packet);
    // Writes a register read to the camera and waits for its reply; none after the time-out.
    std::optional<uint8_t> ReadRegister(int camera, int bank, int address, int timeoutMs = kReplyWaitMs);
    // Waits for a register reply of the camera; none after the time-out (a silent camera must not
    // hold the program for ever).
    std::optional<uint8_t> ReadRegisterReply(int camera, int timeoutMs = kReplyWaitMs);

    const std::vector<CameraInfo>& GetCameras() const { return cameras_; }
    void SetCameraMonitor(int camera, const Rect& rect);

    bool openFailed() const { return openFailed_; }
    void setOpenFailed() { openFailed_ = true; }
    bool allMinorsValid() const { return allMinorsValid_; }
    int readingMode() const { return mode_; }
    int runningReaders() const;
    p2::LinkClock& clock() { return *clock_; }

  private:
    struct RxBuffer {
        std::array<uint8_t, 256> data{};
        int pos = 0, len = 0;
        bool lastFailed = false;
    };
    struct Reader {
        std::thread thread;
        std::atomic<bool> stop{false};
    };

    int guard(const char* entry) const;
    // The next byte of the camera; false when none arrived within the read time-out.
    bool readByte(int camera, uint8_t* b);
    void startThread(std::unique_ptr<Reader>& slot, std::function<void(const std::atomic<bool>&)> loop);
    void stopThreads();
    bool cameraNew(int camera) const;

    vx::FtdiBus* bus_;
    std::unique_ptr<p2::LinkClock> ownClock_;
    p2::LinkClock* clock_;
    bool driverLoaded_ = false;
    std::vector<CameraInfo> cameras_;
    std::vector<std::unique_ptr<vx::FtdiHandle>> handles_;
    std::vector<RxBuffer> rx_;
    uint16_t count_ = 0;
    int mode_ = 0;
    SingleCallback single_;
    CameraCallback camera0_, camera1_;
    AllCallback all_;
    std::unique_ptr<Reader> first_, second_;
    std::atomic<uint16_t> currentCamera_{0};
    bool openFailed_ = false;
    bool minorValid_ = true;
    bool allMinorsValid_ = false;
};

} // namespace vx::p1
