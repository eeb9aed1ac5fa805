/*
 * Defines the shared note lists and document state.
 */
#include "whiteboard/model/note_list.h"

QStringList NoteList;
QStringList CacheNoteList;

#include "whiteboard/model/doc_state.h"
TDocState DocState;

QString NoteNameOf(const QString& noteListEntry) {
    const qsizetype dot = noteListEntry.indexOf('.');
    // Without a dot the whole entry is the name.
    return dot < 0 ? noteListEntry : noteListEntry.left(dot);
}
