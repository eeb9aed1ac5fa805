/*
 * Opens bridges into slots and moves packets, raw blocks and replies between them and the program.
 * Commands name a unit record, and the record's link index picks the slot: openDevices fills the
 * slots, then adoptIdentifiedUnits ties records to them. Identification leaves its result in
 * shared members, so a serial has to be copied before the next bridge is identified. An empty slot
 * yields a null handle, on which sends and block transfers report failure without touching the
 * bus. Waits go through the link's clock and block the caller.
 */
#include "pointer2/link/device_link.h"

#include "platform/msgbox.h"
#include "pointer2/config/pointer_config.h"

#include <algorithm>
#include <thread>

namespace vx::p2 {

DeviceLink::DeviceLink(PointerConfig& config, FtdiBus* bus, LinkClock* clock) : config_(config), bus_(bus) {
    // A clock passed in is kept as a bare pointer and must outlive the link; only the default one
    // is owned here.
    if (!clock) {
        ownClock_ = std::make_unique<RealLinkClock>();
        clock = ownClock_.get();
    }
    clock_ = clock;
    // Without a bus this shows the driver notice, yet construction completes and later calls are
    // turned away by usable().
    loadLibrary();
    currentGain_ = 15;
    gainStepIndex_ = 0;
    gainOffset_ = 0;
}

DeviceLink::~DeviceLink() {
    closeAll();
}

void DeviceLink::sleep(int ms) {
    if (ms > 0) clock_->sleepMs(ms);
}

void DeviceLink::notify(const QString& text, bool warning) {
    ShowMessageBox(nullptr, QString(), text, MB_OK | (warning ? MB_ICONWARNING : MB_ICONINFORMATION));
}

bool DeviceLink::loadLibrary() {
    bound_ = bus_ != nullptr;
    if (!bound_) notify(QStringLiteral("The driver did not install correctly."), true);
    return bound_;
}

bool DeviceLink::usable(const char* entry, bool announce) {
    if (bound_) return true;
    if (announce) notify(QLatin1String(entry) + QStringLiteral(" is not valid!"), false);
    return false;
}

namespace {

bool isUnitEntry(const FtdiDeviceEntry& e) {
    // An entry with unknown identifiers is kept as a candidate; identifyDevice decides once the
    // bridge is open.
    return !e.idsKnown || (e.vendorId == kUnitVendorId && e.productId == kUnitProductId);
}

// Bus positions of the bridges that may be camera units, in bus order.
std::vector<uint32_t> unitPositions(const std::vector<FtdiDeviceEntry>& entries) {
    std::vector<uint32_t> out;
    // The positions index the unfiltered list, because open() takes bus positions: an unrelated
    // adapter at 0 and a unit at 1 give {1}.
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (isUnitEntry(entries[i])) out.push_back(i);
    return out;
}

} // namespace

int DeviceLink::countDevices() {
    if (!usable("FT_CreateDeviceInfoList", true)) return 0;
    std::vector<FtdiDeviceEntry> entries;
    // A failed listing also counts as 0, so the result does not tell a missing unit from a driver
    // error.
    if (bus_->listDevices(&entries) != ft::OK) return 0;
    return static_cast<int>(unitPositions(entries).size());
}

int DeviceLink::listDevices(std::vector<uint32_t>* locations, uint16_t* count) {
    if (*count != 0) *count = 0;
    locations->clear();
    if (!usable("FT_ListDevices", false)) return ft::INVALID_HANDLE;
    std::vector<FtdiDeviceEntry> entries;
    if (const int st = bus_->listDevices(&entries); st != ft::OK) return st;
    for (uint32_t i : unitPositions(entries))
        locations->push_back(entries[i].locationId);
    *count = static_cast<uint16_t>(locations->size());
    return ft::OK;
}

void DeviceLink::closeAll() {
    // Destroys the handle objects, so pointers obtained earlier from deviceHandle must not be used
    // afterwards.
    for (auto& slot : slots_)
        slot.reset();
}

int DeviceLink::closeDevice(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size()) || !slots_[slot]) return ft::INVALID_HANDLE;
    slots_[slot].reset();
    return ft::OK;
}

// On false, slots filled so far stay open until closeAll or the next call. True does not promise a
// unit in each slot, since a rejected bridge is skipped and leaves a gap.
bool DeviceLink::openDevices(int count) {
    closeAll();
    if (!usable("FT_Open", false)) return false;
    count = std::clamp(count, 0, 2);
    std::vector<FtdiDeviceEntry> entries;
    if (bus_->listDevices(&entries) != ft::OK) return false;
    const std::vector<uint32_t> positions = unitPositions(entries);
    for (int i = 0; i < count; ++i) {
        if (i >= static_cast<int>(positions.size())) return false;
        if (bus_->open(positions[i], &slots_[i]) != ft::OK || !slots_[i]) return false;
        // Only a bridge that reports itself as a camera unit is configured, and only its
        // EEPROM is ever checked or repaired; any other is closed as it was found.
        if (!identifyDevice(i)) {
            slots_[i].reset();
            continue;
        }
        FtdiHandle* h = slots_[i].get();
        // The statuses are OR-ed so that later steps still run after a failure; the combined value
        // only tells that something failed, not what.
        int st = h->resetDevice();
        st |= h->setBaudRate(kBaudRate);
        st |= h->purge(ft::PURGE_RX);
        st |= h->resetDevice();
        st |= h->setTimeouts(1, 1000);
        st |= h->setUsbParameters(kTransferSize, kTransferSize);
        // The reader polls single bytes; a short latency timer keeps each poll short.
        st |= h->setLatencyTimer(kLatencyMs);
        // A repaired checksum is non-zero too (13), so it ends the opening with false, in line
        // with the notice that asks for the cable to be reconnected.
        st |= checkEepromChecksum(h);
        if (st != 0) return false;
    }
    return true;
}

bool DeviceLink::identifyDevice(int slot) {
    // Cleared first, so that a failed read cannot leave the previous unit's serial in place.
    serial_.fill(0);
    FtdiHandle* h = deviceHandle(slot);
    if (!h || !usable("FT_EE_Read", true)) return false;
    FtdiProgramData data;
    if (h->readProgramData(&data) != ft::OK) {
        sleep(1);
        if (h->readProgramData(&data) != ft::OK) return false;
    }
    // Copied before the identifiers are compared, so a rejected bridge leaves its serial here as
    // well. A serial of 16 or more characters fills the array with no terminator.
    std::copy_n(data.serialNumber.begin(), std::min<size_t>(data.serialNumber.size(), serial_.size()),
                serial_.begin());
    if (data.vendorId != kUnitVendorId || data.productId != kUnitProductId) return false;
    vendorId_ = data.vendorId;
    productId_ = data.productId;
    return true;
}

int DeviceLink::adoptIdentifiedUnits(int count) {
    int n = 0;
    for (int slot = 0; slot < std::min(count, 2); ++slot) {
        // Identifying again brings this slot's serial into serial_, which after openDevices holds
        // only the last one read.
        if (!slots_[slot] || !identifyDevice(slot)) continue;
        // Records are filled without gaps: if only slot 1 holds a unit, record 0 gets link index
        // 1.
        PointerUnitRecord& r = config_.unit(n);
        r.linkIndex = slot;
        r.serial = serial_;
        ++n;
    }
    return n;
}

FtdiHandle* DeviceLink::deviceHandle(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[slot].get();
}

FtdiHandle* DeviceLink::unitHandle(int unit) const {
    if (unit < 0 || unit > 1) return nullptr;
    return deviceHandle(config_.unit(unit).linkIndex);
}

bool DeviceLink::sendCommand(int unit, int command, int sub, int address, int value, int delayMs) {
    uint8_t bytes[kPacketSize];
    // Arguments saturate at the byte limits: 300 goes out as 255 and -5 as 0.
    CommandPacket{packetByte(command), packetByte(sub), packetByte(address), packetByte(value)}.encodeTo(
        bytes);
    FtdiHandle* h = unitHandle(unit);
    bool sent = false;
    // A short write counts as a failure and the whole packet is sent again from its head byte. Ten
    // failed tries add nine pauses, 90 ms in all.
    for (int attempt = 0; h && attempt < kSendTries && !sent; ++attempt) {
        if (attempt > 0) sleep(10);
        uint32_t written = 0;
        sent = h->write(bytes, kPacketSize, &written) == ft::OK && written == kPacketSize;
    }
    // The settling delay runs even when nothing was sent.
    sleep(delayMs);
    return sent;
}

void DeviceLink::setStream(int unit, bool on, int delayMs) {
    sendCommand(unit, cmd::Stream, 0, 0, on ? 1 : 0, delayMs);
    // Switching off also discards what the unit had already queued, so that the next read does not
    // start with old stream data.
    if (!on) {
        sendCommand(unit, cmd::StreamOffAck, 0, 0, 255, 10);
        drainInput(unit, 100, 30000);
    }
}

void DeviceLink::setOutputFormat(int unit, int value, int delayMs) {
    sendCommand(unit, cmd::OutputFormat, 0, 0, value, delayMs);
}

bool DeviceLink::writeRegister(int unit, int address, int value) {
    return sendCommand(unit, cmd::WriteRegister, 0, address, value, 10);
}

void DeviceLink::drainInput(int unit, int delayMs, int maxReads) {
    sleep(delayMs);
    FtdiHandle* h = unitHandle(unit);
    if (!h) return;
    static thread_local std::vector<uint8_t> scratch(kTransferSize);
    // The limit ends the loop when a unit keeps streaming; otherwise the first empty or failed
    // read does.
    for (int i = 0; i < maxReads; ++i) {
        uint32_t got = 0;
        if (h->read(scratch.data(), kTransferSize, &got) != ft::OK || got == 0) break;
    }
}

bool DeviceLink::uploadThresholdMap(int unit, const uint8_t* map, int stride) {
    const std::vector<uint8_t> bytes = encodeThresholdMapUpload(map, stride);
    uint32_t written = 0;
    // Tried once, unlike a command packet; a short write gives false.
    return writeBlock(unitHandle(unit), bytes.data(), static_cast<uint32_t>(bytes.size()), &written) ==
               ft::OK &&
           written == bytes.size();
}

int DeviceLink::readBlock(FtdiHandle* handle, uint8_t* buffer, uint32_t size, uint32_t* got) {
    if (got) *got = 0;
    if (!handle) return ft::INVALID_HANDLE;
    return handle->read(buffer, size, got);
}

int DeviceLink::writeBlock(FtdiHandle* handle, const uint8_t* buffer, uint32_t size, uint32_t* written) {
    if (written) *written = 0;
    if (!handle) return ft::INVALID_HANDLE;
    return handle->write(buffer, size, written);
}

int DeviceLink::firmwareByteValue(uint8_t b) {
    const QString hex = QString::number(b, 16);
    bool ok = false;
    const int v = hex.toInt(&ok, 10);
    return ok ? v : 0;
}

QString DeviceLink::readFirmwareVersion(int unit) {
    // The two reply bytes have no framing, so the stream must be stopped and its leftovers drained
    // before the request. The unit is left in format 0 with the stream off, and a caller that was
    // streaming has to restart it.
    setOutputFormat(unit, 0, 10);
    sendCommand(unit, cmd::Stream, 0, 0, 0, 10);
    sendCommand(unit, cmd::StreamOffAck, 0, 0, 255, 10);
    drainInput(unit, 100, 30000);
    sendCommand(unit, cmd::FirmwareVersion, 0, 0, 0, 0);
    FtdiHandle* h = unitHandle(unit);
    uint8_t reply[2] = {};
    uint32_t have = 0;
    // The bytes may arrive in separate reads, so each read appends at `have`. Twenty polls add up
    // to 200 ms of waiting.
    for (int poll = 0; h && poll < 20 && have < 2; ++poll) {
        sleep(10);
        uint32_t got = 0;
        if (h->read(reply + have, 2 - have, &got) == ft::OK) have += got;
    }
    if (have < 2) return QString();
    return QStringLiteral("%1.%2").arg(firmwareByteValue(reply[0])).arg(firmwareByteValue(reply[1]));
}

} // namespace vx::p2
