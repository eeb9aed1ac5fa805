// A playable lesson archive for the player's window tests: five white notes, a red rectangle
// drawn on note 1 at 1 s, a change to note 2 at 2 s and a rectangle there at 2.5 s, and a 6 s
// tone as its sound, or a 160 x 120 test picture with the tone as its video (made by ffmpeg from
// synthetic sources).
#pragma once

#include "player/readers/tests/lesson_bytes.h"
#include "player/readers/tests/synthetic_media.h"

#include "platform/zipfile.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

namespace player_lesson {

// Writes the lesson to Archive; false when a part could not be made.
inline bool MakeLesson(const QString& Scratch, const QString& Archive, bool Video = false) {
    using namespace lesson_bytes;
    const QString src = Scratch + "/lesson-src/";
    QDir(src).removeRecursively();
    QDir().mkpath(src);
    Rec header = Rec(851)
                     .u8(0, Video ? 2 : 1)
                     .wide(1, "Optics")
                     .wide(265, "4.3.0.55")
                     .i32(313, 800)
                     .i32(317, 600)
                     .i32(321, 15);
    WriteFile(src + "QWT.dat", header.b);
    WriteFile(src + "StrData.dat", "");
    WriteFile(src + "Notes.inx", "N1.jpg\r\nN2.jpg\r\nN3.jpg\r\nN4.jpg\r\nN5.jpg\r\n");
    for (int i = 1; i <= 5; ++i) {
        QImage note(800, 600, QImage::Format_RGB32);
        note.fill(Qt::white);
        if (!note.save(src + QStringLiteral("N%1.jpg").arg(i))) return false;
    }
    WriteFile(src + "EM_0.dat", Join({EM(0.0f, 29, 1, 0, "N1"), EM(1.0f, 6, 2, 0, "N1"),
                                      EM(2.0f, 1, 3, 0, "N2"), EM(2.5f, 6, 4, 0, "N2")}));
    WriteFile(src + "ED_0.dat", Join({ED(2, {100, 100, 300, 200, 100, 100, 200, 100}),
                                      ED(4, {100, 300, 300, 400, 100, 300, 200, 100})}));
    if (!synthetic_media::MakeMedia(src + (Video ? "$Video.wmv" : "$Audio.wma"), 6, Video)) return false;
    vx::ZipFolderFiles(src, Archive);
    QDir(src).removeRecursively();
    return true;
}

} // namespace player_lesson
