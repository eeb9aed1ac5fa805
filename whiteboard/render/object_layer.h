// A drawn object kept between redraws of its note: the object drawn once over nothing, stored as
// the runs of pixels it covers, and blended over the page exactly as the painter blends it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <vector>

// Valid only for an object the painter draws in one fill (every pixel blended once, source over):
// then blending the layer gives the very pixels that drawing the object gives.
struct TObjectLayer {
    uint64_t Key = 0;         // what the object was drawn from (see the replay's LayerKey)
    bool Ready = false;       // made; until then only Key is set
    QTransform Transform;     // the painter's transform the object was drawn with
    std::vector<QPoint> Dots; // end dots, drawn afresh over the layer each time

    // Draws the object through Draw onto a transparent image of Size (Draw fills Dots and returns
    // the painter's transform) and keeps its covered pixels.
    void Make(QSize Size, const std::function<QTransform(QImage&, std::vector<QPoint>&)>& Draw);
    // Blends the kept pixels over Target (an image of the object's box, ARGB32 premultiplied).
    void BlendOnto(QImage& Target) const;
    size_t Bytes() const { return Runs.size() * sizeof(TRun) + Pixels.size() * sizeof(uint32_t); }

  private:
    struct TRun {
        int Y, X, Length;
        uint32_t At; // first pixel in Pixels
    };
    std::vector<TRun> Runs;
    std::vector<uint32_t> Pixels; // premultiplied, never 0
};
