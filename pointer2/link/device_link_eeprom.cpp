// The bridge EEPROM of a camera unit: its checksum and the user area that holds the first
// unit's calibration.
#include "pointer2/config/pointer_config.h"
#include "pointer2/link/device_link.h"
#include "pointer2/link/user_area.h"

namespace vx::p2 {

// Reads the whole EEPROM word by word. A null handle, no driver or a single failed read gives
// kEepromUnreadable, and nothing is written in those cases.
int DeviceLink::checkEepromChecksum(FtdiHandle* handle) {
    uint16_t words[ft::EEPROM_WORDS] = {};
    if (!handle || !usable("FT_ReadEE", true)) return kEepromUnreadable;
    for (uint32_t i = 0; i < ft::EEPROM_WORDS; ++i)
        if (handle->readEepromWord(i, &words[i]) != ft::OK) return kEepromUnreadable;
    // The last word stores the checksum of all the words before it, so it is left out of the sum.
    const uint16_t sum = FtdiEepromChecksum(words, ft::EEPROM_WORDS - 1);
    if (sum == words[ft::EEPROM_WORDS - 1]) return kEepromGood;
    if (usable("FT_WriteEE", true) && handle->writeEepromWord(ft::EEPROM_WORDS - 1, sum) != ft::OK) {
        sleep(1);
        handle->writeEepromWord(ft::EEPROM_WORDS - 1, sum);
    }
    notify(QStringLiteral("A projector was not able to be detected.\nPlease remove a USB cable, and connect "
                          "after waiting for 10 seconds. "),
           false);
    return kEepromRepaired;
}

bool DeviceLink::readUserArea() {
    if (!usable("FT_EE_UARead", true)) return false;
    FtdiHandle* h = unitHandle(0);
    if (!h) return false;
    uint8_t bytes[kUserAreaSize] = {};
    uint32_t got = 0;
    // A short read is treated like a failed one and retried once after a pause.
    if (h->readUserArea(bytes, kUserAreaSize, &got) != ft::OK || got != kUserAreaSize) {
        sleep(1);
        got = 0;
        if (h->readUserArea(bytes, kUserAreaSize, &got) != ft::OK || got != kUserAreaSize) return false;
    }
    // The configuration changes only after a full-length read; a failure leaves it as it was.
    applyUserArea(decodeUserArea(bytes), config_);
    return true;
}

// Writes to the unit of record 0 only, with one retry after 1 ms.
bool DeviceLink::writeUserAreaBytes(const uint8_t* bytes, uint32_t size) {
    if (!usable("FT_EE_UAWrite", true)) return false;
    FtdiHandle* h = unitHandle(0);
    if (!h) return false;
    if (h->writeUserArea(bytes, size) == ft::OK) return true;
    sleep(1);
    return h->writeUserArea(bytes, size) == ft::OK;
}

bool DeviceLink::writeUserArea() {
    userAreaError_.clear();
    UserAreaRecord r;
    // The range check comes before any write, so a refused record leaves the stored calibration
    // untouched. userAreaError_ explains only such a refusal; it stays empty when the device write
    // itself fails.
    if (!userAreaFromConfig(config_, &r, &userAreaError_)) return false;
    uint8_t bytes[kUserAreaSize];
    encodeUserArea(r, bytes);
    return writeUserAreaBytes(bytes, kUserAreaSize);
}

bool DeviceLink::writeUserAreaHeader() {
    userAreaError_.clear();
    // The header carries no points, so no point can keep it from being written.
    UserAreaRecord r;
    const PointerSettings& s = config_.settings();
    r.LensSelect = packetByte(s.LensSelect);
    r.CheckCeiling = s.CheckCeiling;
    r.CheckRear = s.CheckRear;
    r.CornerCount = packetByte(config_.unit(0).CornerCount);
    r.CalibAction = packetByte(s.CalibAction);
    r.referenceScreen = s.referenceScreen;
    uint8_t bytes[kUserAreaSize];
    // The encoder clears and fills a full-size area, so the buffer must be that large although
    // only the header bytes are passed on. The zero points and region behind them are not sent.
    encodeUserArea(r, bytes);
    return writeUserAreaBytes(bytes, kUserAreaHeaderSize);
}

} // namespace vx::p2
