// The player's lesson header TQWTInfo: the 528-byte single-byte layout of "QWT.dat" (older
// lessons) and what the player keeps of the board's 851-byte wide layout, with the version
// rule that picks one of the three readers.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

struct TQWTInfo {
    static constexpr int RecSize = 528;
    static constexpr int TitleCapacity = 50;
    static constexpr int Reserved1Capacity = 20;
    static constexpr int Reserved2Capacity = 50;
    static constexpr int VersionCapacity = 20;
    static constexpr int LogoFileCapacity = 255;
    uint8_t MediaKind = 0; // 1 sound only, 2 video
    QString Title;
    QString Reserved1;
    double SaveDate = 0.0;
    std::array<uint8_t, 8> AfterSaveDate{}; // bytes 88..95, carried along
    QString Reserved2;
    double MediaDuration = 0.0;
    QString Version; // four numbers separated by points; empty in the wide layout
    int32_t VideoWidth = 0;
    int32_t VideoHeight = 0;
    int32_t CanvasWidth = 0;
    int32_t CanvasHeight = 0;
    int32_t NoteColor = 0; // Windows colour value of the note background
    QString LogoFile;      // file name in the work folder, empty for none
    int32_t LogoTrans = 0;
    int32_t LogoPos = 0;
    int32_t StartNote = 0;
    int32_t StartEventIndex = 0;
};

// Reads the first 528 bytes (missing bytes count as zero).
TQWTInfo DecodeQWTInfo(const QByteArray& Bytes);

// The header of either layout: the 528-byte one when its version text is set, else the wide
// one converted (texts cut to the single-byte fields, the note colour index made the colour).
TQWTInfo ReadLessonHeader(const QByteArray& Bytes);

// The reader code of a writer's version: 1 (4.1.18.r with r >= 1, and 4.2), 2 (4.1.17.10 and
// 4.1.17.11), 3 (4.3 and later 4.x), 0 (not supported). Throws EDocVersionError when the text is
// not four numbers separated by points.
uint8_t LessonVersionOf(const QString& Version);
