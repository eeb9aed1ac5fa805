// The note thumbnails of a format 4.3 lesson: every drawn event of a note in its final state
// (final rectangle, ends and angle, partial erasures left empty) onto the note's picture.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QImage>

#include <atomic>

class TLesson43;

// Draws EM's object onto NoteBmp, the picture of note NoteIndex of L.NoteList, when EM belongs
// to that note and its detail is not deleted. A failure skips the event; nothing is shown.
void DrawThumbnailEvent43(QImage& NoteBmp, const TEventMaster& EM, int NoteIndex, const TLesson43& L);

// Draws every event of kinds ekImage..ekEArrow of slots 0 to 3, slot by slot and in list order,
// onto the picture of note NoteIndex. Returns early once Stop is set.
void DrawNoteThumbnail43(QImage& NoteBmp, int NoteIndex, const TLesson43& L, const std::atomic<bool>& Stop);
