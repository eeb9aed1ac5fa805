/*
 * Carries commands to the camera units and hands their bytes, one at a time, to the engine's
 * callbacks. Open builds the handles, receive buffers and records; a callback setter then picks
 * the reading mode, StartReading starts one or two threads for it, and StopReading or Close joins
 * them. Register replies are polled from the same buffers the readers use, so they must be read
 * while no reader runs. Records, callbacks and buffers have no lock of their own, which is why
 * they change only between a stop and the next start.
 */
#include "pointer1/link/camera_link.h"

#include "platform/msgbox.h"

#include <chrono>
#include <cstdio>

namespace vx::p1 {

namespace {

constexpr int kStatusError = 1; // what a call without a usable driver reports

void errorBox(const QString& text, bool icon = true) {
    vx::ShowMessageBox(nullptr, QString(), text, vx::MB_OK | (icon ? vx::MB_ICONERROR : 0));
}

} // namespace

CDeviceLink::CDeviceLink(vx::FtdiBus* bus, p2::LinkClock* clock) : bus_(bus), clock_(clock) {
    if (!clock_) {
        ownClock_ = std::make_unique<p2::RealLinkClock>();
        clock_ = ownClock_.get();
    }
    // A missing driver shows a message but does not stop construction; later driver calls fail
    // through guard.
    LoadDriver();
}

CDeviceLink::~CDeviceLink() {
    if (!openFailed_) StopReading();
    // Runs even after a failed opening, because destroying a std::thread that is still joinable
    // ends the program.
    stopThreads();
}

bool CDeviceLink::LoadDriver() {
    driverLoaded_ = bus_ != nullptr;
    if (!driverLoaded_) errorBox(QStringLiteral("Error: Can't Load ft8u232.dll"));
    return driverLoaded_;
}

// Stands before uses of bus_, which is null when no driver is loaded; the entry name only goes
// into the message.
int CDeviceLink::guard(const char* entry) const {
    if (driverLoaded_) return vx::ft::OK;
    errorBox(QStringLiteral("%1 is not valid!").arg(QLatin1String(entry)));
    return kStatusError;
}

int CDeviceLink::ListDevices(std::vector<uint32_t>* locations) {
    locations->clear();
    if (const int st = guard("FT_ListDevices"); st != vx::ft::OK) return st;
    std::vector<vx::FtdiDeviceEntry> entries;
    const int st = bus_->listDevices(&entries);
    if (st != vx::ft::OK) return st;
    for (const auto& e : entries) {
        if (static_cast<int>(locations->size()) == kMaxDevices) break;
        locations->push_back(e.locationId);
    }
    return vx::ft::OK;
}

bool CDeviceLink::Open(const std::vector<uint32_t>& locations) {
    // Readers index the handles, buffers and records without a lock, so they must be gone before
    // these are resized.
    stopThreads();
    count_ = static_cast<uint16_t>(locations.size());
    // The records never shrink: after two cameras and then one, cameras_ still has two entries, so
    // count_ and not the size tells how many are in use.
    if (cameras_.size() < locations.size()) cameras_.resize(locations.size());
    handles_.clear();
    handles_.resize(locations.size());
    rx_.assign(locations.size(), RxBuffer{});
    if (guard("FT_Open") != vx::ft::OK) {
        openFailed_ = true;
        return false;
    }
    // A camera left streaming by an earlier run would flood the first reads: quiet them all.
    const auto off = *packetOfKind(kind::StreamingOff);
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < locations.size(); ++i) {
            std::unique_ptr<vx::FtdiHandle> h;
            // A unit that does not open is skipped in this round; only the opening below decides
            // on failure. The handle is released at the end of each turn, before the same unit is
            // opened again.
            if (bus_->open(i, &h) != vx::ft::OK || !h) continue;
            h->resetDevice();
            const auto bytes = off.bytes();
            uint32_t written = 0;
            h->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
        }
    }
    for (uint32_t j = 0; j < locations.size(); ++j) {
        CameraInfo& c = cameras_[j];
        c.status = count_;
        c.index = static_cast<uint16_t>(j);
        c.bytesRead = 0;
        c.imageWidth = c.imageHeight = 0;
        c.monitorRect = {};
        c.monitorIndex = -1;
        c.locationId = locations[j];
        // Units are opened by list position, not by location, so the positions must still match
        // the list that ListDevices returned.
        if (bus_->open(j, &handles_[j]) != vx::ft::OK || !handles_[j]) {
            handles_[j].reset();
            openFailed_ = true;
            return false;
        }
        vx::FtdiHandle& h = *handles_[j];
        h.resetDevice();
        h.setBaudRate(kBaudRate);
        h.purge(vx::ft::PURGE_RX);
        h.resetDevice();
        h.setTimeouts(kReadTimeoutMs, kWriteTimeoutMs);
    }
    return true;
}

// Serves bytes from a block of up to 256 and asks the driver only when the block is used up. Each
// camera has its own block, and only one thread at a time may read it.
bool CDeviceLink::readByte(int camera, uint8_t* b) {
    RxBuffer& rx = rx_[static_cast<size_t>(camera)];
    if (rx.pos >= rx.len) {
        // Emptied before the read, so a failed read cannot hand out old bytes again.
        rx.pos = rx.len = 0;
        vx::FtdiHandle* h = handles_[static_cast<size_t>(camera)].get();
        if (!h) return false;
        uint32_t got = 0;
        const int st = h->read(rx.data.data(), static_cast<uint32_t>(rx.data.size()), &got);
        if (st != vx::ft::OK) {
            // A unit that was pulled fails at once; pause as a read time-out would.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        }
        rx.len = static_cast<int>(got);
        // A good status with no bytes is a plain time-out. Returning false lets the reader loops
        // look at their stop flag.
        if (rx.len == 0) return false;
    }
    *b = rx.data[static_cast<size_t>(rx.pos++)];
    return true;
}

std::optional<uint8_t> CDeviceLink::ReadRegisterReply(int camera, int timeoutMs) {
    if (camera < 0 || camera >= static_cast<int>(handles_.size()) || !handles_[static_cast<size_t>(camera)])
        return std::nullopt;
    if (guard("FT_Read") != vx::ft::OK) return std::nullopt;
    RegisterReplyParser parser;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The deadline is tested only between reads, so the wait can overrun by one read time-out:
    // with 500 ms allowed and silent reads of 300 ms, the second read ends at about 600 ms.
    while (std::chrono::steady_clock::now() < deadline) {
        uint8_t b = 0;
        if (!readByte(camera, &b)) continue;
        // A negative result means the reply is not complete yet; 0 is a valid register value and
        // must be accepted.
        if (const int v = parser.feed(b); v >= 0) return static_cast<uint8_t>(v);
    }
    return std::nullopt;
}

std::optional<uint8_t> CDeviceLink::ReadRegister(int camera, int bank, int address, int timeoutMs) {
    if (camera < 0 || camera >= static_cast<int>(rx_.size())) return std::nullopt;
    // Bytes taken in before the request cannot be its answer.
    rx_[static_cast<size_t>(camera)] = RxBuffer{};
    if (!WritePacket(camera, registerReadPacket(bank, address))) return std::nullopt;
    return ReadRegisterReply(camera, timeoutMs);
}

std::string CDeviceLink::ReadFirmwareVersion(int camera) {
    if (cameras_.empty() || camera < 0 || camera >= count_) return {};
    const auto major = ReadRegister(camera, 0, 0);
    // A camera that is silent on the first register gives an empty text at once, without a second
    // wait for the next one.
    if (!major) return {};
    const auto minor = ReadRegister(camera, 0, 1);
    return firmwareVersionText(true, minor, &minorValid_);
}

bool CDeviceLink::ReadFirmwareVersions() {
    if (count_ == 0) return true;
    int invalid = 0;
    bool anyOld = false;
    for (int i = 0; i < count_; ++i) {
        const std::string text = ReadFirmwareVersion(i);
        if (!minorValid_) anyOld = true;
        // The loop goes on after an invalid answer, so each such camera gets its status of -1
        // before the whole call fails.
        if (firmwareTextInvalid(text)) {
            ++invalid;
            cameras_[static_cast<size_t>(i)].status = -1;
        } else {
            double v = 0.0;
            if (std::sscanf(text.c_str(), "%lf", &v) == 1)
                cameras_[static_cast<size_t>(i)].firmwareVersion = v;
        }
    }
    if (invalid > 0) {
        openFailed_ = true;
        return false;
    }
    allMinorsValid_ = !anyOld;
    return true;
}

bool CDeviceLink::cameraNew(int camera) const {
    return camera < static_cast<int>(cameras_.size()) &&
           isNewFirmware(cameras_[static_cast<size_t>(camera)].firmwareVersion);
}

bool CDeviceLink::SetReceiveCallback(SingleCallback callback) {
    mode_ = 0;
    // Null is refused only while no callback is set. Later it clears the callback, and the reader
    // then takes bytes in and drops them.
    if (!callback && !single_) return false;
    single_ = std::move(callback);
    return true;
}

bool CDeviceLink::SetReceiveCallback(CameraCallback camera0, CameraCallback camera1, AllCallback all) {
    mode_ = 1;
    // The firmware of camera 0 decides which callbacks are kept, and StartReading makes the same
    // test, so the versions must be read before this call.
    if (cameraNew(0)) {
        if (!camera0 && !camera0_) return false;
        camera0_ = std::move(camera0);
        camera1_ = std::move(camera1);
    } else {
        if (!all && !camera0_) return false;
        all_ = std::move(all);
    }
    return true;
}

void CDeviceLink::startThread(std::unique_ptr<Reader>& slot,
                              std::function<void(const std::atomic<bool>&)> loop) {
    slot = std::make_unique<Reader>();
    Reader* r = slot.get();
    // The thread keeps a plain pointer to its Reader. That holds because the Reader stays at one
    // heap address and stopThreads joins the thread before freeing it.
    r->thread = std::thread([r, loop = std::move(loop)] { loop(r->stop); });
}

bool CDeviceLink::StartReading() {
    if (mode_ != 0 && mode_ != 1) return false;
    // Old readers are joined before new ones start, as two threads on one camera would split its
    // bytes between them.
    stopThreads();
    for (int i = 0; i < count_; ++i)
        SendCommand(i, kind::StreamingOn);
    if (cameras_.empty()) return true;
    // The readers work on their own copies of the records: the window thread changes the records
    // only while no reader runs.
    if (mode_ == 0) {
        startThread(first_, [this](const std::atomic<bool>& stop) {
            while (!stop.load(std::memory_order_relaxed)) {
                // Read anew for each byte, so another camera can be selected while the thread
                // runs.
                const int cam = currentCamera_.load();
                if (cam >= count_) return;
                CameraInfo info = cameras_[static_cast<size_t>(cam)];
                uint8_t b = 0;
                if (!readByte(cam, &b)) continue;
                info.lastByte = b;
                info.bytesRead = 1;
                if (single_) single_(info);
            }
        });
        return true;
    }
    if (cameraNew(0)) {
        auto perCamera = [this](int cam) {
            return [this, cam](const std::atomic<bool>& stop) {
                // Copied once, before the loop: changes to the record, such as a new monitor
                // rectangle, show only after the next start.
                CameraInfo info = cameras_[static_cast<size_t>(cam)];
                const CameraCallback& cb = cam == 0 ? camera0_ : camera1_;
                while (!stop.load(std::memory_order_relaxed)) {
                    uint8_t b = 0;
                    if (!readByte(cam, &b)) continue;
                    info.lastByte = b;
                    info.bytesRead = 1;
                    if (cb) cb(info, cam);
                }
            };
        };
        startThread(first_, perCamera(0));
        // The two readers use different handles and buffers, so they need no lock here; what their
        // callbacks share must be locked by the receiver.
        if (count_ == 2 && cameraNew(1)) startThread(second_, perCamera(1));
        return true;
    }
    startThread(first_, [this](const std::atomic<bool>& stop) {
        std::vector<CameraInfo> infos(cameras_.begin(), cameras_.begin() + count_);
        while (!stop.load(std::memory_order_relaxed)) {
            // One byte from each camera makes a round, so a silent camera delays the others by up
            // to its read time-out.
            for (int i = 0; i < count_; ++i) {
                uint8_t b = 0;
                const bool got = readByte(i, &b);
                // The callback runs even when no camera sent anything; bytesRead tells it whether
                // lastByte is new.
                infos[static_cast<size_t>(i)].bytesRead = got ? 1 : 0;
                if (got) infos[static_cast<size_t>(i)].lastByte = b;
            }
            if (all_) all_(infos.data(), count_);
        }
    });
    return true;
}

// Raises each stop flag and waits for the thread, which may take until its current read times out.
// It must not be called from a receive callback, since a thread cannot join itself.
void CDeviceLink::stopThreads() {
    for (auto* slot : {&first_, &second_}) {
        if (!*slot) continue;
        (*slot)->stop = true;
        if ((*slot)->thread.joinable()) (*slot)->thread.join();
        slot->reset();
    }
}

int CDeviceLink::runningReaders() const {
    return (first_ ? 1 : 0) + (second_ ? 1 : 0);
}

void CDeviceLink::StopReading() {
    // Streaming is switched off while the readers still run; they are joined afterwards.
    for (int i = 0; i < count_; ++i)
        SendCommand(i, kind::StreamingOff);
    stopThreads();
}

bool CDeviceLink::Close() {
    // Noted before stopThreads empties the slot. The result tells whether a reader was present,
    // not whether closing succeeded.
    const bool hadReader = first_ != nullptr;
    if (!cameras_.empty()) {
        for (int i = 0; i < count_; ++i)
            SendCommand(i, kind::StreamingOff);
    }
    // Handles close only once no reader reads them.
    stopThreads();
    if (!handles_.empty()) guard("FT_Close");
    // Dropping the handles is what lets go of the units; guard above only reports a missing
    // driver. Records and count stay, but Write refuses from here on because no handle is left.
    handles_.clear();
    rx_.clear();
    return hadReader;
}

bool CDeviceLink::Write(int camera, const uint8_t* bytes, int length) {
    // These tests come before guard, so a write to a closed link or an unknown camera fails
    // without a message box.
    if (!bytes || length <= 0 || cameras_.empty() || camera < 0 ||
        camera >= static_cast<int>(handles_.size()))
        return false;
    if (guard("FT_Write") != vx::ft::OK) return false;
    vx::FtdiHandle* h = handles_[static_cast<size_t>(camera)].get();
    if (!h) return false;
    uint32_t written = 0;
    return h->write(bytes, static_cast<uint32_t>(length), &written) == vx::ft::OK;
}

bool CDeviceLink::WritePacket(int camera, const CommandPacket& packet) {
    const auto bytes = packet.bytes();
    return Write(camera, bytes.data(), static_cast<int>(bytes.size()));
}

bool CDeviceLink::SendCommand(int camera, int k) {
    const auto packet = packetOfKind(k);
    if (!packet) return false;
    int w = 0, h = 0;
    // For picture commands the size is kept in the camera's record, where callbacks find it; other
    // kinds leave the last size in place.
    if (imageSizeOfKind(k, &w, &h) && camera >= 0 && camera < static_cast<int>(cameras_.size())) {
        cameras_[static_cast<size_t>(camera)].imageWidth = w;
        cameras_[static_cast<size_t>(camera)].imageHeight = h;
    }
    WritePacket(camera, *packet);
    // True means the kind is known, not that the write succeeded: the result of WritePacket is not
    // passed on.
    return true;
}

void CDeviceLink::SetCameraMonitor(int camera, const Rect& rect) {
    // A camera without a record is ignored, so monitors can be laid out without checking the link
    // first.
    if (camera < 0 || camera >= static_cast<int>(cameras_.size())) return;
    cameras_[static_cast<size_t>(camera)].monitorRect = rect;
    cameras_[static_cast<size_t>(camera)].monitorIndex = static_cast<int16_t>(camera);
}

} // namespace vx::p1
