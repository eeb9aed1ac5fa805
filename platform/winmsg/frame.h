// The wire form of one message between two programs: one datagram of a sequenced-packet socket.
#pragma once

#include "platform/winmsg/copydata.h"
#include "platform/winmsg/messages.h"

#include <QByteArray>

#include <optional>

namespace vx::msg {

enum class FrameKind : uint8_t { Post = 1, Send = 2, Reply = 3 };

// The answer a receiver gives to a sent message.
enum class ReplyStatus : uint8_t { Handled = 0, NoWindow = 1 };

struct Frame {
    FrameKind kind = FrameKind::Post;
    uint32_t id = 0;                           // request number of a send and of its reply
    HWND target = 0;                           // post and send
    UINT message = 0;                          // post and send
    WPARAM wParam = 0;                         // post and send
    LPARAM lParam = 0;                         // post and send; the handler's result in a reply
    ReplyStatus status = ReplyStatus::Handled; // reply
    std::optional<CopyData> copyData;          // only a sent WM_COPYDATA
};

// Layout, little-endian: magic u32, version u8, kind u8, flags u16, id u32, target u32,
// message u32, wParam u64, lParam i64 (36 bytes); with copy data also dwData u64, cbData u32, bytes.
inline constexpr int kFrameHeaderBytes = 36;
inline constexpr int kCopyDataHeaderBytes = 12;
inline constexpr int kMaxFrameBytes = kFrameHeaderBytes + kCopyDataHeaderBytes + kMaxCopyDataBytes;

// Empty when the frame cannot travel (copy data on anything but a sent WM_COPYDATA, or too long).
QByteArray EncodeFrame(const Frame& frame);

// Empty for anything that is not exactly one well-formed frame.
std::optional<Frame> DecodeFrame(const uint8_t* data, size_t size);

} // namespace vx::msg
