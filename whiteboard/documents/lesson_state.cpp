/*
 * Holds the shared recording values; both numbers start at 0.
 */
#include "whiteboard/documents/lesson_state.h"

TQWTWideInfo LessonInfo;
int32_t RecStartNote = 0;
int32_t RecStartEventIndex = 0;
QString LessonFileName;
