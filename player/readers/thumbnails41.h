// The note thumbnails of the two 4.1 lesson formats: the lesson's logo and every drawing object
// of a note in its stored final state, onto the note's picture.
#pragma once

#include "player/readers/lesson_header.h"
#include "whiteboard/model/record_layouts.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <atomic>
#include <vector>

// What the thumbnails of a 4.1 lesson read: its main records and stroke points as loaded, in
// file order, the header's logo settings and the folder the lesson was extracted to.
struct TThumbnailSource41 {
    QString WorkFolder;
    std::vector<TDrawInfo> DrawObjList;
    std::vector<TPtsInfo> PointsList;
    QString LogoFile;
    int LogoTrans = 255;
    int LogoPos = 0;
    // The number the drawing records give their note's first entry: 4.1.18x records count notes
    // from 1, 4.1.17.10 records (whose note changes alone count from 1) from 0.
    int FirstNoteIndex = 1;
};

// A rectangle of a note recorded at NoteWidth x NoteHeight on a W x H picture (not rounded).
QRectF ThumbScaleRect41(int W, int H, const TRectF& R, int NoteWidth, int NoteHeight);
// A point likewise, rounded to whole pixels.
QPoint ThumbScalePoint41(int W, int H, const QPoint& P, int NoteWidth, int NoteHeight);

// The lesson's logo onto the picture at its header position, with its transparency; nothing
// when the header names none or the file is missing.
void DrawThumbnailLogo41(QImage& NoteBmp, const TThumbnailSource41& Src);

// Every object of note NoteNumber (1-based) that is not deleted, in list order. A picture that
// cannot be read throws std::runtime_error: the objects after it stay undrawn, those before stay.
// Returns early once Stop is set.
void DrawThumbnailObjects41(QImage& NoteBmp, int NoteNumber, const TThumbnailSource41& Src,
                            const std::atomic<bool>& Stop);

// The whole thumbnail of note NoteIndex (0-based): the logo, then the objects, each part
// guarded on its own.
void DrawNoteThumbnail41(QImage& NoteBmp, int NoteIndex, const TThumbnailSource41& Src,
                         const std::atomic<bool>& Stop);
