/*
 * Checks the bytes of handed strings, handed paths and whole message frames in memory, with no
 * window or socket involved. The string and path tests pack text and read it back, also at the
 * 255-unit cut and at the size limit. The frame tests send a post, a send and a reply through
 * EncodeFrame and DecodeFrame, then damage one good frame a field at a time. Field offsets are
 * written out as numbers there, so a change of the frame layout has to be carried into this code.
 */
#include "platform/byteorder.h"
#include "platform/winmsg/copydata.h"
#include "platform/winmsg/frame.h"

#include <gtest/gtest.h>

using namespace vx::msg;

TEST(CopyDataString, PackedBufferLayout) {
    const QByteArray b = PackCopyDataString(QStringLiteral("C:/Tür.qwp"));
    // The size does not depend on the text: 255 units and a terminator take 512 bytes, and one
    // more byte follows.
    ASSERT_EQ(b.size(), 513);
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    EXPECT_EQ(vx::le::GetU16(p), u'C');
    // ü is character 4 counted from 0, so its unit starts at byte 8.
    EXPECT_EQ(vx::le::GetU16(p + 8), 0x00FC);    // ü as one UTF-16LE unit
    EXPECT_EQ(b.mid(20), QByteArray(493, '\0')); // terminator and zero fill behind the ten characters
    EXPECT_EQ(UnpackCopyDataString(b), QStringLiteral("C:/Tür.qwp"));
}

TEST(CopyDataString, CutsAndOddBuffers) {
    const QString longText(300, QChar('x'));
    // Counted from 0 the pair fills units 254 and 255. A cut after 255 units would keep only its
    // first half, so the packer has to drop both.
    const QString emoji = QString(254, QChar('a')) + QString::fromUtf8("\xF0\x9F\x98\x80"); // pair at 255/256
    // 600 bytes hold 300 units and the loop fills them all, so no zero ends the text and the
    // reader must stop by count.
    QByteArray unterminated(600, '\0');
    for (int i = 0; i < 300; ++i)
        vx::le::PutU16(reinterpret_cast<uint8_t*>(unterminated.data()) + 2 * i, u'y');
    // The explicit length 5 keeps the zero bytes, which would otherwise end the literal after "A".
    QByteArray odd("A\0B\0C", 5); // the lone last byte is no character
    struct Case {
        const char* name;
        QByteArray buffer;
        QString expected;
    } cases[] = {
        {"long text cut at 255", PackCopyDataString(longText), QString(255, QChar('x'))},
        {"surrogate pair never split", PackCopyDataString(emoji), QString(254, QChar('a'))},
        {"no terminator: 255 characters", unterminated, QString(255, QChar('y'))},
        {"odd length", odd, QStringLiteral("AB")},
        {"empty buffer", QByteArray(), QString()},
        {"empty string", PackCopyDataString(QString()), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnpackCopyDataString(c.buffer), c.expected) << c.name;
    // Byte 508 is 2 * 254, so these four bytes are unit 254 and the terminator behind it.
    EXPECT_EQ(PackCopyDataString(emoji).mid(508, 4), QByteArray(4, '\0')); // unit 254 left empty
}

TEST(CopyDataPath, LongPathsTravelWholeShortOnesAsBefore) {
    const QString shortPath = QStringLiteral("/home/t/a.tif");
    EXPECT_EQ(PackCopyDataPath(shortPath), PackCopyDataString(shortPath));
    const QString longPath = QLatin1Char('/') + QString(299, QChar(u'\u00e9'));
    const QByteArray b = PackCopyDataPath(longPath);
    // The slash and 299 letters make 300 units; with the terminator that is 301, or 602 bytes,
    // more than the fixed 513 of a short path.
    ASSERT_EQ(b.size(), 2 * 301);
    EXPECT_EQ(UnpackCopyDataPath(b), longPath);
    // The old reader of the board still sees its first 255 characters.
    EXPECT_EQ(UnpackCopyDataString(b), longPath.left(255));
    // A 513-byte buffer reads exactly as before; past the layer's limit nothing is packed.
    QByteArray unterminated(513, 'y');
    // Every unit here is 0x7979, so neither reader meets a terminator and both must cut at the
    // same place.
    EXPECT_EQ(UnpackCopyDataPath(unterminated), UnpackCopyDataString(unterminated));
    // The terminator counts against the limit: kMaxCopyDataBytes / 2 characters need two bytes too
    // many, while one character fewer still fits.
    EXPECT_TRUE(PackCopyDataPath(QString(kMaxCopyDataBytes / 2, QChar('x'))).isEmpty());
    EXPECT_EQ(UnpackCopyDataPath(PackCopyDataPath(QString(kMaxCopyDataBytes / 2 - 1, QChar('x')))).size(),
              kMaxCopyDataBytes / 2 - 1);
}

TEST(Frame, RoundTripOfEveryKind) {
    Frame post;
    post.kind = FrameKind::Post;
    // The largest 31-bit window handle.
    post.target = 0x7FFFFFFF;
    post.message = WM_POINTER_PEN0;
    // Packs to 0x077F0437: 1919 is 0x77F in the upper half, 1079 is 0x437 in the lower.
    post.wParam = PackScreenPoint(1919, 1079);
    post.lParam = PEN_ACTION_DOWN;
    Frame send = post;
    send.kind = FrameKind::Send;
    send.id = 42;
    send.message = WM_COPYDATA;
    // All 64 bits set here and a negative lParam below show that neither value is narrowed or
    // loses its sign on the way.
    send.wParam = 0xFFFFFFFFFFFFFFFFull;
    send.lParam = -5;
    send.copyData = CopyData{COPYDATA_PRINTED_FILE, PackCopyDataString("/tmp/a.tif")};
    Frame reply;
    reply.kind = FrameKind::Reply;
    reply.id = 42;
    reply.lParam = INT64_MIN;
    reply.status = ReplyStatus::NoWindow;
    for (const Frame& f : {post, send, reply}) {
        const QByteArray b = EncodeFrame(f);
        ASSERT_FALSE(b.isEmpty());
        const auto d =
            DecodeFrame(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->kind, f.kind);
        EXPECT_EQ(d->id, f.id);
        EXPECT_EQ(d->target, f.target);
        EXPECT_EQ(d->message, f.message);
        EXPECT_EQ(d->wParam, f.wParam);
        EXPECT_EQ(d->lParam, f.lParam);
        EXPECT_EQ(d->status, f.status);
        // Must stop the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(d->copyData.has_value(), f.copyData.has_value());
        if (f.copyData) {
            EXPECT_EQ(d->copyData->dwData, f.copyData->dwData);
            EXPECT_EQ(d->copyData->data, f.copyData->data);
        }
    }
}

TEST(Frame, RefusesWhatCannotTravel) {
    Frame posted;
    posted.kind = FrameKind::Post;
    posted.target = 1;
    posted.message = WM_COPYDATA;
    posted.copyData = CopyData{1, "x"};
    EXPECT_TRUE(EncodeFrame(posted).isEmpty()); // WM_COPYDATA is only sent
    Frame big;
    big.kind = FrameKind::Send;
    big.target = 1;
    big.message = WM_COPYDATA;
    // One byte over the limit in an otherwise sendable frame, so the size alone causes the
    // refusal.
    big.copyData = CopyData{1, QByteArray(kMaxCopyDataBytes + 1, 'x')};
    EXPECT_TRUE(EncodeFrame(big).isEmpty());
}

TEST(Frame, MalformedFramesAreRejected) {
    Frame send;
    send.kind = FrameKind::Send;
    send.id = 7;
    send.target = 9;
    send.message = WM_COPYDATA;
    send.copyData = CopyData{3, QByteArray(513, 'a')};
    const QByteArray good = EncodeFrame(send);
    ASSERT_EQ(good.size(), kFrameHeaderBytes + kCopyDataHeaderBytes + 513);
    const auto with = [&](int offset, uint32_t value, int bytes) {
        // Writing through data() detaches the copy, so good stays intact and each case carries a
        // single damaged field.
        QByteArray b = good;
        auto* p = reinterpret_cast<uint8_t*>(b.data()) + offset;
        if (bytes == 1)
            vx::le::PutU8(p, static_cast<uint8_t>(value));
        else if (bytes == 2)
            vx::le::PutU16(p, static_cast<uint16_t>(value));
        else
            vx::le::PutU32(p, value);
        return b;
    };
    // Apart from the cut and lengthened frames, each case patches one field. Kind 1 makes the
    // frame a post and kind 3 a reply, neither of which may carry copy data. Flags 0 deny the copy
    // data although its bytes still follow, and 3 sets a bit beyond the known one. A cbData of 514
    // claims one byte more than the 513 present; 0xFFFFFFFF would wrap round if a header size were
    // added to it in 32 bits.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"too short", good.left(kFrameHeaderBytes - 1)},
        {"cut inside the data", good.left(good.size() - 1)},
        {"trailing bytes", good + 'x'},
        {"wrong magic", with(0, 0x12345678, 4)},
        {"wrong version", with(4, 2, 1)},
        {"unknown kind", with(5, 9, 1)},
        {"unknown flag", with(6, 0x0003, 2)},
        {"no target window", with(12, 0, 4)},
        {"copy data on another message", with(16, WM_USER, 4)},
        {"posted copy data", with(5, 1, 1)},
        {"copy data without its data", with(6, 0, 2)},
        {"cbData larger than the frame", with(44, 514, 4)},
        {"cbData past the limit", with(44, 0xFFFFFFFF, 4)},
        {"reply with a body", with(5, 3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecodeFrame(reinterpret_cast<const uint8_t*>(c.bytes.constData()),
                                 static_cast<size_t>(c.bytes.size())))
            << c.name;
}
