// The main window's update check: started at the first showing and from the options window,
// its question on the window thread, and the updater started at close for an accepted update.
#include "player/shell/player_main.h"

#include "player/files/player_texts.h"
#include "player/files/player_update.h"
#include "player/shell/player_language.h"
#include "player/shell/player_update_owner.h"
#include "whiteboard/documents/update_thread.h"
#include "whiteboard/model/system_info.h"

#include "platform/msgbox.h"
#include "platform/winmsg/messages.h"

#include <QCoreApplication>

void TfrmPlayerMain::StartUpdateCheck(bool Ask) {
    StartUpdateCheckAgainst(PlayerUpdateServer(Config), Ask);
}

void TfrmPlayerMain::StartUpdateCheckAgainst(const QString& server, bool Ask) {
    if (FUpdateThread && FUpdateThread->isRunning()) return;
    if (server.isEmpty()) return;
    if (!FUpdateOwner) FUpdateOwner = std::make_unique<TPlayerUpdateOwner>(*this);
    FUpdateOwner->Ask = Ask;
    FUpdateThread = std::make_unique<TUpdateThread>(*FUpdateOwner);
    QString version;
    GetFileVersionText(QString(), version);
    SetUpPlayerUpdateThread(*FUpdateThread, server, version, SystemLanguageId());
    UpdaterServer = server;
    FUpdateThread->start();
}

void TfrmPlayerMain::StopUpdateCheck() {
    if (FUpdateOwner) FUpdateOwner->Closing = true;
    if (!FUpdateThread) return;
    FUpdateThread->Cancel();
    // A thread waiting for a call to the window is freed by letting that call run (it returns at once).
    while (!FUpdateThread->wait(10))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    FUpdateThread.reset();
}

void TfrmPlayerMain::FinishUpdateAtClose() {
    StopUpdateCheck();
    if (UpdateOffered && UpdateAccepted) StartPlayerUpdater(UpdaterServer);
}
