// Conversion of projects of the two oldest generations (one drawing file "MainEvt.evt", one
// point file "Pts.evt", bitmap notes) into the entries of a current project. Each step reads
// from the folder the old archive was extracted into and writes into the destination folder.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QDate>
#include <QString>

#include <cstdint>

// Old note and background names: a leading "20" is dropped; a blackboard name "d_" loses its
// third and fourth characters; other names stay.
QString ConvertOldNoteName(const QString& Name);
// Old drawing kinds to event kinds (ntBackground and ntNoteChange become ekNoteChange, the rest
// by name; anything else ekNone). Old mouse actions 0..3 keep their values, others mobNone.
TEventKind OldDrawKindToEventKind(uint8_t OldKind);
TMouseBtn OldMouseActionToMouseBtn(uint8_t OldAction);

// The drawing records become slot 0's masters and details ("EM_0" and "ED_0" with twins, written
// when at least one master was made) and the inserted pictures are carried over ("StrData.dat"
// is always written). ClassName is the old archive's file name. Throws std::runtime_error.
void ConvertOldEvents(const QString& Source, const QString& Dest, const QString& ClassName,
                      const QDate& Date);
// The point records become slot 0's stroke points ("FreePts_0" with twin), no up points added.
void ConvertOldPoints(const QString& Source, const QString& Dest);
// Every note bitmap named in "Notes.inx" becomes a JPEG under its converted name; the converted
// list is written. Throws std::runtime_error for a name that is not plain or a picture that
// cannot be read or written.
void ConvertOldNotes(const QString& Source, const QString& Dest);
// The 1368-byte header with the program's version (first 10 characters) and its twin "QWP.xml".
void ConvertOldHeader(const QString& Source, const QString& Dest, const QString& ProgramVersion);
// "ModifyEvent_0.dat" of length 0 and its twin with only the root element.
void WriteEmptyModifyEvents(const QString& Dest);
