// libFuzzer target: any bytes from the contents server, arriving in reads of any size, cut into
// packets by the client's receive buffer as its reader thread does, with the subject packets
// split into ID and name. The first bytes give the read sizes. Every byte received is either in
// a packet handed out or still waiting, and a packet's text is bounded.
#include "platform/testing/fuzz_support.h"
#include "whiteboard/documents/contents_protocol.h"

using namespace contents;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    vx::fuzz::TChunker reads(data, 4, 8192);
    data += 4;
    size -= 4;
    TPacketBuffer buffer;
    size_t packets = 0;
    for (size_t at = 0; at < size;) {
        const size_t n = std::min(size - at, size_t(reads.Next()));
        buffer.Append(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        while (const std::optional<TContentsPacket> p = buffer.Next()) {
            ++packets;
            vx::fuzz::Require(p->Text.size() <= kTextUnits, "a packet's text is at most 255 units");
            vx::fuzz::Require(!p->Text.contains(QChar(0)), "a packet's text stops at its NUL");
            if (p->Command == cmdSubject) {
                QString id, name;
                if (SplitSubject(p->Text, id, name))
                    vx::fuzz::Require(!id.isEmpty() && !id.contains(QLatin1Char(';')), "a subject has an ID");
            }
            // What the client would answer reads back as it was written.
            const QByteArray again = EncodePacket(p->Command, p->Value, p->Text.left(kMaxTextChars));
            const TContentsPacket q = DecodePacket(again.constData());
            vx::fuzz::Require(q.Command == p->Command && q.Value == p->Value &&
                                  q.Text == p->Text.left(kMaxTextChars),
                              "a packet decodes to what it encodes");
        }
        vx::fuzz::Require(buffer.Pending() == qsizetype(at - packets * kPacketSize),
                          "no byte is lost or read twice");
        vx::fuzz::Require(buffer.Pending() < kPacketSize, "only part of a packet waits");
    }
    return 0;
}
