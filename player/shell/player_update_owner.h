// The main window's side of a running update check: each call runs on the window thread while
// the update thread waits, as a sent message would.
#pragma once

#include "player/files/player_texts.h"
#include "player/shell/player_main.h"
#include "whiteboard/documents/update_thread.h"

#include "platform/msgbox.h"
#include "platform/winmsg/messages.h"

#include <QMetaObject>

#include <atomic>

class TPlayerUpdateOwner : public TUpdateOwner {
  public:
    explicit TPlayerUpdateOwner(TfrmPlayerMain& Window) : W(Window) {}
    bool NewVersionQuestion() override {
        bool yes = false;
        OnWindowThread([&] {
            W.UpdateOffered = true;
            // With automatic updates off the check only notes the offer for the options window.
            if (!Ask) return;
            yes = vx::ShowMessageBox(&W, QStringLiteral("Scribora Player 4"), PlayerText("Messages", 104),
                                     vx::MB_YESNO | vx::MB_ICONINFORMATION | vx::MB_TOPMOST) == vx::IDYES;
        });
        return yes;
    }
    void UpdateAccepted() override {
        OnWindowThread([&] { W.WndProc(vx::msg::WM_PLAYER_UPDATE_ACCEPTED, 0, 0); });
    }
    void ServerListReady() override {}

    std::atomic<bool> Closing{false};
    std::atomic<bool> Ask{true};

  private:
    template <typename F> void OnWindowThread(F&& Work) {
        if (Closing) return;
        QMetaObject::invokeMethod(
            &W,
            [&] {
                if (!Closing) Work();
            },
            Qt::BlockingQueuedConnection);
    }
    TfrmPlayerMain& W;
};
