// Writes the drawn files that lie beside the program: the paper pictures of the "Paper" folder
// and the desktop pen cursor "Pen.Cur". Usage: vx_make_paper <program folder>
#include "whiteboard/documents/paper_pictures.h"
#include "whiteboard/widgets/drawn_faces.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    // Pictures only: no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    QString error;
    const int written = WritePaperFiles(folder.filePath(QStringLiteral("Paper")), &error);
    if (written != static_cast<int>(PaperFiles().size())) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSaveFile cursor(folder.filePath(QStringLiteral("Pen.Cur")));
    const QByteArray bytes = PenCursorFile();
    if (!cursor.open(QIODevice::WriteOnly) || cursor.write(bytes) != bytes.size() || !cursor.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(cursor.fileName()));
        return 1;
    }
    return 0;
}
