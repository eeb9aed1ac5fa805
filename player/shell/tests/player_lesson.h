// Playable lesson archives for the player's window tests. Format 4.3: five white notes, a red
// rectangle drawn on note 1 at 1 s, a change to note 2 at 2 s and a rectangle there at 2.5 s, and
// a 6 s tone as its sound, or a test picture (160 x 120 unless asked) with the tone as its video (made by
// ffmpeg from synthetic sources). The two 4.1 formats: see MakeLesson41 and MakeLesson411710.
#pragma once

#include "player/readers/tests/lesson41_fixture.h"
#include "player/readers/tests/lesson_bytes.h"
#include "player/readers/tests/synthetic_media.h"

#include "platform/zipfile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

namespace player_lesson {

// Writes the lesson to Archive; false when a part could not be made.
inline bool MakeLesson(const QString& Scratch, const QString& Archive, bool Video = false,
                       int VideoWidth = 160, int VideoHeight = 120) {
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
    if (!synthetic_media::MakeMedia(src + (Video ? "$Video.wmv" : "$Audio.wma"), 6, Video, VideoWidth,
                                    VideoHeight))
        return false;
    vx::ZipFolderFiles(src, Archive);
    QDir(src).removeRecursively();
    return true;
}

// A sound lesson of one white note W x H named Title with the 6 s tone, whose slot 0 holds the
// masters, details and points given after its first note's master (event 1).
inline bool MakeOneNoteLesson(const QString& Scratch, const QString& Archive, const char* Title, int W, int H,
                              const QByteArray& Masters, const QByteArray& Details,
                              const QByteArray& Points) {
    using namespace lesson_bytes;
    const QString src = Scratch + "/one-note-src/";
    QDir(src).removeRecursively();
    QDir().mkpath(src);
    Rec header = Rec(851).u8(0, 1).wide(1, Title).wide(265, "4.3.0.55").i32(313, W).i32(317, H).i32(321, 15);
    WriteFile(src + "QWT.dat", header.b);
    WriteFile(src + "StrData.dat", "");
    WriteFile(src + "Notes.inx", "N1.jpg\r\n");
    QImage note(W, H, QImage::Format_RGB32);
    note.fill(Qt::white);
    if (!note.save(src + "N1.jpg")) return false;
    WriteFile(src + "EM_0.dat", EM(0.0f, 29, 1, 0, "N1") + Masters);
    WriteFile(src + "ED_0.dat", Details);
    WriteFile(src + "FreePts_0.dat", Points);
    if (!synthetic_media::MakeMedia(src + "$Audio.wma", 6, false)) return false;
    vx::ZipFolderFiles(src, Archive);
    QDir(src).removeRecursively();
    return true;
}

// A portrait lesson: one white note 600 x 1800 and the 6 s tone, written down the page: nine red
// lines from x 100 to 500, at y 100, 300, ..., 1700, one every 0.3 s from 1 s on.
inline bool MakeTallLesson(const QString& Scratch, const QString& Archive) {
    using namespace lesson_bytes;
    QByteArray masters, details, points;
    for (int k = 0; k < 9; ++k) {
        const uint16_t id = uint16_t(2 + k);
        const float t = 1.0f + 0.3f * float(k);
        const int y = 100 + 200 * k;
        masters += EM(t, 3, id, 0, "N1");
        details += ED(id, {100, y, 500, y, 100, y, 400, 1}, 0x0000FF, 6, 255, 600, 1800);
        points += Pt(id, t, 1, 100, y) + Pt(id, t + 0.01f, 2, 300, y) + Pt(id, t + 0.02f, 2, 500, y) +
                  Pt(id, t + 0.03f, 3, 500, y);
    }
    return MakeOneNoteLesson(Scratch, Archive, "Tall", 600, 1800, masters, details, points);
}

// A long lesson in little time: one white note 800 x 600 and the 6 s tone, with kLargeStrokes
// red lines of kLargePoints points each, line k (0, 1, ...) from x 100 to 599 at y LargeStrokeY(k),
// drawn at LargeStrokeTime(k) within 0.01 s. Line kLargeOpenStroke has no up point.
constexpr int kLargeStrokes = 180, kLargePoints = 500, kLargeOpenStroke = 60;
inline int LargeStrokeY(int k) {
    return 30 + 3 * k;
}
inline float LargeStrokeTime(int k) {
    return 0.5f + 0.025f * float(k);
}
inline bool MakeLargeLesson(const QString& Scratch, const QString& Archive) {
    using namespace lesson_bytes;
    QByteArray masters, details, points;
    for (int k = 0; k < kLargeStrokes; ++k) {
        const uint16_t id = uint16_t(2 + k);
        const float t = LargeStrokeTime(k);
        const int y = LargeStrokeY(k);
        masters += EM(t, 3, id, 0, "N1");
        details += ED(id, {100, y, 599, y, 100, y, 499, 1}, 0x0000FF, 3, 255, 800, 600);
        for (int i = 0; i < kLargePoints; ++i) {
            const bool last = i == kLargePoints - 1;
            const uint8_t action = i == 0 ? 1 : (last && k != kLargeOpenStroke ? 3 : 2);
            points += Pt(id, t + 0.00002f * float(i), action, 100 + i, y);
        }
    }
    return MakeOneNoteLesson(Scratch, Archive, "Large", 800, 600, masters, details, points);
}

// Writes the record files of F with a sound lesson's header of Version and the 6 s tone, and
// packs them into Archive.
inline bool PackLesson41(const Lesson41Files& F, const char* Version, const char* Title,
                         const QString& Archive) {
    F.Write();
    QByteArray header = lesson_bytes::Header528(Version, Title, Lesson41Files::W, Lesson41Files::H);
    header[0] = 1; // a sound lesson
    lesson_bytes::WriteFile(F.Folder() + "QWT.dat", header);
    if (!synthetic_media::MakeMedia(F.Folder() + "$Audio.wma", 6, false)) return false;
    vx::ZipFolderFiles(F.Folder(), Archive);
    return QFileInfo::exists(Archive);
}

// A 4.1.18x lesson of two white 200 x 100 notes with the 6 s tone: note 1 from the start, a red
// stroke across it at y 50 from x 10 to 145 drawn from 1 s to 1.09 s, a change to note 2 at 3 s
// and a red box on it (x 100..120, y 10..30) at 3.5 s.
inline bool MakeLesson41(const QString& Archive) {
    using namespace lesson41_bytes;
    Lesson41Files f;
    Lesson41Files::Stream& m = f.streams[0];
    m.main += Main(ntBackground, 1, 0.0, 1, "N1.png");
    m.headers += Header(1, 1, 0.0);
    Shape pen;
    pen.width = 6;
    m.main += Main(ntFree, 2, 1.0, 1, "N1.png", pen);
    m.details += Detail(ntFree, ntFree, 2, 200, 1.0, 1, "N1.png", pen);
    m.headers += Header(2, 2, 1.0);
    for (int i = 0; i < 10; ++i)
        m.recPts +=
            RecPt(200, 1.0 + i * 0.01, i == 0 ? makDown : (i == 9 ? makUp : makMove), 10 + 15 * i, 50);
    m.main += Main(ntNoteChange, 3, 3.0, 2, "N2.png");
    m.headers += Header(3, 3, 3.0);
    Shape box;
    box.bx = 100;
    box.by = 10;
    box.bw = box.bh = 20;
    m.main += Main(ntFillRect, 4, 3.5, 2, "N2.png", box);
    m.details += Detail(ntFillRect, ntFillRect, 4, 400, 3.5, 2, "N2.png", box);
    m.headers += Header(4, 4, 3.5);
    return PackLesson41(f, "4.1.18.1", "Lenses", Archive);
}

// A 4.1.17.10 lesson of the same two notes and tone, whose records carry no note names: a red
// box (x 10..30, y 40..60) on note 1 at 1 s, a change to note 2 at 3 s and a red box on it
// (x 100..120, y 10..30) at 3.5 s.
inline bool MakeLesson411710(const QString& Archive) {
    using namespace lesson41_bytes;
    Lesson41Files f;
    Lesson41Files::Stream& m = f.streams[0];
    const auto object = [&m](int32_t id, double t, int note, float x, float y) {
        Shape box;
        box.bx = x;
        box.by = y;
        box.bw = box.bh = 20;
        m.main += Main(ntFillRect, id, t, note, "", box, true);
        m.details += Detail(ntFillRect, ntFillRect, id, id * 100, t, note, "", box, true);
        m.headers += Header(id, id, t);
    };
    object(2, 1.0, 0, 10, 40);
    m.main += Main(ntNoteChange, 3, 3.0, 2, "", {}, true);
    m.headers += Header(3, 3, 3.0);
    object(4, 3.5, 1, 100, 10);
    return PackLesson41(f, "4.1.17.10", "Prisms", Archive);
}

} // namespace player_lesson
