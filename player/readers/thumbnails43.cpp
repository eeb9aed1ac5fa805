#include "player/readers/thumbnails43.h"

#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "whiteboard/model/event_values.h"

#include <exception>

namespace {

// A master names its note without the extension, in a short string of at most 25 characters.
constexpr int kNoteNameLimit = 25;

bool OnNote(const TEventMaster& EM, int NoteIndex, const TLesson43& L) {
    if (NoteIndex < 0 || NoteIndex >= L.NoteList.size()) return false;
    return (EM.NoteName + ".jpg").left(kNoteNameLimit) == L.NoteList.at(NoteIndex);
}

} // namespace

void DrawThumbnailEvent43(QImage& NoteBmp, const TEventMaster& EM, int NoteIndex, const TLesson43& L) {
    const TEventDetail* ED = L.FindDetailOfMaster(EM);
    if (!ED || ED->Deleted || !OnNote(EM, NoteIndex, L)) return;
    // The object's stored final place is the geometry of a modify record that changed nothing,
    // so the thumbnail shares the playback's drawing of a moved, turned or partly erased object.
    TModifyEvent Final;
    Final.MediaPos = EM.MediaPos;
    Final.DetailID = ED->EventID;
    Final.Kind = EM.Kind;
    Final.BoundRF = ED->BoundRF;
    Final.msP = ED->msP;
    Final.meP = ED->meP;
    Final.StrData = EM.StrData;
    Final.Angle = ED->Angle;
    Final.TouchIndex = EM.TouchIndex;
    try {
        DrawModified43(NoteBmp, EM.Kind, *ED, Final, EM, L, nullptr);
    } catch (const std::exception&) {
        // One broken event must not cost the note its other events.
    }
}

void DrawNoteThumbnail43(QImage& NoteBmp, int NoteIndex, const TLesson43& L, const std::atomic<bool>& Stop) {
    for (int slot = 0; slot < TLesson43::kPlayedSlots; ++slot) {
        for (const auto& em : L.Events.EMLists[slot]) {
            if (Stop.load()) return;
            if (IsDrawableKind(em->Kind)) DrawThumbnailEvent43(NoteBmp, *em, NoteIndex, L);
        }
    }
}
