// The board's full redraw and the replay of one event: the note replay engine of the render
// layer drawing the current note onto the note bitmap with the board's zoom and settings.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/figures.h"
#include "whiteboard/render/note_replay.h"

// The redraw's own state: the replay engine with its decoded pictures and worker threads.
struct TfrmCanvas::TRedrawState {
    TNoteRenderer Renderer;
};

TfrmCanvas::TRedrawState& TfrmCanvas::Redraw() {
    if (!fRedraw) fRedraw = std::make_shared<TRedrawState>();
    return *fRedraw;
}

QImage TfrmCanvas::CachedPicture(const QString& Path) {
    return Redraw().Renderer.CachedPicture(Path);
}

void TfrmCanvas::DrawBS() {
    const int note = fNotes.FCurrNote - 1;
    const bool noteValid = note >= 0 && note < NoteList.size();
    const TPageLook look{WorkFolder,         fZoom.FBGScale,       ConfigInfo.LogoFile,
                         ConfigInfo.LogoPos, ConfigInfo.LogoTrans, /*KeepLayers=*/true};
    Redraw().Renderer.DrawNote(Events(), noteValid ? &NoteList[note] : nullptr, MemBMP, look,
                               RedrawThreadCount());
}

void TfrmCanvas::DrawObject(const TEventMaster& EM, QImage& Bmp, int NoteIndex) {
    const bool ofNote = NoteIndex >= 0 && NoteIndex < NoteList.size() && IsNoteOf(EM, NoteList[NoteIndex]);
    Redraw().Renderer.DrawObject(Events(), EM, ofNote, Bmp, WorkFolder, fPointIndex);
}

void TfrmCanvas::DrawBackground(QImage& Bmp, const TEventMaster& EM) {
    Redraw().Renderer.DrawBackground(Bmp, EM, WorkFolder, fZoom.FBGScale);
}

void TfrmCanvas::DrawLogo(QImage& Bmp) {
    Redraw().Renderer.DrawLogo(Bmp, ConfigInfo.LogoFile, ConfigInfo.LogoPos, ConfigInfo.LogoTrans);
}

void TfrmCanvas::DrawBGFile(QImage& Bmp) {
    Redraw().Renderer.DrawBGFile(Bmp, ConfigInfo.BGFile, ConfigInfo.BGTrans);
}

void TfrmCanvas::DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED,
                               const QTransform& Transform) {
    ::DrawDetailDot(Bmp, X, Y, ED, Transform);
}
