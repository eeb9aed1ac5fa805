// The board operations of the tool, editing and shell features that notes and documents call
// (zoom back to 1.0, tool and pen changes, undo and selection clearing, erasing a note's objects,
// button faces). Each reaches the board's operation of that name when the board has one, and
// otherwise does the small part the notes need, so this feature builds and works whichever of
// the others a build already has.
#pragma once

#include "whiteboard/core/canvas.h"
#include "whiteboard/core/resources.h"
#include "whiteboard/documents/note_list.h"
#include "whiteboard/shell/pngimagebutton.h"

namespace doc_services {

// Zoom back to 1.0 (SetZoom(4)).
template <class B> void ZoomBackToOne(B& b) {
    if (b.BGScale() == 1.0f) return;
    if constexpr (requires { b.SetZoom(4); })
        b.SetZoom(4);
    else
        b.FBGScale = 1.0f;
}

// The EventKind write accessor.
template <class B> void SetTool(B& b, TEventKind Kind) {
    if constexpr (requires { b.SetEventKind(Kind); })
        b.SetEventKind(Kind);
    else
        b.SetEventKindValue(Kind);
}

template <class B> void SetPenColor(B& b, uint32_t Colour) {
    if constexpr (requires { b.SetPenColor(Colour); })
        b.SetPenColor(Colour);
    else
        b.FPenColor = Colour;
}

template <class B> void SetPenTrans(B& b, TPenTransparency Value) {
    if constexpr (requires { b.SetPenTrans(Value); })
        b.SetPenTrans(Value);
    else
        b.FPenTrans = Value;
}

template <class B> void ChangePenWidthRes(B& b) {
    if constexpr (requires { b.ChangePenWidthRes(); }) b.ChangePenWidthRes();
}

// The ClassState write accessor (leaves desktop mode for note drawing).
template <class B> void SetClassState(B& b, TClassState Value) {
    if constexpr (requires { b.SetClassState(Value); })
        b.SetClassState(Value);
    else
        b.FClassState = Value;
}

// Empties the undo and redo lists (and greys their buttons where the board has them).
template <class B> void UndoRedoClear(B& b) {
    if constexpr (requires { b.UndoRedoClear(); }) {
        b.UndoRedoClear();
    } else {
        b.Events().UndoList.clear();
        b.Events().RedoList.clear();
    }
}

// Every slot list, the selection, undo and redo lists, the copy list where the board has one,
// and the note and picture lists.
template <class B> void ClearList(B& b) {
    if constexpr (requires { b.ClearList(); })
        b.ClearList();
    else
        b.Events().ClearAllLists();
    NoteList.clear();
    CacheNoteList.clear();
    b.Events().StrDataList.clear();
}

// Erases every object of the current note (kinds ekImage..ekSelect, 14 and 15: their details
// are marked deleted), clears the selection and redraws.
template <class B> void EraseAllAddBG(B& b) {
    if constexpr (requires { b.EraseAllAddBG(); }) {
        b.EraseAllAddBG();
    } else {
        TEventModel& m = b.Events();
        if (!m.SelList.IsEmpty()) b.ClearSelObjs();
        const int note = b.CurrNote() - 1;
        const QString name = note >= 0 && note < NoteList.size() ? NoteNameOf(NoteList[note]) : QString();
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : m.EMLists[slot]) {
                const bool erasable =
                    (em->Kind >= ekImage && em->Kind <= ekSelect) || em->Kind == 14 || em->Kind == 15;
                if (!erasable || em->NoteName != name) continue;
                if (TEventDetail* ed = m.FindDetailOfMaster(em.get())) ed->Deleted = true;
            }
        b.UpdateCanvas(true, true);
    }
}

// Closes the spotlight and the screen curtain (where the shell has them) before a new note.
template <class B> void CloseSpotAndWarp(B& b) {
    if constexpr (requires { b.CloseSpotAndWarp(); }) b.CloseSpotAndWarp();
}

// NoteRect := the whole note bitmap (where the zoom feature keeps one).
template <class B> void SetNoteRect(B& b, const QRect& R) {
    if constexpr (requires { b.NoteRect = R; }) b.NoteRect = R;
}

// The figure tool button's action with no sender.
template <class B> void FigureButtonClick(B& b) {
    if constexpr (requires { b.btnFigureClick(nullptr); })
        b.btnFigureClick(nullptr);
    else if constexpr (requires { b.btnFigureClick(); })
        b.btnFigureClick();
}

// The normal, pressed and hover faces of a button from the picture resources.
template <class B>
void SetButtonFaces(B& b, TPngImageButton* Button, const QString& Normal, const QString& Over,
                    const QString& Down) {
    if (!Button) return;
    if constexpr (requires { B::SetButtonImages(Button, Normal, Down, QString(), Over); }) {
        B::SetButtonImages(Button, Normal, Down, QString(), Over);
    } else {
        const QImage normal = FindPngResource(Normal);
        if (!normal.isNull()) Button->SetPngNormal(normal);
        Button->SetPngPress(FindPngResource(Down));
        Button->SetPngEnter(FindPngResource(Over));
    }
}

} // namespace doc_services
