// The two header entries of a project or lesson archive: the project header "QWP.dat"
// (TQWPInfo, 1368 bytes) and the lesson header "QWT.dat" (TQWTWideInfo, 851 bytes), each with
// its field-by-field little-endian codec.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The project header. Strings are length-prefixed single-byte strings in the ANSI code page;
// every reserved byte is zero.
struct TQWPInfo {
    static constexpr int RecSize = 1368;
    static constexpr int VersionOffset = 804;
    static constexpr int VersionCapacity = 10;
    double ModifyDate = 0.0; // days since 1899-12-30, fraction = time of day
    QString Version;         // at most 10 characters
    int32_t NoteCount = 0;
    QString LogoFile; // file name without folder, at most 255 characters
    int32_t LogoPos = 0;
    int32_t LogoTrans = 0;
    QString BGFile;
    int32_t BGTrans = 0;
    int32_t CanvasWidth = 0;
    int32_t CanvasHeight = 0;
    uint8_t DualMonitor = 0;
};

// 1368 bytes; strings longer than their field are cut.
QByteArray EncodeQWPInfo(const TQWPInfo& Info);
// Reads the fields of the first 1368 bytes (missing bytes count as zero).
TQWPInfo DecodeQWPInfo(const QByteArray& Bytes);
// Only the version text at offset 804 of a header (missing bytes count as zero).
QString QWPVersionText(const QByteArray& Bytes);

// The lesson header. Texts are fixed arrays of UTF-16 code units: the text, a NUL, zeros.
struct TQWTWideInfo {
    static constexpr int RecSize = 851;
    static constexpr int TitleUnits = 50;
    static constexpr int VersionUnits = 20;
    static constexpr int LogoFileUnits = 255;
    uint8_t MediaKind = 0; // 1 sound lesson, 2 camera lesson
    QString Title;
    double SaveDate = 0.0;
    double MediaDuration = 0.0; // 100-nanosecond units
    QString Version;
    int32_t VideoWidth = 0;
    int32_t VideoHeight = 0;
    int32_t CanvasWidth = 0;
    int32_t CanvasHeight = 0;
    int32_t NoteColor = 0;
    QString LogoFile;
    int32_t LogoTrans = 0;
    int32_t LogoPos = 0;
    int32_t StartNote = 0;
    int32_t StartEventIndex = 0;
};

// 851 bytes; a text longer than its array minus the closing NUL is cut.
QByteArray EncodeQWTWideInfo(const TQWTWideInfo& Info);
TQWTWideInfo DecodeQWTWideInfo(const QByteArray& Bytes);
// The UTF-16 text at Offset of a header: up to Units code units, ending at the first NUL
// (missing bytes count as zero).
QString HeaderWideText(const QByteArray& Bytes, int Offset, int Units);
