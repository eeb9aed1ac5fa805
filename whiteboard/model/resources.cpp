/*
 * Turns resource names into images and keeps a table of ready-made cursors by slot number. All
 * functions share one store: a lookup tries the pictures registered in code first, then the files
 * found by listing the folders. LoadBoardCursors builds the cursors from such lookups, so it has
 * to run before ScreenCursor can return a board cursor, and again when a cursor picture is
 * registered later. Nothing here locks the store.
 */
#include "resources.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <map>

namespace {

struct Picture {
    QImage image;
    QPoint hotSpot{-1, -1}; // (-1, -1): from the picture's text keys, or its centre
};

struct Store {
    QStringList folders{QStringLiteral(":/png"), QStringLiteral(":/cursors")};
    QHash<QString, QString> files;      // lower-case name -> resource path
    QHash<QString, Picture> registered; // lower-case name -> drawn picture
    bool indexed = false;
    std::map<int, QCursor> cursors;
};

// Built on the first call, so other files' static initialisers can already register pictures.
Store& Resources() {
    static Store store;
    return store;
}

void Index(Store& s) {
    if (s.indexed) return;
    // The contains test below would otherwise keep paths from the former listing.
    s.files.clear();
    for (const QString& folder : s.folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString key = it.fileInfo().completeBaseName().toLower();
            // The first file listed wins, so folders added earlier take precedence over later
            // ones.
            if (!s.files.contains(key)) s.files.insert(key, it.filePath());
        }
    }
    s.indexed = true;
}

Picture Lookup(const QString& name) {
    Store& s = Resources();
    const QString key = name.toLower();
    // A registered picture hides a file of the same name.
    if (auto it = s.registered.constFind(key); it != s.registered.constEnd()) return *it;
    Index(s);
    if (auto it = s.files.constFind(key); it != s.files.constEnd()) return Picture{QImage(*it), {-1, -1}};
    return {};
}

} // namespace

void RegisterPngResource(const QString& ResName, const QImage& Image) {
    Resources().registered.insert(ResName.toLower(), Picture{Image, {-1, -1}});
}

void RegisterCursorResource(const QString& ResName, const QImage& Image, QPoint HotSpot) {
    Resources().registered.insert(ResName.toLower(), Picture{Image, HotSpot});
}

void AddPngResourceFolder(const QString& Folder) {
    Store& s = Resources();
    if (!s.folders.contains(Folder)) s.folders.append(Folder);
    s.indexed = false;
}

QImage FindPngResource(const QString& ResName) {
    return Lookup(ResName).image;
}

void LoadBoardCursors() {
    static const char* const names[] = {"CR_DotPEN", "CR_Rotate", "CR_ERASER1", "CR_ERASER2", "CR_ERASER3"};
    Store& s = Resources();
    // Slots start at 1 and names at 0: crEraser1 is 3 and takes names[2], "CR_ERASER1".
    for (int slot = crDotPen; slot <= crEraser3; ++slot) {
        const Picture p = Lookup(QString::fromLatin1(names[slot - 1]));
        if (p.image.isNull()) {
            // Drops a cursor left by an earlier load, so the slot shows the arrow again.
            s.cursors.erase(slot);
            continue;
        }
        QPoint hot = p.hotSpot;
        if (hot.x() < 0 || hot.y() < 0) {
            bool okX = false, okY = false;
            const int x = p.image.text("HotSpotX").toInt(&okX);
            const int y = p.image.text("HotSpotY").toInt(&okY);
            // Both keys must parse as numbers; with only one, a 32 by 32 picture gets (16, 16).
            hot = okX && okY ? QPoint(x, y) : QPoint(p.image.width() / 2, p.image.height() / 2);
        }
        s.cursors[slot] = QCursor(QPixmap::fromImage(p.image), hot.x(), hot.y());
    }
}

QCursor ScreenCursor(int Slot) {
    const Store& s = Resources();
    if (auto it = s.cursors.find(Slot); it != s.cursors.end()) return it->second;
    return QCursor(Qt::ArrowCursor);
}
