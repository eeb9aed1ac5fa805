// A 4.1 lesson folder for the readers' tests: record files collected as bytes, white note images
// of 200 x 100, then loaded and replayed with a scripted media control on a surface whose view
// is the note at its own size.
#pragma once

#include "player/readers/lesson41.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/tests/lesson41_bytes.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <array>

struct Lesson41Files {
    QTemporaryDir dir;
    struct Stream {
        QByteArray main, details, headers, pts, recPts;
    };
    std::array<Stream, 4> streams;
    QStringList notes{"N1.png", "N2.png"};
    static constexpr int W = 200, H = 100;

    QString Folder() const { return dir.path() + "/"; }
    // Writes the files: the user streams only when they have main records.
    void Write(bool older = false) const {
        using lesson_bytes::WriteFile;
        const char* suffix[4] = {"", "_User1", "_User2", "_User3"};
        for (int k = 0; k < 4; ++k) {
            const Stream& s = streams[size_t(k)];
            if (k > 0 && s.main.isEmpty()) continue;
            WriteFile(Folder() + "MainEvt" + suffix[k] + ".evt", s.main);
            WriteFile(Folder() + "RecDetail" + suffix[k] + ".evt", s.details);
            WriteFile(Folder() + "RecHeader" + suffix[k] + ".evt", s.headers);
            WriteFile(Folder() + "Pts" + suffix[k] + ".evt", s.pts);
            WriteFile(Folder() + "RecPts" + suffix[k] + ".evt", s.recPts);
        }
        WriteFile(Folder() + "Notes.inx", notes.join("\r\n").toLatin1() + "\r\n");
        for (const QString& n : notes) {
            QImage img(W, H, QImage::Format_RGB32);
            img.fill(Qt::white);
            img.save(Folder() + n, "PNG");
        }
        (void)older;
    }
};

inline bool Red(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}
inline bool White(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}
