/*
 * Turns a Frame into the bytes of one datagram and back, using fixed offsets and little-endian
 * fields. EncodeFrame checks the frame before it allocates, and DecodeFrame checks size, magic and
 * version before it reads the other fields. Both apply CopyDataRuleHolds to posts and sends, while
 * replies take a separate path because their flags field carries a status. A new field therefore
 * needs the same offset in both functions, and the header size must grow with it.
 */
#include "frame.h"

#include "platform/byteorder.h"

#include <cstring>

namespace vx::msg {

namespace {

constexpr uint32_t kMagic = 0x4D575856; // "VXWM"
constexpr uint8_t kVersion = 1;
constexpr uint16_t kFlagCopyData = 0x0001;

// WM_COPYDATA is only ever sent, and never without its data.
bool CopyDataRuleHolds(const Frame& f, bool hasCopyData) {
    return f.message == WM_COPYDATA ? hasCopyData && f.kind == FrameKind::Send : !hasCopyData;
}

} // namespace

QByteArray EncodeFrame(const Frame& f) {
    if (f.kind == FrameKind::Reply ? f.copyData.has_value() : !CopyDataRuleHolds(f, f.copyData.has_value()))
        return {};
    // This bound also keeps the narrowing to int below, and the 32-bit length field, in range.
    if (f.copyData && f.copyData->data.size() > kMaxCopyDataBytes) return {};
    const int extra = f.copyData ? kCopyDataHeaderBytes + static_cast<int>(f.copyData->data.size()) : 0;
    QByteArray out(kFrameHeaderBytes + extra, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    le::PutU32(p, kMagic);
    le::PutU8(p + 4, kVersion);
    le::PutU8(p + 5, static_cast<uint8_t>(f.kind));
    // A reply keeps its status in the high byte, so NoWindow (1) gives 0x0100; other kinds use bit
    // 0 to announce copy data.
    const uint16_t flags =
        f.kind == FrameKind::Reply ? static_cast<uint16_t>(f.status) << 8 : (f.copyData ? kFlagCopyData : 0);
    le::PutU16(p + 6, flags);
    le::PutU32(p + 8, f.id);
    le::PutU32(p + 12, f.target);
    le::PutU32(p + 16, f.message);
    le::PutU64(p + 20, f.wParam);
    le::PutU64(p + 28, static_cast<uint64_t>(f.lParam));
    if (f.copyData) {
        le::PutU64(p + 36, f.copyData->dwData);
        le::PutU32(p + 44, static_cast<uint32_t>(f.copyData->data.size()));
        if (!f.copyData->data.isEmpty())
            std::memcpy(p + 48, f.copyData->data.constData(), static_cast<size_t>(f.copyData->data.size()));
    }
    return out;
}

std::optional<Frame> DecodeFrame(const uint8_t* p, size_t size) {
    if (size < kFrameHeaderBytes || size > kMaxFrameBytes) return std::nullopt;
    if (le::GetU32(p) != kMagic || le::GetU8(p + 4) != kVersion) return std::nullopt;
    Frame f;
    const uint8_t kind = le::GetU8(p + 5);
    // Checked before the cast, so f.kind holds only declared enumerators.
    if (kind < 1 || kind > 3) return std::nullopt;
    f.kind = static_cast<FrameKind>(kind);
    const uint16_t flags = le::GetU16(p + 6);
    f.id = le::GetU32(p + 8);
    f.target = le::GetU32(p + 12);
    f.message = le::GetU32(p + 16);
    f.wParam = le::GetU64(p + 20);
    f.lParam = static_cast<LPARAM>(le::GetU64(p + 28));
    if (f.kind == FrameKind::Reply) {
        const uint16_t status = flags >> 8;
        if ((flags & 0xFF) != 0 || status > static_cast<uint16_t>(ReplyStatus::NoWindow)) return std::nullopt;
        f.status = static_cast<ReplyStatus>(status);
        return size == kFrameHeaderBytes ? std::optional<Frame>(f) : std::nullopt;
    }
    if (f.target == 0 || (flags & ~kFlagCopyData) != 0) return std::nullopt;
    const bool hasCopyData = (flags & kFlagCopyData) != 0;
    if (!CopyDataRuleHolds(f, hasCopyData)) return std::nullopt;
    if (!hasCopyData) return size == kFrameHeaderBytes ? std::optional<Frame>(f) : std::nullopt;
    // The length field ends at byte 48, so that many bytes must be there before it is read.
    if (size < kFrameHeaderBytes + kCopyDataHeaderBytes) return std::nullopt;
    const uint32_t cbData = le::GetU32(p + 44);
    // The length must account for every byte: cbData 5 requires a datagram of exactly 53.
    if (cbData > kMaxCopyDataBytes || size != kFrameHeaderBytes + kCopyDataHeaderBytes + cbData)
        return std::nullopt;
    CopyData cd;
    cd.dwData = le::GetU64(p + 36);
    // This constructor copies the bytes, so the frame stays valid when the caller reuses its
    // receive buffer.
    cd.data = QByteArray(reinterpret_cast<const char*>(p + 48), static_cast<qsizetype>(cbData));
    f.copyData = std::move(cd);
    return f;
}

} // namespace vx::msg
