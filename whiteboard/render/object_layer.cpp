#include "whiteboard/render/object_layer.h"

namespace {

// x * a / 255 for the four channels at once, rounded as the raster engine's own blends round.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace

void TObjectLayer::Make(QSize Size, const std::function<QTransform(QImage&, std::vector<QPoint>&)>& Draw) {
    Runs.clear();
    Pixels.clear();
    Dots.clear();
    QImage layer(Size, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return; // not Ready: drawn again next time
    layer.fill(0);
    Transform = Draw(layer, Dots);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < layer.width() && row[x])
                ++x;
            Runs.push_back({y, start, x - start, uint32_t(Pixels.size())});
            Pixels.insert(Pixels.end(), row + start, row + x);
        }
    }
    Runs.shrink_to_fit();
    Pixels.shrink_to_fit();
    Ready = true;
}

void TObjectLayer::BlendOnto(QImage& Target) const {
    // Source over, as the raster engine blends a solid fill's span of coverage c: the layer
    // holds colour x c (over nothing), and the page becomes that plus the page x (1 - its alpha).
    for (const TRun& r : Runs) {
        if (r.Y >= Target.height() || r.X + r.Length > Target.width()) continue;
        auto* d = reinterpret_cast<uint32_t*>(Target.scanLine(r.Y)) + r.X;
        const uint32_t* s = Pixels.data() + r.At;
        for (int i = 0; i < r.Length; ++i) {
            const uint32_t a = s[i] >> 24;
            d[i] = a == 255 ? s[i] : s[i] + ByteMul(d[i], 255 - a);
        }
    }
}
