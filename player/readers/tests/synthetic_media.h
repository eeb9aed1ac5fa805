// Lesson media for the player's tests, made by FFmpeg from its synthetic sources: an ASF file
// with a 440 Hz tone in wmav2, and with Video a 160 x 120 test picture in wmv2.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace synthetic_media {

inline bool MakeMedia(const QString& File, int Seconds, bool Video) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    if (Video)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("testsrc=size=160x120:rate=15:duration=%1").arg(Seconds);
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
