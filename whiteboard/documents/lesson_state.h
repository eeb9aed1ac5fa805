// The running lesson recording's values that saving a lesson writes into its header: the
// header record itself (filled when the recording starts, completed when it is saved), the note
// that was current at the start and the number of slot 0's masters then, minus one.
#pragma once

#include "whiteboard/documents/doc_headers.h"

#include <QString>

#include <cstdint>

extern TQWTWideInfo LessonInfo;
extern int32_t RecStartNote;
extern int32_t RecStartEventIndex;
// Path of the lesson file being recorded (the last one recorded after the stop).
extern QString LessonFileName;
