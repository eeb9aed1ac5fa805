/*
 * Starts the player as a single instance. The named mutex decides which way a start goes: the
 * first one registers the pictures, builds the main window, makes it findable and runs the event
 * loop, while a later one looks that window up, sends it its first argument and ends. Messages to
 * the registered window come back through a lambda into the window's WndProc.
 */
#include "player/shell/player_instance.h"

#include "player/shell/player_faces.h"
#include "player/shell/player_main.h"
#include "whiteboard/widgets/drawn_faces.h"

#include "platform/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace {
// The player's hand-over buffer: 512 bytes of NUL-terminated UTF-16 (at most 255 characters).
constexpr int kHandOverBytes = 512;
constexpr int kNoPrivateFolderExit = 1;
} // namespace

bool HandOverToRunningPlayer(const QString& FirstArgument) {
    using namespace vx::msg;
    const HWND player = FindWindow(QString::fromLatin1(CLASS_PLAYER_MAIN));
    if (!player) return false;
    CopyData data;
    data.dwData = COPYDATA_PLAYER_OPEN;
    // The running player has a working folder of its own: a relative path is resolved here.
    const QString path =
        FirstArgument.isEmpty() ? FirstArgument : QFileInfo(FirstArgument).absoluteFilePath();
    // At most 512 bytes are sent, so at two bytes a character a longer path arrives cut.
    data.data = PackCopyDataString(path).left(kHandOverBytes);
    auto* host = MessageHost::Instance();
    std::unique_ptr<MessageHost> ownHost;
    if (!host) {
        ownHost = std::make_unique<MessageHost>();
        host = ownHost.get();
    }
    // The send needs a sender's handle, so a window that answers 0 to everything is registered for
    // its duration and removed afterwards, before ownHost goes.
    const HWND own = host->RegisterWindow(QStringLiteral("TApplication"), QStringLiteral("ScriboraPlayer"),
                                          false, [](const Message&) { return LRESULT(0); });
    // Waits until the running player has stored the path; it opens it after this start ends.
    SendCopyData(player, own, data);
    host->UnregisterWindow(own);
    return true;
}

void RegisterPlayerWindow(TfrmPlayerMain& Window) {
    using namespace vx::msg;
    auto* host = MessageHost::Instance();
    if (!host) host = new MessageHost(&Window);
    // The lambda keeps a plain pointer, so the window must outlive its registration.
    TfrmPlayerMain* target = &Window;
    Window.WindowHandle = host->RegisterWindow(
        QString::fromLatin1(CLASS_PLAYER_MAIN), Window.windowTitle(), true, [target](const Message& m) {
            // WM_COPYDATA carries a structure, handed on as its address in lParam; every other
            // message passes its number.
            const intptr_t lParam =
                m.message == WM_COPYDATA ? reinterpret_cast<intptr_t>(m.copyData) : intptr_t(m.lParam);
            return LRESULT(target->WndProc(m.message, uintptr_t(m.wParam), lParam));
        });
}

int RunScriboraPlayer(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ScriboraPlayer"));
    const QStringList args = app.arguments();
    const QString firstArgument = args.size() > 1 ? args.at(1) : QString();

    // Lives until the function returns; being declared before the window, it is destroyed after
    // it.
    vx::msg::NamedMutex instance(QStringLiteral("Scribora Player 4"));
    if (instance.Failed()) {
        const QString text = QStringLiteral(
            "Scribora Player cannot start: it found no private folder of its own for talking to its other "
            "windows and programs.\n\nPlease make sure that the folder named by XDG_RUNTIME_DIR, the "
            "temporary folder and the cache folder in your home folder belong to you and are not open to "
            "other users, then start Scribora Player again.");
        qWarning("%s", qPrintable(text));
        vx::ShowMessageBox(nullptr, QStringLiteral("Scribora Player 4"), text, vx::MB_OK | vx::MB_ICONERROR);
        return kNoPrivateFolderExit;
    }
    if (instance.AlreadyExists()) {
        // A second start shows no window: it hands its lesson over, or ends silently.
        HandOverToRunningPlayer(firstArgument);
        return 0;
    }
    // The pictures come first, as the window's constructor looks its button faces up by name.
    RegisterDrawnResources();
    RegisterPlayerResources();
    TfrmPlayerMain window;
    window.FormCreate();
    // Set before the window is shown and the event loop runs, since a timer of the window takes
    // the file from here.
    window.CommandLineFile = firstArgument;
    RegisterPlayerWindow(window);
    window.show();
    return app.exec();
}
