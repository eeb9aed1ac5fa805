#include "whiteboard/app/program_start.h"

#include "whiteboard/board/canvas.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/drawn_faces.h"

#include "platform/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <optional>

namespace {
constexpr int kHandOverCode = 1;
constexpr int kNoPrivateFolderExit = 1;
// How long a second start waits for a closing board to end.
constexpr qint64 kClosingBoardWaitMs = 2000;
} // namespace

bool HandOverToRunningBoard(const QString& firstArgument) {
    const vx::msg::HWND board = vx::msg::FindWindow(QStringLiteral("TfrmCanvas"));
    if (!board) return false;
    vx::msg::CopyData data;
    data.dwData = kHandOverCode;
    // The running board has a working folder of its own: a relative path is resolved here,
    // against the folder this start was made in.
    const QString path =
        firstArgument.isEmpty() ? firstArgument : QFileInfo(firstArgument).absoluteFilePath();
    // The 513-byte buffer: the path cut to 255 characters, NUL-terminated UTF-16.
    data.data = vx::msg::PackCopyDataString(path);
    // The sender's own application window goes with the hand-over, as the receiver may answer it.
    auto* host = vx::msg::MessageHost::Instance();
    std::unique_ptr<vx::msg::MessageHost> ownHost;
    if (!host) {
        ownHost = std::make_unique<vx::msg::MessageHost>();
        host = ownHost.get();
    }
    const vx::msg::HWND own =
        host->RegisterWindow(QStringLiteral("TApplication"), QStringLiteral("Scribora"), false,
                             [](const vx::msg::Message&) { return vx::msg::LRESULT(0); });
    // The answer is not examined: the second start ends in any case. The running board
    // brings itself to the front when it takes the hand-over.
    vx::msg::SendCopyData(board, own, data);
    host->UnregisterWindow(own);
    return true;
}

void RegisterBoardWindow(TfrmCanvas& board) {
    auto* host = vx::msg::MessageHost::Instance();
    if (!host) host = new vx::msg::MessageHost(&board);
    TfrmCanvas* target = &board;
    const vx::msg::HWND hwnd = host->RegisterWindow(
        QStringLiteral("TfrmCanvas"), board.windowTitle(), true, [target](const vx::msg::Message& m) {
            intptr_t result = 0;
            const intptr_t lParam = m.message == vx::msg::WM_COPYDATA ? reinterpret_cast<intptr_t>(m.copyData)
                                                                      : intptr_t(m.lParam);
            target->WndProc(m.message, uintptr_t(m.wParam), lParam, &result);
            return vx::msg::LRESULT(result);
        });
    board.WindowHandle = hwnd;
}

int RunScribora(int argc, char** argv) {
    // Touch contacts are the board's own input; Qt must not turn them into mouse events too.
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scribora"));
    const QStringList args = app.arguments();
    const QString firstArgument = args.size() > 1 ? args.at(1) : QString();

    // The mutex is held for the life of this process; the system drops it if the process dies.
    std::optional<vx::msg::NamedMutex> held;
    held.emplace(QStringLiteral("Scribora 4"));
    vx::msg::NamedMutex* instance = &*held;
    if (instance->Failed()) {
        // Without a private folder there is no telling whether a board runs already, and none
        // of the folders where one could be made is safe to use: the teacher learns why.
        const QString text = QStringLiteral(
            "Scribora cannot start: it found no private folder of its own for talking to its other "
            "windows and programs.\n\nPlease make sure that the folder named by XDG_RUNTIME_DIR, the "
            "temporary folder and the cache folder in your home folder belong to you and are not "
            "open to other users, then start Scribora again.");
        qWarning("%s", qPrintable(text));
        vx::ShowMessageBox(nullptr, QStringLiteral("Scribora"), text, vx::MB_OK | vx::MB_ICONERROR);
        return kNoPrivateFolderExit;
    }
    if (instance->AlreadyExists()) {
        // A second start opens nothing itself.
        if (HandOverToRunningBoard(firstArgument)) return 0;
        // A board that is closing gives up its window first and ends within a moment: this start
        // waits for it and then starts a board of its own, so the teacher's start is not lost to
        // a board on its way out. Without either within the wait it ends silently.
        QElapsedTimer waited;
        waited.start();
        while (instance->AlreadyExists()) {
            if (waited.elapsed() > kClosingBoardWaitMs) return 0;
            QThread::msleep(50);
            held.reset();
            held.emplace(QStringLiteral("Scribora 4"));
            instance = &*held;
            if (instance->Failed()) return kNoPrivateFolderExit;
            if (instance->AlreadyExists() && HandOverToRunningBoard(firstArgument)) return 0;
        }
    }

    // Every picture and cursor the windows name is drawn by the program itself.
    RegisterDrawnResources();
    LoadBoardCursors();

    TfrmCanvas board;
    board.FormCreate();
    board.StartupProject = firstArgument;
    // Found by other programs before it shows, so that its first showing can introduce itself.
    RegisterBoardWindow(board);
    board.show();
    return app.exec();
}
