/*
 * Plays the camera unit behind its USB bridge: written bytes are cut into six-byte packets that
 * set registers, threshold map, output format and streaming, and read bytes come from one queue
 * that holds replies and frames alike. No thread makes frames; read() produces at most one per
 * call, when the queue cannot fill the request. Methods called from outside lock mu_, while
 * takeByte, execute, produceFrame and computeChecksum leave the locking to their caller. SimBus
 * lists and opens the bridges; its handles forward to a SimUnit or, for a foreign adapter, give
 * fixed answers.
 */
#include "pointer2/simunit/sim_unit.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace simunit {

namespace {

constexpr uint8_t kHead = '$';
constexpr uint8_t kTail = '&';
constexpr int kOk = 0, kIoError = 4, kInvalidParameter = 6, kEepromReadFailed = 11;

} // namespace

SimUnit::SimUnit(SimClock* clock, std::string serial) : clock_(clock), serial_(std::move(serial)) {
    // A programmed bridge: vendor and product in words 1 and 2, a valid checksum.
    eeprom_[0] = 0x0000;
    eeprom_[1] = 0x0403;
    eeprom_[2] = 0x6014;
    eeprom_[3] = 0x0900;
    for (int i = 4; i < kUserAreaWord; ++i)
        eeprom_[i] = static_cast<uint16_t>(0x1100 + i);
    // Comes after the other words because the sum covers words 0 to 126.
    eeprom_[127] = computeChecksum();
    map_.fill(255); // nothing lit until a threshold map arrives
}

void SimUnit::attachScene(SimScene* scene) {
    std::lock_guard lock(mu_);
    scene_ = scene;
}

// The callback runs with mu_ held, so several faults change in one step as seen by read() and
// write().
void SimUnit::changeFaults(const std::function<void(Faults&)>& change) {
    std::lock_guard lock(mu_);
    change(faults);
}

bool SimUnit::isUnplugged() const {
    std::lock_guard lock(mu_);
    return faults.unplugged;
}

void SimUnit::setFramePeriodMs(int ms) {
    std::lock_guard lock(mu_);
    framePeriodMs_ = ms;
}

std::chrono::steady_clock::time_point SimUnit::lastFrameAt() const {
    std::lock_guard lock(mu_);
    return lastFrameAt_;
}

int64_t SimUnit::framesSent() const {
    std::lock_guard lock(mu_);
    return frames_;
}

// Appends the next frame of the scene, as the output format asks, with the faults asked for.
void SimUnit::produceFrame() {
    if (framePeriodMs_ > 0) {
        const auto nowUs = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        // Too early for the next frame: nothing is queued, and the read gets just what is already
        // there.
        if (nowUs < nextFrameDueUs_) return;
        // Counts on from the due time to keep the rate, but not into the past: with a 10 ms period
        // and a frame due at 100 ms, making it at 103 ms sets 110, making it at 150 ms sets 150.
        // Missed frames are thus not made up for in a burst.
        nextFrameDueUs_ = std::max(nextFrameDueUs_ + framePeriodMs_ * 1000, nowUs);
    }
    scene_->render(frames_, regs_[0], frame_);
    // The scene saw the number counted from 0; the fault intervals below use the count from 1, so
    // garbageEvery = 5 hits the 5th, 10th and 15th frame.
    ++frames_;
    const bool garbage = faults.garbageEvery > 0 && frames_ % faults.garbageEvery == 0;
    for (int i = 0; garbage && i < faults.garbageBytes; ++i) {
        // A plain arithmetic generator: from the same rng_ the same garbage follows, which keeps a
        // failing run repeatable.
        rng_ = rng_ * 1103515245u + 12345u;
        output_.push_back(static_cast<uint8_t>(rng_ >> 16));
    }
    encoded_.clear();
    if (outputFormat_ == 1) {
        encodeImageFrame(frame_, encoded_);
        // Cuts the end of the image, from 307,208 bytes to 307,108, so whatever is queued next
        // begins 100 bytes early.
        if (faults.shortFrameEvery > 0 && frames_ % faults.shortFrameEvery == 0)
            encoded_.resize(encoded_.size() - 100);
    } else {
        // Without the end record, the reader sees this frame's runs followed directly by those of
        // the next.
        const bool dropEnd = faults.dropEndOfFrameEvery > 0 && frames_ % faults.dropEndOfFrameEvery == 0;
        encodeRunFrame(frame_, map_.data(), kMapWidth, encoded_, !dropEnd);
    }
    output_.insert(output_.end(), encoded_.begin(), encoded_.end());
    lastFrameAt_ = std::chrono::steady_clock::now();
}

// XORs in each word, then rotates the 16-bit sum left by one, so the order of the words counts
// too. With the constructor's words, 0xAAAA ^ 0x0000 rotates to 0x5555; that ^ 0x0403 is 0x5156,
// which rotates to 0xA2AC. Word 127 is left out because it stores the result.
uint16_t SimUnit::computeChecksum() const {
    uint32_t sum = 0xAAAA;
    for (int i = 0; i < 127; ++i) {
        sum ^= eeprom_[i];
        sum = ((sum << 1) | (sum >> 15)) & 0xFFFF;
    }
    return static_cast<uint16_t>(sum);
}

void SimUnit::setFirmware(uint8_t major, uint8_t minor) {
    std::lock_guard lock(mu_);
    fwMajor_ = major;
    fwMinor_ = minor;
}

// The next `times` matching writes of register `reg` fail in write(); other writes do not use up
// the count.
void SimUnit::rejectRegisterWrites(int reg, int times) {
    std::lock_guard lock(mu_);
    rejectReg_ = reg;
    rejectTimes_ = times;
}

void SimUnit::corruptChecksum() {
    std::lock_guard lock(mu_);
    // One flipped bit makes the right sum certainly wrong. setUserArea and writeUserArea store a
    // valid one again.
    eeprom_[127] = static_cast<uint16_t>(computeChecksum() ^ 0x0100);
}

// The bytes wait behind what is queued already and ahead of frames made later.
void SimUnit::queueOutput(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mu_);
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

// Two bytes make a word, low byte first: 0x34, 0x12 becomes 0x1234. Unlike writeUserArea this
// leaves uaWrites_ alone, so content prepared by a test is not counted as a write through the
// bridge.
void SimUnit::setUserArea(const std::array<uint8_t, kUserAreaBytes>& bytes) {
    std::lock_guard lock(mu_);
    for (int i = 0; i < kUserAreaBytes; i += 2)
        eeprom_[kUserAreaWord + i / 2] = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
    eeprom_[127] = computeChecksum();
}

std::vector<Packet> SimUnit::packets() const {
    std::lock_guard lock(mu_);
    return log_;
}

// Empties the packet list only; packetCount_ keeps counting from the start.
void SimUnit::clearLog() {
    std::lock_guard lock(mu_);
    log_.clear();
}

uint64_t SimUnit::packetCount() const {
    std::lock_guard lock(mu_);
    return packetCount_;
}

int SimUnit::framingErrors() const {
    std::lock_guard lock(mu_);
    return framingErrors_;
}

uint8_t SimUnit::reg(int address) const {
    std::lock_guard lock(mu_);
    return regs_[static_cast<size_t>(address & 0xFF)];
}

bool SimUnit::streaming() const {
    std::lock_guard lock(mu_);
    return streaming_;
}

int SimUnit::outputFormat() const {
    std::lock_guard lock(mu_);
    return outputFormat_;
}

int SimUnit::streamOffAcks() const {
    std::lock_guard lock(mu_);
    return streamOffAcks_;
}

// The indices are not checked: row and col must lie inside the map.
uint8_t SimUnit::thresholdAt(int row, int col) const {
    std::lock_guard lock(mu_);
    return map_[static_cast<size_t>(row * kMapWidth + col)];
}

std::array<uint8_t, SimUnit::kUserAreaBytes> SimUnit::userArea() const {
    std::lock_guard lock(mu_);
    std::array<uint8_t, kUserAreaBytes> out{};
    for (int i = 0; i < kUserAreaBytes; ++i) {
        const uint16_t w = eeprom_[kUserAreaWord + i / 2];
        out[i] = static_cast<uint8_t>(i % 2 ? w >> 8 : w & 0xFF);
    }
    return out;
}

uint16_t SimUnit::eepromWord(int i) const {
    std::lock_guard lock(mu_);
    return eeprom_[static_cast<size_t>(i)];
}

bool SimUnit::checksumValid() const {
    std::lock_guard lock(mu_);
    return eeprom_[127] == computeChecksum();
}

int SimUnit::eepromWordWrites() const {
    std::lock_guard lock(mu_);
    return wordWrites_;
}

int SimUnit::userAreaWrites() const {
    std::lock_guard lock(mu_);
    return uaWrites_;
}

// Counts what is queued now. Frames are made in read(), so this can be 0 although streaming is on.
int SimUnit::pendingOutput() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(output_.size());
}

uint32_t SimUnit::baudRate() const {
    std::lock_guard lock(mu_);
    return baud_;
}
uint8_t SimUnit::latencyMs() const {
    std::lock_guard lock(mu_);
    return latency_;
}
uint32_t SimUnit::readTimeoutMs() const {
    std::lock_guard lock(mu_);
    return readTimeout_;
}
uint32_t SimUnit::writeTimeoutMs() const {
    std::lock_guard lock(mu_);
    return writeTimeout_;
}
uint32_t SimUnit::transferSize() const {
    std::lock_guard lock(mu_);
    return transfer_;
}
int SimUnit::resets() const {
    std::lock_guard lock(mu_);
    return resets_;
}
int SimUnit::rxPurges() const {
    std::lock_guard lock(mu_);
    return purges_;
}
int SimUnit::opens() const {
    std::lock_guard lock(mu_);
    return opens_;
}
int SimUnit::writeCalls() const {
    std::lock_guard lock(mu_);
    return writeCalls_;
}

// Collects a packet ('$', four bytes, '&') even when it is spread over several write calls.
// Outside a packet each byte other than '$' is a framing error; inside one, a '$' is taken as
// data.
void SimUnit::takeByte(uint8_t b) {
    if (partialCount_ == 0) {
        if (b == kHead)
            partial_[partialCount_++] = b;
        else
            ++framingErrors_;
        return;
    }
    partial_[partialCount_++] = b;
    if (partialCount_ < 6) return;
    partialCount_ = 0;
    // A wrong tail drops all six bytes, even if a '$' among them began a real packet; the search
    // for a head resumes with the next byte.
    if (b != kTail) {
        ++framingErrors_;
        return;
    }
    const Packet p{clock_ ? clock_->nowMs() : 0, partial_[1], partial_[2], partial_[3], partial_[4]};
    // Logged before it is executed, so packets with an unknown command appear in packets() too.
    log_.push_back(p);
    ++packetCount_;
    execute(p);
}

void SimUnit::execute(const Packet& p) {
    switch (p.command) {
    case 1:
        streaming_ = p.value != 0;
        break;
    case 2:
        // Only counted; it is command 1 that switches the stream.
        ++streamOffAcks_;
        break;
    case 3:
        regs_[p.address] = p.value;
        break;
    case 6:
        outputFormat_ = p.value;
        break;
    case 9:
        // The reply joins the queue the frames use, so during streaming it follows any frame bytes
        // that are still unread.
        if (!faults.noFirmwareReply) {
            output_.push_back(fwMajor_);
            output_.push_back(fwMinor_);
        }
        break;
    case 16:
        // Selects a pair of neighbouring columns, which stays selected for the command 17 packets
        // that follow. A number beyond the map sets -1, and those packets then change nothing.
        block_ = p.value < kMapWidth / 2 ? p.value : -1;
        break;
    case 17:
        if (block_ >= 0 && p.sub < kMapHeight) {
            // One packet fills two cells: with block 5 and sub 3, value goes to column 10 and
            // address to column 11 of row 3.
            map_[static_cast<size_t>(p.sub * kMapWidth + 2 * block_ + 1)] = p.address;
            map_[static_cast<size_t>(p.sub * kMapWidth + 2 * block_)] = p.value;
        }
        break;
    default:
        break;
    }
}

// A failing write takes in no byte and leaves *written at 0, but the call is counted all the same.
int SimUnit::write(const uint8_t* data, uint32_t size, uint32_t* written) {
    std::lock_guard lock(mu_);
    ++writeCalls_;
    *written = 0;
    if (faults.unplugged) return kIoError;
    if (faults.failWrites > 0) {
        --faults.failWrites;
        return kIoError;
    }
    // Matches only a write that holds exactly one packet; a register write sent together with
    // others passes. The size is tested before data is touched, so a shorter buffer is not read
    // past its end.
    if (rejectTimes_ > 0 && size == 6 && data[0] == kHead && data[1] == 3 && data[3] == rejectReg_) {
        --rejectTimes_;
        return kIoError;
    }
    for (uint32_t i = 0; i < size; ++i)
        takeByte(data[i]);
    *written = size;
    return kOk;
}

// Does not wait: an empty queue gives kOk with 0 bytes, as the timeouts are merely recorded. Bytes
// already queued still come out after streaming was switched off.
int SimUnit::read(uint8_t* data, uint32_t size, uint32_t* got) {
    std::lock_guard lock(mu_);
    *got = 0;
    if (faults.unplugged) return kIoError;
    // Compares with the size asked for, before the chunk limit below shrinks it.
    if (streaming_ && scene_ && output_.size() < size) produceFrame();
    // Limits the read to a varying 1 to readChunkMax bytes, so the caller has to join the pieces;
    // the rest stays queued.
    if (faults.readChunkMax > 0 && size > 0) {
        rng_ = rng_ * 1103515245u + 12345u;
        size = std::min<uint32_t>(size, 1 + (rng_ >> 8) % static_cast<uint32_t>(faults.readChunkMax));
    }
    const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(output_.size()));
    std::copy_n(output_.begin(), n, data);
    output_.erase(output_.begin(), output_.begin() + n);
    *got = n;
    return kOk;
}

// The vendor comes from EEPROM word 1 but the product from the faults, so a test can present
// another product id without changing the EEPROM.
int SimUnit::programData(vx::FtdiProgramData* out) {
    std::lock_guard lock(mu_);
    out->vendorId = eeprom_[1];
    out->productId = faults.productId;
    out->serialNumber = serial_;
    return kOk;
}

int SimUnit::readUserArea(uint8_t* data, uint32_t size, uint32_t* got) {
    *got = 0;
    {
        // The lock ends with this block because userArea() below takes mu_ itself.
        std::lock_guard lock(mu_);
        if (faults.failUserAreaReads > 0) {
            --faults.failUserAreaReads;
            return kEepromReadFailed;
        }
    }
    if (size > kUserAreaBytes) return kInvalidParameter;
    const auto ua = userArea();
    std::copy_n(ua.begin(), size, data);
    *got = size;
    return kOk;
}

int SimUnit::writeUserArea(const uint8_t* data, uint32_t size) {
    if (size > kUserAreaBytes) return kInvalidParameter;
    // Starts from the current content, so a write shorter than the area keeps the remaining bytes.
    // It stands before the lock because userArea() locks mu_ too.
    auto ua = userArea();
    std::copy_n(data, size, ua.begin());
    std::lock_guard lock(mu_);
    for (int i = 0; i < kUserAreaBytes; i += 2)
        eeprom_[kUserAreaWord + i / 2] = static_cast<uint16_t>(ua[i] | ua[i + 1] << 8);
    eeprom_[127] = computeChecksum(); // the bridge keeps its checksum with the user area
    ++uaWrites_;
    return kOk;
}

int SimUnit::readWord(uint32_t i, uint16_t* v) {
    std::lock_guard lock(mu_);
    if (i >= 128) return kInvalidParameter;
    *v = eeprom_[i];
    return kOk;
}

// Stores the raw word and leaves the checksum alone: whoever changes a word below 127 must also
// write word 127, or checksumValid() reports false.
int SimUnit::writeWord(uint32_t i, uint16_t v) {
    std::lock_guard lock(mu_);
    if (i >= 128) return kInvalidParameter;
    eeprom_[i] = v;
    ++wordWrites_;
    return kOk;
}

// Forgets a half-received packet, so the next one must start with '$' again; registers, map,
// streaming and queued output survive.
void SimUnit::noteReset() {
    std::lock_guard lock(mu_);
    ++resets_;
    partialCount_ = 0;
}
void SimUnit::notePurge(uint32_t mask) {
    std::lock_guard lock(mu_);
    // Bit 0 drops the queued output; other bits have no effect here. A running stream goes on with
    // a later read.
    if (mask & 1) {
        ++purges_;
        output_.clear();
    }
}
void SimUnit::noteBaud(uint32_t baud) {
    std::lock_guard lock(mu_);
    baud_ = baud;
}
void SimUnit::noteTimeouts(uint32_t readMs, uint32_t writeMs) {
    std::lock_guard lock(mu_);
    readTimeout_ = readMs;
    writeTimeout_ = writeMs;
}
void SimUnit::noteTransfer(uint32_t in) {
    std::lock_guard lock(mu_);
    transfer_ = in;
}
void SimUnit::noteLatency(uint8_t ms) {
    std::lock_guard lock(mu_);
    latency_ = ms;
}
void SimUnit::noteOpen() {
    std::lock_guard lock(mu_);
    ++opens_;
}

namespace {

// The handle of a simulated camera unit.
class UnitHandle : public vx::FtdiHandle {
  public:
    // The handle does not own the unit, which must outlive it.
    explicit UnitHandle(SimUnit* u) : u_(u) {}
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
    int setUsbParameters(uint32_t in, uint32_t) override {
        u_->noteTransfer(in);
        return kOk;
    }
    int setLatencyTimer(uint8_t ms) override {
        u_->noteLatency(ms);
        return kOk;
    }
    int getLatencyTimer(uint8_t* ms) override {
        *ms = u_->latencyMs();
        return kOk;
    }
    int setFlowControl(uint16_t, uint8_t, uint8_t) override { return kOk; }
    int getQueueStatus(uint32_t* rx) override {
        *rx = static_cast<uint32_t>(u_->pendingOutput());
        return kOk;
    }
    int write(const uint8_t* d, uint32_t n, uint32_t* w) override { return u_->write(d, n, w); }
    int read(uint8_t* d, uint32_t n, uint32_t* g) override { return u_->read(d, n, g); }
    int readProgramData(vx::FtdiProgramData* out) override { return u_->programData(out); }
    int userAreaSize(uint32_t* size) override {
        *size = SimUnit::kUserAreaBytes;
        return kOk;
    }
    int readUserArea(uint8_t* d, uint32_t n, uint32_t* g) override { return u_->readUserArea(d, n, g); }
    int writeUserArea(const uint8_t* d, uint32_t n) override { return u_->writeUserArea(d, n); }
    int readEepromWord(uint32_t i, uint16_t* v) override { return u_->readWord(i, v); }
    int writeEepromWord(uint32_t i, uint16_t v) override { return u_->writeWord(i, v); }

  private:
    SimUnit* u_;
};

// The handle of some other adapter: it answers, and counts everything written to it.
class ForeignHandle : public vx::FtdiHandle {
  public:
    // The counter belongs to the bus and is shared by its foreign handles, so the bus must outlive
    // them.
    ForeignHandle(uint16_t productId, int* writes) : productId_(productId), writes_(writes) {}
    int resetDevice() override { return kOk; }
    int setBaudRate(uint32_t) override { return kOk; }
    int purge(uint32_t) override { return kOk; }
    int setTimeouts(uint32_t, uint32_t) override { return kOk; }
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
    // Reports all bytes as sent, so the caller carries on; a call counts once, whatever its
    // length.
    int write(const uint8_t*, uint32_t n, uint32_t* w) override {
        ++*writes_;
        *w = n;
        return kOk;
    }
    int read(uint8_t*, uint32_t, uint32_t* g) override {
        *g = 0;
        return kOk;
    }
    int readProgramData(vx::FtdiProgramData* out) override {
        out->vendorId = 0x0403;
        out->productId = productId_;
        out->serialNumber = "FOREIGN1";
        return kOk;
    }
    int userAreaSize(uint32_t* size) override {
        *size = 0;
        return kOk;
    }
    int readUserArea(uint8_t*, uint32_t, uint32_t* g) override {
        *g = 0;
        return kOk;
    }
    int writeUserArea(const uint8_t*, uint32_t) override {
        ++*writes_;
        return kOk;
    }
    int readEepromWord(uint32_t, uint16_t* v) override {
        *v = 0;
        return kOk;
    }
    int writeEepromWord(uint32_t, uint16_t) override {
        ++*writes_;
        return kOk;
    }

  private:
    uint16_t productId_;
    int* writes_;
};

} // namespace

// The unit is not owned. The order of attaching fixes the positions and locations that listDevices
// reports.
void SimBus::attach(SimUnit* unit) {
    slots_.push_back({unit, 0});
}

// The null unit marks the slot as foreign for listDevices and open.
void SimBus::attachForeign(uint16_t productId) {
    slots_.push_back({nullptr, productId});
}

int SimBus::listDevices(std::vector<vx::FtdiDeviceEntry>* entries) {
    entries->clear();
    uint32_t location = 0x101;
    for (const Slot& s : slots_) {
        // An unplugged unit keeps its location number, while later entries move up in position:
        // with the second of three unplugged, the list holds 0x101 and 0x103, and open(1) gives
        // the third.
        if (s.unit && s.unit->isUnplugged()) {
            ++location;
            continue;
        }
        vx::FtdiDeviceEntry e;
        e.idsKnown = reportIds_;
        // Otherwise the entry keeps its default ids, and a caller learns the real ones from
        // readProgramData after opening.
        if (reportIds_) {
            e.vendorId = 0x0403;
            e.productId = s.unit ? s.unit->faults.productId : s.productId;
        }
        e.locationId = location++;
        entries->push_back(e);
    }
    return kOk;
}

int SimBus::open(uint32_t index, std::unique_ptr<vx::FtdiHandle>* handle) {
    // Cleared first, so the caller holds no old handle when the index is not found.
    handle->reset();
    // Positions count the bridges that are plugged in, as the listing shows them.
    std::vector<const Slot*> present;
    // Must skip the same slots as listDevices, or an index from the listing would open another
    // device. It looks at the present state, so a unit unplugged since the listing shifts those
    // after it.
    for (const Slot& s : slots_)
        if (!s.unit || !s.unit->isUnplugged()) present.push_back(&s);
    if (index >= present.size()) return 2; // device not found
    const Slot& s = *present[index];
    if (s.unit) {
        s.unit->noteOpen();
        *handle = std::make_unique<UnitHandle>(s.unit);
    } else {
        ++foreignOpens_;
        *handle = std::make_unique<ForeignHandle>(s.productId, &foreignWrites_);
    }
    return kOk;
}

} // namespace simunit
