// libFuzzer target: any bytes received as one message frame, as the message host decodes a
// datagram, and the copy data of a sent WM_COPYDATA read as the programs read it (a handed
// string, a handed path). A frame that decodes must encode to the same bytes again.
#include "platform/testing/fuzz_support.h"
#include "platform/winmsg/copydata.h"
#include "platform/winmsg/frame.h"

#include <cstring>

using namespace vx::msg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const std::optional<Frame> f = DecodeFrame(data, size)) {
        vx::fuzz::Require(size <= size_t(kMaxFrameBytes), "a decoded frame is no longer than a frame may be");
        const QByteArray again = EncodeFrame(*f);
        vx::fuzz::Require(!again.isEmpty(), "a decoded frame can be sent again");
        const std::optional<Frame> g =
            DecodeFrame(reinterpret_cast<const uint8_t*>(again.constData()), size_t(again.size()));
        vx::fuzz::Require(g && EncodeFrame(*g) == again, "a frame decodes to what it encodes");
        if (f->copyData) {
            vx::fuzz::Require(f->copyData->data.size() <= kMaxCopyDataBytes, "copy data is bounded");
            const QString text = UnpackCopyDataString(f->copyData->data);
            vx::fuzz::Require(text.size() <= kCopyDataStringChars, "a handed string is at most 255 units");
            const QString path = UnpackCopyDataPath(f->copyData->data);
            vx::fuzz::Require(!path.contains(QChar(0)), "a handed path stops at its NUL");
        }
    }
    // The copy data alone, as a receiver reads it whatever the frame around it.
    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = UnpackCopyDataString(raw);
    vx::fuzz::Require(text.size() <= kCopyDataStringChars, "a handed string is at most 255 units");
    const QString path = UnpackCopyDataPath(raw);
    if (path.size() <= kCopyDataStringChars && !path.isEmpty()) {
        const QByteArray packed = PackCopyDataPath(path);
        vx::fuzz::Require(UnpackCopyDataPath(packed) == path,
                          "a path read from copy data packs back to itself");
    }
    return 0;
}
