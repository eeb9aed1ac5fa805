/*
 * Drives USB-serial bridges through libftdi1 and libusb behind the FtdiBus and FtdiHandle
 * interfaces. LibFtdiBus::listDevices records the bus and address of the bridges it finds, and
 * open turns an index into that record into an open libftdi context, which the returned handle
 * then owns. The handle's methods translate the library's results into the ft status codes. Its
 * user area calls share a cached copy of the EEPROM, filled on first use, in which
 * FtdiUserAreaSpan locates the area.
 */
#include "platform/ftdi_libftdi.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// The chip sends a (possibly empty) packet at least once per latency period, so a read
// returns long before this guard; libusb drops the bytes of a transfer that times out,
// which is why the caller's 1 ms read time-out is not passed on literally.
constexpr int kReadGuardMs = 50;

// libftdi reports failure as a negative number and success as zero or a count, so a non-negative
// result becomes OK.
int statusOf(int ret) {
    return ret < 0 ? ft::IO_ERROR : ft::OK;
}

// One open bridge on its own libftdi context.
class LibFtdiHandle : public FtdiHandle {
  public:
    // Takes over a context that is already open; the destructor closes and frees it, so the caller
    // must not free it once the handle exists.
    explicit LibFtdiHandle(ftdi_context* ctx) : ctx_(ctx) {}
    ~LibFtdiHandle() override {
        ftdi_usb_close(ctx_);
        ftdi_free(ctx_);
    }

    int resetDevice() override { return statusOf(ftdi_usb_reset(ctx_)); }
    int setBaudRate(uint32_t baud) override {
        return ftdi_set_baudrate(ctx_, static_cast<int>(baud)) < 0 ? ft::INVALID_BAUD_RATE : ft::OK;
    }
    // The results are OR-ed: a negative int has its sign bit set, so the combination is negative
    // when either flush failed, and the second flush runs even after the first one failed. A mask
    // with neither bit does nothing and returns OK.
    int purge(uint32_t mask) override {
        int ret = 0;
        if (mask & ft::PURGE_RX) ret |= ftdi_tciflush(ctx_);
        if (mask & ft::PURGE_TX) ret |= ftdi_tcoflush(ctx_);
        return statusOf(ret);
    }
    // libusb takes a time-out of 0 as unlimited, so the write value is raised to at least 1. Both
    // values are capped before the conversion to int: a read value of 1 gives 50, 200 stays 200
    // and 100000 becomes 60000.
    int setTimeouts(uint32_t readMs, uint32_t writeMs) override {
        ctx_->usb_read_timeout =
            std::max<int>(static_cast<int>(std::min<uint32_t>(readMs, 60000)), kReadGuardMs);
        ctx_->usb_write_timeout = static_cast<int>(std::clamp<uint32_t>(writeMs, 1, 60000));
        return ft::OK;
    }
    // A size of 0 leaves the chunk size of that direction as it is.
    int setUsbParameters(uint32_t inSize, uint32_t outSize) override {
        int ret = 0;
        if (inSize) ret |= ftdi_read_data_set_chunksize(ctx_, inSize);
        if (outSize) ret |= ftdi_write_data_set_chunksize(ctx_, outSize);
        return statusOf(ret);
    }
    int setLatencyTimer(uint8_t ms) override { return statusOf(ftdi_set_latency_timer(ctx_, ms)); }
    // The caller's byte is written even when the request fails, so only the status tells whether
    // it means anything.
    int getLatencyTimer(uint8_t* ms) override {
        unsigned char v = 0;
        const int ret = ftdi_get_latency_timer(ctx_, &v);
        if (ms) *ms = v;
        return statusOf(ret);
    }
    // The mode must equal one of the four constants; a combination such as 0x0300 is refused
    // without touching the chip. The xon and xoff characters matter for FLOW_XON_XOFF alone.
    int setFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) override {
        switch (mode) {
        case ft::FLOW_NONE:
            return statusOf(ftdi_setflowctrl(ctx_, SIO_DISABLE_FLOW_CTRL));
        case ft::FLOW_RTS_CTS:
            return statusOf(ftdi_setflowctrl(ctx_, SIO_RTS_CTS_HS));
        case ft::FLOW_DTR_DSR:
            return statusOf(ftdi_setflowctrl(ctx_, SIO_DTR_DSR_HS));
        case ft::FLOW_XON_XOFF:
            return statusOf(ftdi_setflowctrl_xonxoff(ctx_, xon, xoff));
        default:
            return ft::INVALID_PARAMETER;
        }
    }
    // No USB transfer happens here, so 0 does not show that the chip has nothing waiting; a read
    // is what fetches more.
    int getQueueStatus(uint32_t* rxBytes) override {
        // libftdi keeps no receive queue of its own beyond the bytes of its last transfer.
        if (rxBytes) *rxBytes = ctx_->readbuffer_remaining;
        return ft::OK;
    }

    int write(const uint8_t* data, uint32_t size, uint32_t* written) override {
        // Cleared first, so the count is 0 on failure, although earlier chunks of the same call
        // may already have gone out.
        if (written) *written = 0;
        const int ret = ftdi_write_data(ctx_, data, static_cast<int>(size));
        if (ret < 0) return ft::IO_ERROR;
        if (written) *written = static_cast<uint32_t>(ret);
        return ft::OK;
    }
    int read(uint8_t* data, uint32_t size, uint32_t* got) override {
        if (got) *got = 0;
        const int ret = ftdi_read_data(ctx_, data, static_cast<int>(size));
        // A time-out counts as an empty read: the status is OK and the count stays 0, so callers
        // have to look at the count too.
        if (ret == LIBUSB_ERROR_TIMEOUT) return ft::OK;
        if (ret < 0) return ft::IO_ERROR;
        if (got) *got = static_cast<uint32_t>(ret);
        return ft::OK;
    }

    int readProgramData(FtdiProgramData* out) override {
        // The device descriptor carries what the EEPROM programs into it, without the
        // EEPROM being read (or trusted) first.
        libusb_device* dev = libusb_get_device(ctx_->usb_dev);
        libusb_device_descriptor desc{};
        if (!dev || libusb_get_device_descriptor(dev, &desc) < 0) return ft::IO_ERROR;
        out->vendorId = desc.idVendor;
        out->productId = desc.idProduct;
        out->serialNumber.clear();
        // Index 0 means that the device has no serial string. A string that cannot be read leaves
        // the serial number empty and the call still succeeds, since the identifiers are already
        // filled in.
        if (desc.iSerialNumber) {
            unsigned char buf[64] = {};
            const int n =
                libusb_get_string_descriptor_ascii(ctx_->usb_dev, desc.iSerialNumber, buf, sizeof buf);
            if (n > 0) out->serialNumber.assign(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        }
        return ft::OK;
    }

    int userAreaSize(uint32_t* size) override {
        int first = 0, count = 0;
        const int st = userArea(&first, &count);
        if (size) *size = st == ft::OK ? static_cast<uint32_t>(count) : 0;
        return st;
    }
    int readUserArea(uint8_t* data, uint32_t size, uint32_t* got) override {
        if (got) *got = 0;
        int first = 0, count = 0;
        if (const int st = userArea(&first, &count); st != ft::OK) return st;
        // A request larger than the area is shortened, and `got` tells by how much; writeUserArea
        // refuses such a size instead.
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(count));
        for (uint32_t i = 0; i < n; ++i) {
            const int byte = first + static_cast<int>(i);
            // Even bytes are the low half of a word, odd bytes the high half: byte 0x1B is the
            // high half of word 13.
            const uint16_t w = image_[byte / 2];
            data[i] = static_cast<uint8_t>(byte % 2 ? w >> 8 : w & 0xFF);
        }
        if (got) *got = n;
        return ft::OK;
    }
    // Builds the complete new image in `next` before any word goes to the device, so a bad size or
    // an unusable area is refused with nothing changed. Bytes of the area beyond `size` keep their
    // content.
    int writeUserArea(const uint8_t* data, uint32_t size) override {
        int first = 0, count = 0;
        if (const int st = userArea(&first, &count); st != ft::OK) return st;
        if (size > static_cast<uint32_t>(count)) return ft::INVALID_PARAMETER;
        uint16_t next[ft::EEPROM_WORDS];
        std::copy(image_, image_ + ft::EEPROM_WORDS, next);
        for (uint32_t i = 0; i < size; ++i) {
            const int byte = first + static_cast<int>(i);
            uint16_t& w = next[byte / 2];
            // Replaces one half and keeps the other: 0xAB put into 0x1234 gives 0x12AB at an even
            // byte and 0xAB34 at an odd one.
            w = byte % 2 ? static_cast<uint16_t>((w & 0x00FF) | (data[i] << 8))
                         : static_cast<uint16_t>((w & 0xFF00) | data[i]);
        }
        // Has to follow the byte loop, because the sum covers the words just changed.
        next[ft::EEPROM_WORDS - 1] = FtdiEepromChecksum(next, ft::EEPROM_WORDS - 1);
        for (int i = 0; i < ft::EEPROM_WORDS; ++i) {
            // Words that already match are skipped. The cached copy takes a new word only once the
            // library has accepted it.
            if (next[i] == image_[i]) continue;
            if (ftdi_write_eeprom_location(ctx_, i, next[i]) < 0) return ft::EEPROM_WRITE_FAILED;
            image_[i] = next[i];
        }
        return ft::OK;
    }
    // Asks the device and bypasses the cached image. On failure `value` is left untouched.
    int readEepromWord(uint32_t wordOffset, uint16_t* value) override {
        if (wordOffset >= ft::EEPROM_WORDS) return ft::INVALID_PARAMETER;
        unsigned short v = 0;
        if (ftdi_read_eeprom_location(ctx_, static_cast<int>(wordOffset), &v) < 0)
            return ft::EEPROM_READ_FAILED;
        *value = v;
        return ft::OK;
    }
    int writeEepromWord(uint32_t wordOffset, uint16_t value) override {
        if (wordOffset >= ft::EEPROM_WORDS) return ft::INVALID_PARAMETER;
        if (ftdi_write_eeprom_location(ctx_, static_cast<int>(wordOffset), value) < 0)
            return ft::EEPROM_WRITE_FAILED;
        // The word may be one of the string pointers that locate the user area, so the next user
        // area call reads the whole image again.
        imageValid_ = false;
        return ft::OK;
    }

  private:
    // Loads the image if needed, then locates the area in it. The flag is set only after the last
    // word has arrived, so a read that fails midway makes the next call start over.
    int userArea(int* first, int* count) {
        if (!imageValid_) {
            for (int i = 0; i < ft::EEPROM_WORDS; ++i) {
                unsigned short v = 0;
                if (ftdi_read_eeprom_location(ctx_, i, &v) < 0) return ft::EEPROM_READ_FAILED;
                image_[i] = v;
            }
            imageValid_ = true;
        }
        return FtdiUserAreaSpan(image_, ft::EEPROM_WORDS, first, count) ? ft::OK : ft::EEPROM_NOT_PRESENT;
    }

    ftdi_context* ctx_;
    // Meaningful only while imageValid_ is true.
    uint16_t image_[ft::EEPROM_WORDS] = {};
    bool imageValid_ = false;
};

} // namespace

// Takes the string descriptor that reaches furthest and returns the bytes from its end to the
// checksum word. For 128 words with strings at 0x14 (10 bytes), 0x1E (32) and 0x3E (18), the last
// one ends at byte 80, so the area is bytes 80 to 253, 174 in all. Both outputs stay untouched
// when it returns false.
bool FtdiUserAreaSpan(const uint16_t* words, int wordCount, int* firstByte, int* byteCount) {
    // Keeps the pointer reads up to byte 0x13 inside the image.
    if (wordCount < 16) return false;
    const int bytes = wordCount * 2;
    auto byteAt = [&](int i) { return static_cast<int>(i % 2 ? words[i / 2] >> 8 : words[i / 2] & 0xFF); };
    // Manufacturer, product and serial string descriptors: pointer and length pairs at
    // bytes 0x0E..0x13. Older chips set bit 7 of the pointer; it is masked to the image.
    int end = 0;
    for (int p = 0x0E; p <= 0x12; p += 2) {
        const int len = byteAt(p + 1);
        if (len == 0) continue;
        // Works as a mask only for a power-of-two size: 64 words give 0x7F, which turns 0x94 into
        // 0x14.
        const int at = byteAt(p) & (bytes - 1);
        // A string may neither start inside the header nor reach the checksum word. An image full
        // of 0xFF fails here, as its length of 255 runs past the end.
        if (at < 0x14 || at + len > bytes - 2) return false;
        end = std::max(end, at + len);
    }
    // All three lengths were 0, as in an image of zeros.
    if (end == 0) return false;
    // An end of 0x4F becomes 0x50.
    end = (end + 1) & ~1;       // the area starts on a word
    const int last = bytes - 2; // the checksum word is not part of it
    if (end >= last) return false;
    *firstByte = end;
    *byteCount = last - end;
    return true;
}

// Fills `entries` and addresses_ in step, so that a position in one fits the other; open relies on
// this. Both are empty after a failure.
int LibFtdiBus::listDevices(std::vector<FtdiDeviceEntry>* entries) {
    entries->clear();
    addresses_.clear();
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return ft::OK; // no USB subsystem (libusb could not start): no bridges
    ftdi_device_list* list = nullptr;
    const int n = ftdi_usb_find_all(ctx, &list, 0, 0); // 0, 0: FTDI's own identifiers
    if (n < 0) {
        ftdi_free(ctx);
        return ft::IO_ERROR;
    }
    for (ftdi_device_list* it = list; it; it = it->next) {
        libusb_device_descriptor desc{};
        // Skipped in both lists, so their positions stay aligned.
        if (libusb_get_device_descriptor(it->dev, &desc) < 0) continue;
        FtdiDeviceEntry e;
        e.idsKnown = true;
        e.vendorId = desc.idVendor;
        e.productId = desc.idProduct;
        const uint8_t bus = libusb_get_bus_number(it->dev);
        const uint8_t addr = libusb_get_device_address(it->dev);
        // Bus 2 with address 5 gives 0x205.
        e.locationId = (static_cast<uint32_t>(bus) << 8) | addr;
        entries->push_back(e);
        addresses_.push_back({bus, addr});
    }
    // The list holds references to libusb devices, so it goes before the context whose libusb
    // session they belong to.
    ftdi_list_free(&list);
    ftdi_free(ctx);
    return ft::OK;
}

// The index refers to the last listing. A new listing is made only when there are no addresses, so
// positions a caller has seen do not shift under it. The handle stays empty unless the result is
// OK.
int LibFtdiBus::open(uint32_t index, std::unique_ptr<FtdiHandle>* handle) {
    handle->reset();
    if (addresses_.empty()) {
        std::vector<FtdiDeviceEntry> entries;
        if (const int st = listDevices(&entries); st != ft::OK) return st;
    }
    if (index >= addresses_.size()) return ft::DEVICE_NOT_FOUND;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return ft::DEVICE_NOT_FOUND;
    if (ftdi_usb_open_bus_addr(ctx, addresses_[index].bus, addresses_[index].address) < 0) {
        // No handle owns the context yet, so it is freed here.
        ftdi_free(ctx);
        return ft::DEVICE_NOT_OPENED;
    }
    *handle = std::make_unique<LibFtdiHandle>(ctx);
    return ft::OK;
}

} // namespace vx
