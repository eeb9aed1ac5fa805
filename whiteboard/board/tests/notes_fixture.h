// The real board window for the notes and archive tests: a private temporary folder and a
// program folder with small paper pictures of its own for the test process, answered message
// boxes and file dialogs, and input through the board's own handlers.
#pragma once

#include "platform/winmsg/messages.h"
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/tests/qt_print.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/file_version.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/note_list_window.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace notes_test {

// Colours of the test papers, one per paper file, so a test can tell which one a note shows.
inline QRgb PaperColour(const QString& file) {
    if (file == "BlackBoard.gif") return qRgb(10, 60, 20);
    if (file == "MusicNote.gif") return qRgb(200, 200, 0);
    if (file == "EnglishNote.gif") return qRgb(0, 200, 200);
    if (file == "ManuScript_j.gif") return qRgb(200, 0, 200);
    if (file == "ManuScript_k.gif") return qRgb(100, 0, 200);
    return qRgb(0, 0, 230); // GraphNote.gif
}

// Once per test process: its own private temporary folder (parallel test programs must not
// share the work folders) and its own program folder with the paper pictures. The papers are
// PNG data under the GIF names; pictures are recognised by their content.
inline QString ProcessFolder() {
    static QTemporaryDir dir;
    static bool ready = false;
    if (!ready) {
        ready = true;
        QDir().mkpath(dir.path() + "/runtime");
        setenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit().constData(), 1);
        QDir().mkpath(dir.path() + "/home/Paper");
        setenv("VANTORIX_HOME", (dir.path() + "/home").toLocal8Bit().constData(), 1);
        // The virtual printer's folder of the board, never the real user's.
        setenv("VANTORIX_PRINTER_HOME", (dir.path() + "/user").toLocal8Bit().constData(), 1);
        for (const char* f : {"BlackBoard.gif", "MusicNote.gif", "EnglishNote.gif", "ManuScript_j.gif",
                              "ManuScript_k.gif", "GraphNote.gif"}) {
            QImage paper(64, 40, QImage::Format_RGB32);
            paper.fill(PaperColour(f));
            paper.save(dir.path() + "/home/Paper/" + f, "PNG");
        }
    }
    return dir.path();
}

// The private temporary folder of this process.
inline QString RuntimeFolder() {
    return ProcessFolder() + "/runtime";
}

struct Fixture : ::testing::Test {
    void SetUp() override {
        ProcessFolder();
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 15; // white
        LanguageID = 1033;
        CurrPenWidth = 3;
        CurrMediaPos = 0;
        DocState = TDocState{};
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            Asked << r.text;
            return Answers.isEmpty() ? vx::IDNO : Answers.takeFirst();
        });
        board = std::make_unique<TfrmCanvas>();
        board->SetDisplaySize({1024, 768}); // the screen the first showing lays the board out on
        board->setGeometry(0, 0, 1024, 768);
        board->show();                // the first showing prepares a new project
        board->SetPenColor(0x0000FF); // red
    }
    void TearDown() override {
        board.reset();
        vx::SetMessageAnswerer({});
        TfrmCanvas::FileDialogAnswerer = {};
        TfrmNoteList::ModalRunner = {};
    }

    TEventModel& M() { return board->Events(); }

    // A free-pen stroke of the mouse (slot 0) through the board's own handlers.
    void Stroke(std::initializer_list<QPoint> pts, TEventKind kind = ekFree) {
        board->SetEventKind(kind);
        auto it = pts.begin();
        board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, it->x(), it->y());
        QPoint last = *it;
        for (++it; it != pts.end(); ++it) {
            board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, it->x(), it->y());
            last = *it;
        }
        board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
        board->SetEventKind(ekFree);
    }
    // A stroke of a pointer-program pen on contact 1..9 (it lands in that input slot).
    void PenStroke(int contact, std::initializer_list<QPoint> pts) {
        const uint32_t msg = vx::msg::PointerPenMessage(contact);
        auto pack = [](QPoint p) { return (uintptr_t(p.x()) << 16) | uintptr_t(p.y() & 0xFFFF); };
        auto it = pts.begin();
        board->WndProc(msg, pack(*it), vx::msg::PEN_ACTION_DOWN);
        QPoint last = *it;
        for (++it; it != pts.end(); ++it) {
            board->WndProc(msg, pack(*it), vx::msg::PEN_ACTION_MOVE);
            last = *it;
        }
        board->WndProc(msg, pack(last), vx::msg::PEN_ACTION_UP);
    }
    // Masters of a slot that are not note changes.
    int Drawn(int slot) {
        int n = 0;
        for (const auto& em : M().EMLists[slot])
            n += em->Kind != ekNoteChange && em->Kind != ekNone;
        return n;
    }
    int NoteChanges() {
        int n = 0;
        for (const auto& em : M().EMLists[0])
            n += em->Kind == ekNoteChange;
        return n;
    }
    QRgb Px(int x, int y) const { return board->MemBMP.pixel(x, y) | 0xFF000000u; }

    QList<int> Answers; // answers of the next message boxes (No when none is left)
    QStringList Asked;  // texts of the boxes shown
    std::unique_ptr<TfrmCanvas> board;
};

// Runs a command line tool; its standard output (empty when it failed to start).
inline QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Saves a picture for a test.
inline QString Picture(const QString& folder, const QString& name, QSize size, QColor colour,
                       const char* format = nullptr) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = folder + "/" + name;
    img.save(path, format);
    return path;
}

} // namespace notes_test
