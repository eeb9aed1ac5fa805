#include "platform/parallel_deflate.h"
#include "platform/parallel_for.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vx {

namespace {

constexpr qsizetype kPiece = qsizetype(1) << 20; // input bytes per piece
constexpr qsizetype kWindow = 32 * 1024;         // what deflate may refer back to

struct TPiece {
    int Input;
    qsizetype From, To;
    QByteArray Out;
    uint32_t Crc = 0;
};

// One piece as part of a longer stream: primed with the window before it, ended on a byte
// boundary without closing the stream (all but the last piece) or closing it (the last).
void DeflatePiece(const QByteArray& In, TPiece& P, int Level) {
    z_stream z{};
    if (deflateInit2(&z, Level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate cannot start");
    const auto* data = reinterpret_cast<const Bytef*>(In.constData());
    if (P.From > 0) {
        const qsizetype w = std::min(kWindow, P.From);
        deflateSetDictionary(&z, data + P.From - w, uInt(w));
    }
    const qsizetype n = P.To - P.From;
    const bool last = P.To == In.size();
    P.Out.resize(qsizetype(deflateBound(&z, uLong(n))) + 64);
    z.next_in = const_cast<Bytef*>(data + P.From);
    z.avail_in = uInt(n);
    int rc = Z_OK;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(P.Out.data()) + z.total_out;
        z.avail_out = uInt(P.Out.size() - qsizetype(z.total_out));
        rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool done = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0);
        if (done || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
        P.Out.resize(P.Out.size() * 2); // more output than the bound said: room and again
    }
    const bool ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
    P.Out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (!ok) throw std::runtime_error("deflate failed");
    P.Crc = uint32_t(crc32(0L, data + P.From, uInt(n)));
}

} // namespace

std::vector<TDeflated> DeflateAll(const std::vector<QByteArray>& Inputs, int Level, int Threads) {
    std::vector<TPiece> pieces;
    for (int i = 0; i < int(Inputs.size()); ++i) {
        const qsizetype size = Inputs[size_t(i)].size();
        qsizetype from = 0;
        do {
            const qsizetype to = std::min(size, from + kPiece);
            pieces.push_back({i, from, to, {}, 0});
            from = to;
        } while (from < size);
    }
    ParallelFor(
        int(pieces.size()),
        [&](int k) { DeflatePiece(Inputs[size_t(pieces[size_t(k)].Input)], pieces[size_t(k)], Level); },
        Threads > 0 ? Threads : int(std::thread::hardware_concurrency()));

    std::vector<TDeflated> out(Inputs.size());
    for (const TPiece& p : pieces) {
        TDeflated& d = out[size_t(p.Input)];
        d.Crc = p.From == 0 ? p.Crc : uint32_t(crc32_combine(d.Crc, p.Crc, z_off_t(p.To - p.From)));
        d.Data += p.Out;
        d.Size = uint64_t(p.To);
    }
    return out;
}

} // namespace vx
