// Lesson archives for the player's file tests: a lesson folder with either header layout zipped
// by the board's archive writer, an archive whose entry name is patched after writing, and
// the entries of an archive as its central directory lists them (CRC and compressed bytes).
#pragma once

#include "platform/zipfile.h"
#include "player/readers/tests/lesson_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <map>

namespace lesson_fixture {

inline void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
}

inline QByteArray ReadFile(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The older 528-byte header with a version text.
inline QByteArray OldHeader(const char* Version, const char* Title = "") {
    return lesson_bytes::Rec(528).u8(0, 1).str(1, Title).str(160, Version).i32(192, 800).i32(196, 600).b;
}

// The board's 851-byte wide header.
inline QByteArray WideHeader(const char* Version, const char* Title, const char* Logo, int Width,
                             int Height) {
    return lesson_bytes::Rec(851)
        .u8(0, 2)
        .wide(1, Title)
        .wide(265, Version)
        .i32(313, Width)
        .i32(317, Height)
        .wide(325, Logo)
        .b;
}

// A lesson folder (header, notes list, a note picture, a sound file and Extra's files) zipped into
// Archive by the board's archive writer.
inline void MakeLesson(const QString& Scratch, const QString& Archive, const QByteArray& Header,
                       const std::map<QString, QByteArray>& Extra = {}) {
    const QString src = Scratch + "/src-" + QFileInfo(Archive).completeBaseName();
    QDir(src).removeRecursively();
    QDir().mkpath(src);
    WriteFile(src + "/QWT.dat", Header);
    WriteFile(src + "/Notes.inx", "N1.jpg\r\nN2.jpg\r\n");
    WriteFile(src + "/N1.jpg", QByteArray(3000, 'j'));
    WriteFile(src + "/$Audio.wma", QByteArray(5000, 'a'));
    WriteFile(src + "/EM0.dat", QByteArray(400, '\x11'));
    for (const auto& [name, bytes] : Extra)
        WriteFile(src + "/" + name, bytes);
    vx::ZipFolderFiles(src, Archive);
    QDir(src).removeRecursively();
}

// Replaces every occurrence of From by To (same length) in the archive's bytes: entry names
// no writer of ours would produce.
inline void PatchArchive(const QString& Archive, const QByteArray& From, const QByteArray& To) {
    QByteArray bytes = ReadFile(Archive);
    bytes.replace(From, To);
    WriteFile(Archive, bytes);
}

struct Entry {
    uint32_t Crc = 0;
    QByteArray Compressed; // the stored data as it stands in the archive
};

// The entries of an archive by name, read from its central directory.
inline std::map<QString, Entry> Entries(const QString& Archive) {
    const QByteArray z = ReadFile(Archive);
    auto u16 = [&](qsizetype at) { return uint32_t(uint8_t(z[at])) | uint32_t(uint8_t(z[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    std::map<QString, Entry> out;
    const qsizetype eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0) return out;
    qsizetype at = u32(eocd + 16);
    const uint32_t count = u16(eocd + 10);
    for (uint32_t i = 0; i < count && at + 46 <= z.size(); ++i) {
        const uint32_t crc = u32(at + 16), comp = u32(at + 20);
        const uint32_t nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const uint32_t local = u32(at + 42);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        out[name] = Entry{crc, z.mid(data, comp)};
        at += 46 + nameLen + extraLen + commentLen;
    }
    return out;
}

} // namespace lesson_fixture
