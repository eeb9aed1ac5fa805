// The record files of the input slots ("EM_3.dat", "FreePts_3.xml", ...): writing one slot's
// lists into the staging folder with their XML twins, and reading every slot's files of a folder
// back into the lists. Plain code over the event model, used by the board's save and open.
#pragma once

#include "whiteboard/model/event_model.h"
#include "whiteboard/model/record_layouts.h"

#include <QDate>
#include <QString>

// "EM_" + slot + ".dat" and the like.
QString SlotFileName(const char* Prefix, int Slot, const char* Extension);

// A detail saved before its rectangle was known (all four sizes 0) takes its start, end and
// rectangles from the points of its stroke (list order from index From, up to the first up
// point). True when it was repaired.
bool RepairDetailBounds(TEventDetail& ED, const TOwnedList<TFreePenPoints>& Points, int From = 0);

// Record file and twin of a whole list, with the element names given (the converter of old
// projects uses other names than the slot writers). Throw std::runtime_error.
void WriteMasterRecords(const TOwnedList<TEventMaster>& List, const QString& DatPath, const QString& XmlPath,
                        const QString& Root, const QString& Child, const QString& ClassName,
                        const QDate& Date);
void WritePointRecords(const TOwnedList<TFreePenPoints>& List, const QString& DatPath, const QString& XmlPath,
                       const QString& Root, const QString& Child, bool InsertUpPoints);
void WriteDetailRecords(const TOwnedList<TEventDetail>& List, const QString& DatPath, const QString& XmlPath,
                        const QString& Root, const QString& Child);

// The writers of one slot. Each writes nothing when the slot has no masters; otherwise its files
// are always written, empty lists giving a file of length 0 and a twin with only its root.
// ArchiveFileName (with extension, without folder) and Date go into the master twin's root.
// They throw std::runtime_error (ERecordFileError among them) when a file cannot be written.
void SaveEMFile(const TEventModel& M, int Slot, const QString& Folder, const QString& ArchiveFileName,
                const QDate& Date);
// Before a down point that follows an unfinished stroke, a copy of the previous point with the
// up action is written (file and twin); the list itself is not changed.
void SaveFreePtsFile(const TEventModel& M, int Slot, const QString& Folder);
// Repairs details first (RepairDetailBounds); the repaired values stay in memory.
void SaveEDFile(TEventModel& M, int Slot, const QString& Folder);
void SaveModifyEventFile(const TEventModel& M, int Slot, const QString& Folder);
void SaveErasePtsFile(const TEventModel& M, int Slot, const QString& Folder);
void SaveEDSubFile(const TEventModel& M, int Slot, const QString& Folder);

// The readers: for slot 0 to Slots - 1 (every slot by default), the slot's file in Folder (a
// missing one adds nothing), every record appended in file order to the slot's list. Early43
// reads masters of 36 bytes. A master whose slot number lies outside 0..9 is refused (left out).
// Throw ERecordFileError when a present file cannot be read.
void LoadEMFiles(TEventModel& M, const QString& Folder, bool Early43, int Slots = kSlotCount);
void LoadEDFiles(TEventModel& M, const QString& Folder, int Slots = kSlotCount);
// CloseOpenStrokes: a down point that follows a point other than an up (the start of a file
// counts as an up) gets a copy of that point with the up action before it, as the writer adds.
void LoadFreePtsFiles(TEventModel& M, const QString& Folder, int Slots = kSlotCount,
                      bool CloseOpenStrokes = false);
void LoadModifyEventFiles(TEventModel& M, const QString& Folder, int Slots = kSlotCount);
void LoadErasePtsFiles(TEventModel& M, const QString& Folder, int Slots = kSlotCount);
void LoadEDSubFiles(TEventModel& M, const QString& Folder, int Slots = kSlotCount);
// Every slot's file of all six kinds in Folder, read as the six readers above read them one
// after the other (LoadEMFiles first, LoadEDSubFiles last), but the files side by side on up to
// Threads threads, each into its own list. The error thrown is the one the readers in turn would
// meet first.
void LoadAllSlotFiles(TEventModel& M, const QString& Folder, bool Early43, int Threads);
