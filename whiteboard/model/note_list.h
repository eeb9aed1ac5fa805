// The notes of the open document: NoteList holds the note picture file names in order
// ("1.bmp", ...); the current note is 1-based (TfrmCanvas::CurrNote).
#pragma once

#include <QString>
#include <QStringList>

extern QStringList NoteList;
extern QStringList CacheNoteList;

// A note's name as events store it: its NoteList line up to the first ".".
QString NoteNameOf(const QString& noteListEntry);
