// Lesson media for the player's tests, made by FFmpeg from its synthetic sources: an ASF file
// with a 440 Hz tone in wmav2, and with Video a test picture in wmv2 (160 x 120 unless asked).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace synthetic_media {

inline bool MakeMedia(const QString& File, int Seconds, bool Video, int Width = 160, int Height = 120) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    if (Video)
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("testsrc=size=%1x%2:rate=15:duration=%3").arg(Width).arg(Height).arg(Seconds);
    args << "-f"
         << "lavfi"
         << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(Seconds);
    if (Video)
        args << "-c:v"
             << "wmv2";
    args << "-c:a"
         << "wmav2"
         << "-f"
         << "asf" << File;
    QProcess p;
    p.start("ffmpeg", args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace synthetic_media
