// A drawn object kept between redraws of its note: for every pixel the object covers, the blends
// the painter made there, in order, so that blending them again gives the very pixels drawing the
// object gives.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTransform>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

// Valid for an object the painter draws as solid fills, source over, each fill blending a pixel
// at most once (a stroked line, a filled dab): a fill's blend of a pixel depends only on its
// colour times its coverage there, which the fill leaves on a transparent image.
struct TObjectLayer {
    uint64_t Key = 0;         // what the object was drawn from (see the replay's LayerKey)
    bool Ready = false;       // made; until then only Key is set
    QTransform Transform;     // the painter's transform the object was drawn with
    std::vector<QPoint> Dots; // end dots, drawn afresh over the layer each time

    // Told by a drawing after each of its fills the pixels that fill may have touched.
    using TFillDone = std::function<void(const QRect&)>;
    using TDraw = std::function<QTransform(QImage&, std::vector<QPoint>&, const TFillDone&)>;
    // Draws the object through Draw onto a transparent image of Size and keeps the blends each
    // pixel got. Draw fills Dots, returns the painter's transform and calls FillDone after
    // each fill; what is left on the image at the end counts as one last fill (so a drawing of
    // a single fill need not call it).
    void Make(QSize Size, const TDraw& Draw);
    // The same for a drawing of a single fill in one colour, drawn by Draw in opaque white: the
    // alpha each pixel shows is the fill's coverage there, and its blend is Colour (ARGB32
    // premultiplied, as the painter blends it) times that coverage, as a fill in that colour
    // gives it. (A translucent fill of many spans is handed by the painter to its thread pool
    // and waited for; an opaque one is filled on the calling thread.)
    void MakeCoverage(QSize Size, uint32_t Colour, const TDraw& Draw);
    // The same for the rows [Y0, Y1) of the object alone (a band of it, made on its own), drawn
    // onto Scratch, a transparent image of the object's whole size whose other rows are never
    // read. Draw may leave out what does not reach those rows.
    void MakeRows(QImage& Scratch, int Y0, int Y1, const TDraw& Draw);
    // Keeps one more fill after everything kept so far (an end dot drawn over the stroke): the
    // drawing left on Scratch within Reach, where Scratch was transparent before it; a single
    // fill, each pixel blended once. Scratch is transparent again afterwards. After such a fill
    // a pixel may have blends in two runs, which BlendOntoAsOne cannot take (see Overlaid).
    void KeepLaterFill(QImage& Scratch, const QRect& Reach);
    // Whether fills were kept after the object's own (KeepLaterFill).
    bool Overlaid() const { return FOverlaid; }
    // Adds the rows of Band, a layer made by MakeRows for rows below all of this one's (the
    // bands of one object, top to bottom); its dots and transform too when this one is empty.
    void Append(const TObjectLayer& Band);
    // Blends the kept pixels of the layer's rows [Y0, Y1) over Target (ARGB32 premultiplied),
    // the layer's top-left corner at At; pixels outside Target are left out. Calls for rows
    // that do not overlap may run at once on several threads.
    void BlendOnto(QImage& Target, QPoint At = {}, int Y0 = 0, int Y1 = INT_MAX) const;
    // The premultiplied value the painter blends a solid fill of Colour with, taken from the
    // painter itself.
    static uint32_t FillValue(const QColor& Colour);
    // Blends the layer's rows [Y0, Y1) over Target as one image (not for an Overlaid layer): each
    // pixel's blends made over
    // nothing, and what that gives put over Target, as drawing the object on a transparent image
    // of its own and drawing that image over Target does; pixels for which Cut (one byte per
    // pixel of the layer's rows [Y0, Y1), Width a row) is nonzero are left out, as if cleared
    // on that image. Otherwise as BlendOnto.
    void BlendOntoAsOne(QImage& Target, QPoint At, int Y0, int Y1, const uint8_t* Cut, int Width) const;
    size_t Bytes() const {
        return Runs.size() * sizeof(TRun) + Words.size() * sizeof(uint32_t) +
               FSegments.size() * sizeof(uint32_t);
    }

  private:
    // The runs of a drawing that was a single fill, in the columns [X0, X1) of the rows [Y0, Y1):
    // each pixel it left is its only blend; the pixels are cleared as they are taken.
    // Coverage: Colour times the alpha each pixel shows, instead of the pixel itself.
    void KeepSingleFill(QImage& Scratch, int X0, int X1, int Y0, int Y1, const uint32_t* Coverage = nullptr);

    struct TRun {
        int Y, X, Length;
        uint32_t At; // first word in Words
        bool Single; // one word per pixel: its only blend (or its final value when opaque)
    };
    // Calls Blend(run, target pixels, run words, lo, hi) for the runs of the rows [Y0, Y1) that
    // reach Target, the layer's top-left corner at At: the run's pixels [lo, hi) lie inside it.
    template <class TBlendRun>
    void ForRunsOn(QImage& Target, QPoint At, int Y0, int Y1, TBlendRun&& Blend) const;

    std::vector<TRun> Runs;
    // A run that is not Single holds per pixel a header, then its words: kFinal and the pixel's
    // value whatever lay under it, or a count n, the last pixel it was blended over and what that
    // gave, and the n blends in order. A redraw mostly finds the same pixels under the object as
    // the one before, and then takes the result instead of making the n blends again; the
    // pair is rewritten by the blending, one pixel by one thread, hence mutable.
    mutable std::vector<uint32_t> Words;
    bool FOverlaid = false;
    // Where the runs start over from the top row (the runs of a later fill); each segment
    // between holds its runs row by row, top to bottom.
    std::vector<uint32_t> FSegments;
    // Notes a segment at the run First when it starts above the run before it.
    void NoteSegment(size_t First);
    // Drops everything kept, before a new making (Key and Transform stay).
    void Clear();
};
