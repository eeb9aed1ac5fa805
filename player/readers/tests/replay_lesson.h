// Small format 4.3 lessons built in memory for replay tests: masters, red horizontal strokes
// with their points, and white note images in the work folder.
#pragma once

#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"

#include <QImage>
#include <QString>

#include <initializer_list>
#include <memory>

namespace replay_lesson {

inline TEventMaster& Master(TLesson43& L, TEventKind k, float t, int slot = 0, const char* note = "N1",
                            uint16_t id = 0) {
    TEventMaster em;
    em.Kind = k;
    em.MediaPos = t;
    em.TouchIndex = uint8_t(slot);
    em.NoteName = note;
    em.EventID = id;
    em.StrData = 0xFFFF;
    return *L.Events.EMLists[size_t(slot)].Add(em);
}

// The detail of an opaque red pen 6 wide on a 400 x 300 note, appended to the slot's list.
inline TEventDetail& RedDetail(TLesson43& L, uint16_t id, int slot = 0) {
    TEventDetail ed;
    ed.EventID = id;
    ed.PenColor = 0x0000FF;
    ed.PenWidth = 6;
    ed.Transparent = 255;
    ed.NoteWidth = 400;
    ed.NoteHeight = 300;
    return *L.Events.EDLists[size_t(slot)].Add(ed);
}

// A red stroke 6 wide at height y from x 50 to 350 on a 400 x 300 note: Count points, Spacing
// seconds apart from t on; the last is the up point unless WithUp is false.
inline void Stroke(TLesson43& L, uint16_t id, float t, int y, int slot = 0, const char* note = "N1",
                   bool WithUp = true, int Count = 7, float Spacing = 0.01f) {
    Master(L, ekFree, t, slot, note, id);
    TEventDetail& ed = RedDetail(L, id, slot);
    ed.OriginRF = ed.BoundRF = TMyRect{50, y - 3, 300, 6};
    const int last = WithUp ? Count - 1 : Count - 2;
    for (int k = 0; k <= last; ++k) {
        TFreePenPoints p;
        p.EventID = id;
        p.MediaPos = t + Spacing * k;
        p.MouseAction = k == 0 ? mobDown : (k == Count - 1 ? mobUp : mobMove);
        p.oP = p.mP = TMyPoint{50 + 300 * k / (Count - 1), y};
        L.Events.FreePtsLists[size_t(slot)].Add(p);
    }
}

// White 400 x 300 note images named Names (without ".jpg") in the work folder and the note list.
inline bool WhiteNotes(TLesson43& L, std::initializer_list<const char*> Names) {
    for (const char* n : Names) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        if (!img.save(L.WorkFolder + n + ".jpg", "JPG", 95)) return false;
        L.NoteList << QString(n) + ".jpg";
    }
    return true;
}

// The replay of L on a 400 x 300 white note shown at its own size in the normal view.
inline std::unique_ptr<TPlayback43> Playback(TLesson43& L, TPlayerSurface& S, TMediaControl& Media) {
    auto pb = std::make_unique<TPlayback43>(L, S, Media);
    pb->Header.CanvasWidth = 400;
    pb->Header.CanvasHeight = 300;
    pb->Header.NoteColor = 0xFFFFFF;
    pb->BoxWidth = 400;
    pb->BoxHeight = 300;
    S.ViewMode = vmNormal;
    return pb;
}

inline bool IsRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100;
}

} // namespace replay_lesson
