/*
 * Plays a first-generation camera unit in memory. Bytes the host writes are gathered into six-byte
 * packets, which change the register banks and stream settings or queue a reply. Reads drain a
 * single output queue, and a new spot frame or picture is added to it only when the stream is on
 * and the queue holds less than was asked for, so replies and frames leave in the order they were
 * made. One mutex guards this state; the private helpers run with it already held by write or
 * read. The bus hands out handles that forward to the units attached to it.
 */
#include "pointer2/simunit/sim_unit1.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace simunit {

namespace {

constexpr uint8_t kHead = '$';
constexpr uint8_t kTail = '&';
// These follow the D2XX status codes: 2 is device not found, 4 an input/output error.
constexpr int kOk = 0, kIoError = 4, kNotFound = 2;
constexpr int kShownWidth = 160, kShownHeight = 120;

// Most significant byte first; bits above the low 24 are dropped.
void put24(std::deque<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

} // namespace

// The returned script holds a reference to the camera, so the camera must outlive it. Pens that
// fall outside the 640 x 480 sensor are left out, so a frame may have fewer spots than pens.
CameraSpotScript spotsSeenBy(const SimCamera& camera, PenScript pens) {
    return [&camera, pens = std::move(pens)](int64_t frame) {
        std::vector<CameraSpot> out;
        for (const PenSpot& p : pens(frame)) {
            const cv::Point2d s = camera.sensorPoint({p.x, p.y});
            if (s.x >= 0 && s.x < 640 && s.y >= 0 && s.y < 480) out.push_back({s.x, s.y, 200});
        }
        return out;
    };
}

// Registers 0 and 1 of bank 0 hold the version. 0x23 is the lowest minor byte for which
// produceFrame sends multi-spot packets.
SimUnit1::SimUnit1() {
    banks_[0][0] = 1;
    banks_[0][1] = 0x23;
}

// The minor byte also selects the stream formats, in produceFrame and produceImage. A host packet
// that writes register 1 of bank 0 has the same effect.
void SimUnit1::setFirmwareMinor(uint8_t minor) {
    std::lock_guard lock(mu_);
    banks_[0][1] = minor;
}

void SimUnit1::setSpots(CameraSpotScript script) {
    std::lock_guard lock(mu_);
    spots_ = std::move(script);
}

void SimUnit1::setFramePeriodMs(int ms) {
    std::lock_guard lock(mu_);
    framePeriodMs_ = ms;
}

void SimUnit1::queueOutput(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mu_);
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

// A bank outside 0 to 4 or an address outside 0 to 255 throws std::out_of_range, whereas execute
// ignores a packet that writes to such a bank.
void SimUnit1::setRegister(int bank, int address, uint8_t value) {
    std::lock_guard lock(mu_);
    banks_.at(static_cast<size_t>(bank)).at(static_cast<size_t>(address)) = value;
}

std::vector<Packet1> SimUnit1::packets() const {
    std::lock_guard lock(mu_);
    return log_;
}
void SimUnit1::clearLog() {
    std::lock_guard lock(mu_);
    log_.clear();
}
uint8_t SimUnit1::reg(int bank, int address) const {
    std::lock_guard lock(mu_);
    return banks_.at(static_cast<size_t>(bank)).at(static_cast<size_t>(address));
}
bool SimUnit1::streaming() const {
    std::lock_guard lock(mu_);
    return streaming_;
}
bool SimUnit1::imageStreaming() const {
    std::lock_guard lock(mu_);
    return imageStream_;
}
int SimUnit1::imageSizeCode() const {
    std::lock_guard lock(mu_);
    return imageSize_;
}
int64_t SimUnit1::framesSent() const {
    std::lock_guard lock(mu_);
    return frames_;
}
uint32_t SimUnit1::baudRate() const {
    std::lock_guard lock(mu_);
    return baud_;
}
uint32_t SimUnit1::readTimeoutMs() const {
    std::lock_guard lock(mu_);
    return readTimeout_;
}
int SimUnit1::opens() const {
    std::lock_guard lock(mu_);
    return opens_;
}
int SimUnit1::resets() const {
    std::lock_guard lock(mu_);
    return resets_;
}

// The partial packet survives between writes, so a packet may arrive in pieces. Bytes before a
// head are skipped; after it six bytes are taken whatever they are, because a value inside may
// equal the head or tail.
void SimUnit1::takeByte(uint8_t b) {
    if (partialCount_ == 0 && b != kHead) return;
    partial_[partialCount_++] = b;
    if (partialCount_ < 6) return;
    partialCount_ = 0;
    // With a wrong tail all six bytes are dropped, neither logged nor searched for another head.
    if (b != kTail) return;
    const Packet1 p{partial_[1], partial_[2], partial_[3], partial_[4]};
    log_.push_back(p);
    execute(p);
}

void SimUnit1::execute(const Packet1& p) {
    switch (p.command) {
    case 1:
        streaming_ = p.value != 0;
        break;
    case 6:
        imageSize_ = p.value;
        break;
    case 7:
        imageStream_ = p.value != 0;
        break;
    case 11:
        if (p.sub < banks_.size()) banks_[p.sub][p.address] = p.value;
        break;
    case 12: {
        if (faults.silent || (faults.minorSilent && p.sub == 0 && p.address == 1)) break;
        // A bank that does not exist still gets a reply, with value 0.
        const uint8_t value = p.sub < banks_.size() ? banks_[p.sub][p.address] : 0;
        for (uint8_t b : {kHead, uint8_t('2'), p.sub, p.address, uint8_t(0), value, kTail})
            output_.push_back(b);
        break;
    }
    default:
        break;
    }
}

// True uses up the time slot, so read calls this last, once it knows that the stream is on and
// more bytes are wanted.
bool SimUnit1::frameDue() {
    if (framePeriodMs_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextFrame_) return false;
    // Slots keep their rhythm after a slightly late read but do not pile up after a long gap. With
    // a period of 10 ms and a slot at 100, a read at 103 sets the next slot to 110, while one at
    // 125 sets it to 125.
    nextFrame_ = std::max(nextFrame_ + std::chrono::milliseconds(framePeriodMs_), now);
    return true;
}

// The script sees the count before it is raised, so the first frame is number 0. It runs with the
// mutex held and must not call the unit's locking methods, or it would deadlock.
void SimUnit1::produceFrame() {
    const std::vector<CameraSpot> spots = spots_ ? spots_(frames_) : std::vector<CameraSpot>{};
    ++frames_;
    const bool multi = banks_[0][1] >= 0x23 && banks_[0][1] != 0xFF;
    if (!multi) {
        int x = 0, y = 0;
        if (!spots.empty()) {
            x = std::clamp(static_cast<int>(spots[0].x), 0, 4095);
            y = std::clamp(static_cast<int>(spots[0].y), 0, 4095);
        }
        const uint8_t type = faults.spotsOnlyType2 ? '2' : '1';
        // Two 12-bit coordinates share three bytes. For x = 300 (0x12C) and y = 200 (0x0C8) they
        // are 0x12, 0xC0, 0xC8. Without a spot both are 0, and spots after the first are not sent.
        for (uint8_t b :
             {kHead, type, uint8_t(0), static_cast<uint8_t>(x >> 4),
              static_cast<uint8_t>((x & 0x0F) << 4 | (y >> 8)), static_cast<uint8_t>(y & 0xFF), kTail})
            output_.push_back(b);
        return;
    }
    // An empty frame is still sent, as one 12-byte packet of type '6', the same length as a spot
    // packet.
    if (spots.empty()) {
        output_.push_back(kHead);
        output_.push_back('6');
        for (int i = 0; i < 9; ++i)
            output_.push_back(0);
        output_.push_back(kTail);
        return;
    }
    // At most four spots go out, one packet each, with types '7', '8', '9' and ':'.
    for (size_t i = 0; i < spots.size() && i < 4; ++i) {
        const CameraSpot& s = spots[i];
        output_.push_back(kHead);
        output_.push_back(static_cast<uint8_t>('7' + i));
        // The coordinate travels multiplied by the weight, so dividing by the weight sent after it
        // gives back the fraction. For x = 100.5 and weight 200 the sum is 20100, sent as 00 4E
        // 84.
        put24(output_, static_cast<uint32_t>(std::lround(s.x * s.weight)));
        put24(output_, static_cast<uint32_t>(std::lround(s.y * s.weight)));
        put24(output_, s.weight);
        output_.push_back(kTail);
    }
}

// A picture is 121 rows of 19-byte packets: 10 a row in grey, one byte per pixel, or 20 a row
// otherwise, two bytes per pixel. It raises the same frame count as spot frames, so it also moves
// the spot script on.
void SimUnit1::produceImage() {
    ++frames_;
    const bool grey = banks_[0][1] > 0x15;
    const int perRow = grey ? kShownWidth / 16 : kShownWidth / 8;
    // Rows bottom first; the picture's own start packet opens a hidden row above it.
    for (int row = kShownHeight; row >= 0; --row) {
        for (int k = 0; k < perRow; ++k) {
            uint8_t code = row == kShownHeight && k == 0 ? '3' : (k == 0 ? '4' : '2');
            // The low digit follows the packet's place in the row: k = 1 gives 0x52, k = 14 gives
            // 0x5F, and k = 15 wraps to 0x50.
            if (!grey && k > 0) code = static_cast<uint8_t>(0x50 | ((k + 1) % 20 & 0x0F));
            output_.push_back(kHead);
            output_.push_back(code);
            for (int i = 0; i < 16; ++i) {
                // Columns run from right to left and count from one: in grey, k = 0 starts at 160
                // and k = 9 ends at 1.
                const int col = grey ? kShownWidth - 16 * k - i : kShownWidth - 8 * k - i / 2;
                output_.push_back(grey ? static_cast<uint8_t>((col + row) & 0xFF) : (i % 2 ? 128 : 100));
            }
            output_.push_back(kTail);
        }
    }
}

int SimUnit1::write(const uint8_t* data, uint32_t size, uint32_t* written) {
    std::lock_guard lock(mu_);
    *written = 0;
    if (faults.unplugged) return kIoError;
    for (uint32_t i = 0; i < size; ++i)
        takeByte(data[i]);
    *written = size;
    return kOk;
}

// Returns what is queued, up to the size asked, without waiting for the rest. With nothing to send
// it tries twice, about 4 ms in all, and then reports success with 0 bytes.
int SimUnit1::read(uint8_t* data, uint32_t size, uint32_t* got) {
    *got = 0;
    // The lock is released before each sleep so that another thread can write packets meanwhile.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::lock_guard lock(mu_);
            if (faults.unplugged) return kIoError;
            if (streaming_ && output_.size() < size && frameDue()) {
                // Pictures need both the image stream and size code 5. Size code 0 gives spot
                // frames, and other combinations add nothing to the queue.
                if (imageStream_ && imageSize_ == 5)
                    produceImage();
                else if (imageSize_ == 0)
                    produceFrame();
            }
            if (!output_.empty()) {
                const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(output_.size()));
                std::copy_n(output_.begin(), n, data);
                output_.erase(output_.begin(), output_.begin() + n);
                *got = n;
                return kOk;
            }
        }
        // Nothing to send yet: wait a little, as a read time-out would, rather than spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return kOk;
}

void SimUnit1::noteOpen() {
    std::lock_guard lock(mu_);
    ++opens_;
}
void SimUnit1::noteReset() {
    std::lock_guard lock(mu_);
    ++resets_;
    // A half-received packet is forgotten, so the next byte must be a head again; queued output
    // stays.
    partialCount_ = 0;
}
void SimUnit1::notePurge(uint32_t mask) {
    std::lock_guard lock(mu_);
    // Bit 0 is the D2XX receive purge: what the host has not read yet is the unit's output.
    if (mask & 1) output_.clear();
}
void SimUnit1::noteBaud(uint32_t baud) {
    std::lock_guard lock(mu_);
    baud_ = baud;
}
void SimUnit1::noteTimeouts(uint32_t readMs, uint32_t) {
    std::lock_guard lock(mu_);
    readTimeout_ = readMs;
}

namespace {

// The handle of a simulated first-generation unit; it has no EEPROM user area.
class Unit1Handle : public vx::FtdiHandle {
  public:
    // The handle does not own the unit, which must outlive it.
    explicit Unit1Handle(SimUnit1* u) : u_(u) {}
    int resetDevice() override {
        u_->noteReset();
        return kOk;
    }
    int setBaudRate(uint32_t baud) override {
        u_->noteBaud(baud);
        return kOk;
    }
    int purge(uint32_t mask) override {
        u_->notePurge(mask);
        return kOk;
    }
    int setTimeouts(uint32_t r, uint32_t w) override {
        u_->noteTimeouts(r, w);
        return kOk;
    }
    int setUsbParameters(uint32_t, uint32_t) override { return kOk; }
    int setLatencyTimer(uint8_t) override { return kOk; }
    int getLatencyTimer(uint8_t* ms) override {
        *ms = 16;
        return kOk;
    }
    int setFlowControl(uint16_t, uint8_t, uint8_t) override { return kOk; }
    int getQueueStatus(uint32_t* rx) override {
        *rx = 0;
        return kOk;
    }
    int write(const uint8_t* d, uint32_t n, uint32_t* w) override { return u_->write(d, n, w); }
    int read(uint8_t* d, uint32_t n, uint32_t* g) override { return u_->read(d, n, g); }
    int readProgramData(vx::FtdiProgramData* out) override {
        out->vendorId = 0x0403;
        out->productId = 0x6001;
        out->serialNumber = "VXS10001";
        return kOk;
    }
    int userAreaSize(uint32_t* size) override {
        *size = 0;
        return kOk;
    }
    int readUserArea(uint8_t*, uint32_t, uint32_t* g) override {
        *g = 0;
        return vx::ft::NOT_SUPPORTED;
    }
    int writeUserArea(const uint8_t*, uint32_t) override { return vx::ft::NOT_SUPPORTED; }
    int readEepromWord(uint32_t, uint16_t*) override { return vx::ft::NOT_SUPPORTED; }
    int writeEepromWord(uint32_t, uint16_t) override { return vx::ft::NOT_SUPPORTED; }

  private:
    SimUnit1* u_;
};

} // namespace

int SimBus1::listDevices(std::vector<vx::FtdiDeviceEntry>* entries) {
    entries->clear();
    uint32_t location = 0x201;
    for (SimUnit1* u : units_) {
        vx::FtdiDeviceEntry e;
        e.idsKnown = true;
        e.vendorId = 0x0403;
        e.productId = 0x6001;
        // The number advances for unplugged units too, so each unit keeps its location. With the
        // second of three unplugged, the others are still 0x201 and 0x203.
        e.locationId = location++;
        if (!u->faults.unplugged) entries->push_back(e);
    }
    return kOk;
}

int SimBus1::open(uint32_t index, std::unique_ptr<vx::FtdiHandle>* handle) {
    handle->reset();
    // The index counts only plugged units, as in the listing: with the second of three unplugged,
    // index 1 opens the third.
    std::vector<SimUnit1*> present;
    for (SimUnit1* u : units_)
        if (!u->faults.unplugged) present.push_back(u);
    if (index >= present.size()) return kNotFound;
    present[index]->noteOpen();
    *handle = std::make_unique<Unit1Handle>(present[index]);
    return kOk;
}

} // namespace simunit
