#include "whiteboard/render/object_layer.h"
#include "whiteboard/render/pixel_blend.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t kFinal = 0x80000000u;

// Collects the blends of a drawing's fills pixel by pixel, taking each fill's pixels off the
// transparent image it was drawn on. A blend is channel by channel and never decreasing in what
// lies under it, so once blending the same sources over black and over white gives the same
// pixel, so does blending them over anything: from then on only that value is kept.
class TBlendRecorder {
  public:
    struct TPixel {
        uint32_t OverBlack = 0, OverWhite = 0xFFFFFFFFu;
        uint32_t Count = 0; // sources kept
        uint32_t Out = 0;   // where its sources go in the layer's words, once laid out
        uint32_t Placed = 0;
        bool Final = false; // OverBlack is the pixel's value, whatever lay under it
    };
    struct TSource {
        uint32_t Value;
        int32_t Pixel; // in Pixels
    };

    // Records the image's rows [Y0, Y1).
    TBlendRecorder(QImage& Image, int Y0, int Y1)
        : Index(size_t(Image.width()) * size_t(Y1 - Y0), -1), FImage(Image),
          FRows(0, Y0, Image.width(), Y1 - Y0) {}

    // Takes the pixels of R that the last fill left on the image, clearing them for the next.
    void Take(const QRect& R) {
        const QRect c = R & FRows;
        uchar* bits = FImage.bits(); // the very bytes the painter draws into (the image is not shared)
        const qsizetype line = FImage.bytesPerLine();
        for (int y = c.top(); y <= c.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + y * line);
            for (int x = c.left(); x <= c.right(); ++x) {
                const uint32_t v = row[x];
                if (!v) continue; // no blend, or one that changes nothing
                row[x] = 0;
                Add(size_t(y - FRows.top()) * size_t(FRows.width()) + size_t(x), v);
            }
        }
    }

    std::vector<int32_t> Index; // per pixel of the rows: its entry in Pixels, or -1
    std::vector<TPixel> Pixels;
    std::vector<TSource> Sources;

  private:
    void Add(size_t Pos, uint32_t V) {
        int32_t& i = Index[Pos];
        if (i < 0) {
            i = int32_t(Pixels.size());
            Pixels.emplace_back();
        }
        TPixel& p = Pixels[size_t(i)];
        p.OverBlack = vx::blend::Over(p.OverBlack, V);
        if (p.Final) return;
        p.OverWhite = vx::blend::Over(p.OverWhite, V);
        if (p.OverBlack == p.OverWhite) {
            p.Final = true;
            return;
        }
        Sources.push_back({V, i});
        ++p.Count;
    }

    QImage& FImage;
    const QRect FRows;
};

// Whether a pixel is one word of a Single run: one blend, or a final value that covers.
bool IsSingle(const TBlendRecorder::TPixel& P) {
    return P.Final ? P.OverBlack >> 24 == 255 : P.Count == 1;
}

} // namespace

void TObjectLayer::Clear() {
    Runs.clear();
    Words.clear();
    Dots.clear();
    Ready = false;
    FOverlaid = false;
    FSegments.clear();
}

void TObjectLayer::Make(QSize Size, const TDraw& Draw) {
    QImage layer(Size, QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull()) layer.fill(0);
    MakeRows(layer, 0, Size.height(), Draw);
}

void TObjectLayer::MakeRows(QImage& Scratch, int Y0, int Y1, const TDraw& Draw) {
    Clear();
    Y0 = std::clamp(Y0, 0, Scratch.height());
    Y1 = std::clamp(Y1, Y0, Scratch.height());
    if (Scratch.isNull() || Scratch.format() != QImage::Format_ARGB32_Premultiplied)
        return; // not Ready: drawn again next time
    // The recorder is made at the first fill a drawing reports; a drawing that reports none is
    // a single fill, whose every pixel is its only blend: runs of the image's pixels as they stand.
    std::optional<TBlendRecorder> recorder;
    Transform = Draw(Scratch, Dots, [&](const QRect& R) {
        if (!recorder) recorder.emplace(Scratch, Y0, Y1);
        recorder->Take(R);
    });
    if (!recorder) {
        KeepSingleFill(Scratch, 0, Scratch.width(), Y0, Y1);
        return;
    }
    recorder->Take(Scratch.rect());

    // The runs laid out row by row with room for each pixel's sources, which are then placed in
    // the order they were blended.
    TBlendRecorder& rec = *recorder;
    const int w = Scratch.width();
    for (int y = Y0; y < Y1; ++y) {
        const int32_t* row = rec.Index.data() + size_t(y - Y0) * size_t(w);
        for (int x = 0; x < w;) {
            if (row[x] < 0) {
                ++x;
                continue;
            }
            const int start = x;
            bool single = true;
            while (x < w && row[x] >= 0)
                single = IsSingle(rec.Pixels[size_t(row[x++])]) && single;
            Runs.push_back({y, start, x - start, uint32_t(Words.size()), single});
            for (int i = start; i < x; ++i) {
                TBlendRecorder::TPixel& p = rec.Pixels[size_t(row[i])];
                if (single) {
                    p.Out = uint32_t(Words.size());
                    Words.push_back(p.OverBlack); // a final value; else its only source, placed below
                } else if (p.Final) {
                    Words.push_back(kFinal);
                    Words.push_back(p.OverBlack);
                } else {
                    Words.push_back(p.Count);
                    // Over transparent black the blends give what they gave over black.
                    Words.push_back(0);
                    Words.push_back(p.OverBlack);
                    p.Out = uint32_t(Words.size());
                    Words.resize(Words.size() + p.Count);
                }
            }
        }
    }
    for (const TBlendRecorder::TSource& source : rec.Sources) {
        TBlendRecorder::TPixel& p = rec.Pixels[size_t(source.Pixel)];
        if (!p.Final) Words[p.Out + p.Placed++] = source.Value;
    }
    Runs.shrink_to_fit();
    Words.shrink_to_fit();
    Ready = true;
}

uint32_t TObjectLayer::FillValue(const QColor& Colour) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    QPainter p(&pixel);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, 1, 1), QBrush(Colour)); // as a brush, the way fills and pens set it up
    p.end();
    return reinterpret_cast<const uint32_t*>(pixel.constBits())[0];
}

void TObjectLayer::MakeCoverage(QSize Size, uint32_t Colour, const TDraw& Draw) {
    Clear();
    QImage scratch(Size, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return; // not Ready: drawn again next time
    scratch.fill(0);
    Transform = Draw(scratch, Dots, [](const QRect&) {});
    KeepSingleFill(scratch, 0, Size.width(), 0, Size.height(), &Colour);
}

void TObjectLayer::KeepLaterFill(QImage& Scratch, const QRect& Reach) {
    const QRect r = Reach & Scratch.rect();
    if (!Ready || r.isEmpty()) return;
    const size_t runs = Runs.size();
    KeepSingleFill(Scratch, r.left(), r.right() + 1, r.top(), r.bottom() + 1);
    if (Runs.size() == runs) return;
    FOverlaid = true;
    NoteSegment(runs);
}

void TObjectLayer::NoteSegment(size_t First) {
    // Runs from First on start over from the top: a segment of their own.
    if (First > 0 && First < Runs.size() && Runs[First].Y < Runs[First - 1].Y)
        FSegments.push_back(uint32_t(First));
}

void TObjectLayer::KeepSingleFill(QImage& Scratch, int X0, int X1, int Y0, int Y1, const uint32_t* Coverage) {
    uchar* bits = Scratch.bits(); // the very bytes drawn on (the scratch is not shared)
    const qsizetype line = Scratch.bytesPerLine();
    for (int y = Y0; y < Y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + y * line);
        for (int x = X0; x < X1;) {
            if (!row[x]) { // no blend, or one that changes nothing
                ++x;
                continue;
            }
            const int start = x;
            while (x < X1 && row[x])
                ++x;
            Runs.push_back({y, start, x - start, uint32_t(Words.size()), true});
            if (!Coverage) {
                Words.insert(Words.end(), row + start, row + x);
            } else {
                // What a fill in the colour leaves over nothing: the colour times the coverage.
                for (int i = start; i < x; ++i)
                    Words.push_back(vx::blend::ByteMul(*Coverage, row[i] >> 24));
            }
            std::fill(row + start, row + x, 0u);
        }
    }
    Runs.shrink_to_fit();
    Words.shrink_to_fit();
    Ready = true;
}

void TObjectLayer::Append(const TObjectLayer& Band) {
    if (Runs.empty() && Words.empty()) {
        Transform = Band.Transform;
        Dots = Band.Dots;
    }
    FOverlaid = FOverlaid || Band.FOverlaid;
    const uint32_t at = uint32_t(Words.size());
    const size_t first = Runs.size();
    for (TRun r : Band.Runs) {
        r.At += at;
        Runs.push_back(r);
    }
    Words.insert(Words.end(), Band.Words.begin(), Band.Words.end());
    NoteSegment(first);
    for (uint32_t start : Band.FSegments)
        FSegments.push_back(uint32_t(first) + start);
}

template <class TBlendRun>
void TObjectLayer::ForRunsOn(QImage& Target, QPoint At, int Y0, int Y1, TBlendRun&& Blend) const {
    const int tw = Target.width(), th = Target.height();
    // The rows of the layer that are asked for and lie on the target.
    const int y0 = std::max(Y0, -At.y()), y1 = int(std::min<qint64>(Y1, qint64(th) - At.y()));
    if (y0 >= y1 || Runs.empty()) return;
    uchar* bits = Target.bits();
    const qsizetype line = Target.bytesPerLine();
    // Each segment holds its runs row by row from the top: the rows asked for are found by
    // halving, and the runs of the segments are taken in order (a later fill after the object).
    const size_t segments = FSegments.size() + 1;
    for (size_t k = 0; k < segments; ++k) {
        const auto begin = Runs.begin() + (k == 0 ? 0 : FSegments[k - 1]);
        const auto end = k + 1 < segments ? Runs.begin() + FSegments[k] : Runs.end();
        auto it = std::lower_bound(begin, end, y0, [](const TRun& r, int y) { return r.Y < y; });
        for (; it != end && it->Y < y1; ++it) {
            const TRun& r = *it;
            const int tx = At.x() + r.X;
            // The run's pixels [lo, hi) lie inside the target.
            const int lo = std::max(0, -tx), hi = std::min(r.Length, tw - tx);
            if (lo >= hi) continue;
            Blend(r, reinterpret_cast<uint32_t*>(bits + qsizetype(At.y() + r.Y) * line) + tx,
                  Words.data() + r.At, lo, hi);
        }
    }
}

void TObjectLayer::BlendOnto(QImage& Target, QPoint At, int Y0, int Y1) const {
    ForRunsOn(Target, At, Y0, Y1, [](const TRun& r, uint32_t* d, uint32_t* s, int lo, int hi) {
        if (r.Single) {
            vx::blend::OverRun(d + lo, s + lo, hi - lo);
            return;
        }
        for (int i = 0; i < hi; ++i) {
            const uint32_t h = *s++;
            if (h == kFinal) {
                if (i >= lo) d[i] = *s;
                ++s;
                continue;
            }
            if (i >= lo) {
                const uint32_t under = d[i];
                if (under != s[0]) {
                    uint32_t v = under;
                    for (uint32_t k = 0; k < h; ++k)
                        v = vx::blend::Over(v, s[2 + k]);
                    s[0] = under;
                    s[1] = v;
                }
                d[i] = s[1];
            }
            s += 2 + h;
        }
    });
}

void TObjectLayer::BlendOntoAsOne(QImage& Target, QPoint At, int Y0, int Y1, const uint8_t* Cut,
                                  int Width) const {
    ForRunsOn(Target, At, Y0, Y1, [&](const TRun& r, uint32_t* d, uint32_t* s, int lo, int hi) {
        const uint8_t* cut = Cut + size_t(r.Y - Y0) * size_t(Width) + r.X;
        for (int i = 0; i < hi; ++i) {
            uint32_t over; // the pixel's blends over nothing
            if (r.Single) {
                over = s[i];
            } else {
                const uint32_t h = *s++;
                if (h == kFinal) {
                    over = *s++;
                } else {
                    // Remembered as the result over nothing (transparent black) from now on.
                    if (s[0] != 0) {
                        uint32_t v = 0;
                        for (uint32_t k = 0; k < h; ++k)
                            v = vx::blend::Over(v, s[2 + k]);
                        s[0] = 0;
                        s[1] = v;
                    }
                    over = s[1];
                    s += 2 + h;
                }
            }
            if (i >= lo && !cut[i]) d[i] = vx::blend::Over(d[i], over);
        }
    });
}
