// TBookmarkStorage: the record stream of "Bookmark.dat" (780-byte TQWTBookmark records), on the
// board's record-stream pattern.
#pragma once

#include "whiteboard/model/record_streams.h"

#include <QString>

#include <cstdint>

// One record of Bookmark.dat: packed, little-endian; strings as a length byte and up to 255
// ANSI characters with zeros behind them; NoteIndex written as 0 and ignored on reading.
struct TQWTBookmark {
    static constexpr int RecSize = 780;
    static constexpr int StringCapacity = 255;
    QString Name;          // at 0
    double MediaPos = 0;   // at 256, seconds
    QString MediaPosStr;   // at 264
    QString NoteName;      // at 520
    int32_t NoteIndex = 0; // at 776
};

void DecodeRec(const uint8_t* p, TQWTBookmark& r);
void EncodeRec(const TQWTBookmark& r, uint8_t* p);

class TBookmarkStorage final : public TRecordStorage<TBookmarkStorage, TQWTBookmark> {
  public:
    TQWTBookmark BookmarkInfo;
    TQWTBookmark& CurrentRecord() { return BookmarkInfo; }
};
