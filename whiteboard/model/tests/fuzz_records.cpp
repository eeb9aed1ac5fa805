// libFuzzer target: any bytes loaded as any record file. The first byte picks the stream
// type; the stream is walked both ways, every record written back, and a record's encoded
// form must decode to the same bytes again.
#include "whiteboard/model/record_streams.h"

#include <cstdlib>
#include <cstring>

namespace {

template <class S> void Exercise(const uint8_t* data, size_t size) {
    using Rec = typename S::Record;
    constexpr int N = Rec::RecSize;
    S s;
    s.LoadRecFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (s.RecCount() != static_cast<int32_t>(size / N)) std::abort();
    for (int i = 0; i <= s.RecCount(); ++i) {
        uint8_t once[N], twice[N];
        EncodeRec(s.CurrentRecord(), once);
        Rec again;
        DecodeRec(once, again);
        EncodeRec(again, twice);
        if (std::memcmp(once, twice, N) != 0) std::abort();
        s.GoNext();
    }
    // Writing the last record back over itself never changes the size (an empty stream gets one).
    const int32_t count = s.RecCount();
    s.GoLast();
    s.WriteRec();
    if (count > 0 && s.Size() != static_cast<int64_t>(size)) std::abort();
    for (int i = 0; i <= s.RecCount(); ++i)
        s.GoPrev();
    if (s.GetPosition() != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 14) {
    case 0:
        Exercise<TEMStorage>(body, n);
        break;
    case 1:
        Exercise<TEMStorage432>(body, n);
        break;
    case 2:
        Exercise<TEDStorage>(body, n);
        break;
    case 3:
        Exercise<TFreePenStorage>(body, n);
        break;
    case 4:
        Exercise<TModifyEventStorage>(body, n);
        break;
    case 5:
        Exercise<TErasePointsStorage>(body, n);
        break;
    case 6:
        Exercise<TEDSubStorage>(body, n);
        break;
    case 7:
        Exercise<TDrawStorage>(body, n);
        break;
    case 8:
        Exercise<TPtsStorage>(body, n);
        break;
    case 9:
        Exercise<TDrawStorage411710>(body, n);
        break;
    case 10:
        Exercise<TRecHeaderStorage>(body, n);
        break;
    case 11:
        Exercise<TRecDetailStorage>(body, n);
        break;
    case 12:
        Exercise<TRecDetailStorage411710>(body, n);
        break;
    default:
        Exercise<TRecPtsStorage>(body, n);
        break;
    }
    return 0;
}
