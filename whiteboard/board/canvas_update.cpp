// The update check: started at the first showing and from the options dialog, continued after a
// list-only run, and the hand-over to the updater when the board closes for an accepted update.
#include "whiteboard/board/canvas.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/winmsg/messages.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/update_check.h"
#include "whiteboard/model/process_helpers.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/model/trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The board's side of a running check: each call runs on the window thread while the update
// thread waits, as a sent message would.
class TBoardUpdateOwner : public TUpdateOwner {
  public:
    explicit TBoardUpdateOwner(TfrmCanvas& Board) : FBoard(Board) {}

    bool NewVersionQuestion() override {
        bool yes = false;
        OnWindowThread([&] { yes = FBoard.AskForUpdate(); });
        return yes;
    }
    void UpdateAccepted() override {
        OnWindowThread([&] { FBoard.WndProc(vx::msg::WM_UPDATE_ACCEPTED, 0, 0, nullptr); });
    }
    void ServerListReady() override {
        OnWindowThread([&] { FBoard.WndProc(vx::msg::WM_SERVER_LIST_READY, 0, 0, nullptr); });
    }

    // Set when the board goes: waiting calls then return without touching it.
    std::atomic<bool> Closing{false};

  private:
    template <typename F> void OnWindowThread(F&& Work) {
        if (Closing) return;
        QMetaObject::invokeMethod(
            &FBoard,
            [&] {
                if (!Closing) Work();
            },
            Qt::BlockingQueuedConnection);
    }

    TfrmCanvas& FBoard;
};

} // namespace

bool TfrmCanvas::UpdateCheckRunning() const {
    for (const auto& t : fUpdate.Threads)
        if (t->isRunning()) return true;
    return false;
}

bool TfrmCanvas::AskForUpdate() {
    fUpdate.NewVersionFound = true;
    return DisplayMsg(LangText("Messages", 157), vx::MB_ICONQUESTION, vx::MB_YESNO) == vx::IDYES;
}

void TfrmCanvas::RunUpdateThread(bool ListOnly, const QString& Server) {
    // Threads of earlier checks that have ended are let go here.
    std::erase_if(fUpdate.Threads, [](const auto& t) { return t->isFinished(); });
    if (!fUpdate.Owner) fUpdate.Owner = std::make_unique<TBoardUpdateOwner>(*this);
    auto thread = std::make_unique<TUpdateThread>(*fUpdate.Owner);
    thread->isGetList = ListOnly;
    thread->UpdateServer = Server;
    thread->LanguageID = LanguageID;
    GetFileVersionText(QString(), thread->OwnVersion);
    connect(
        thread.get(), &QThread::finished, this, [this] { UpdateCheckEnded(); }, Qt::QueuedConnection);
    thread->start();
    fUpdate.Threads.push_back(std::move(thread));
}

void TfrmCanvas::StartUpdateCheck() {
    // One check at a time: a second one would only race the first for the list. The one asked
    // for now (the options dialog's Update during the start-up check) runs once that has ended,
    // so the teacher still gets an answer.
    if (UpdateCheckRunning()) {
        fUpdate.CheckPending = true;
        return;
    }
    const QString builtIn = ConfigInfo.BuiltInUpdateServer;
    if (!IsUpdateServerAddress(builtIn)) return;
    if (ConfigInfo.UseDefaultUpdateServer) {
        fUpdate.ActiveUpdateServer = builtIn;
        RunUpdateThread(false, builtIn);
    } else {
        // The list comes from the built-in server first; the chosen server follows.
        RunUpdateThread(true, builtIn);
    }
}

void TfrmCanvas::WMServerListReady() {
    if (!QFileInfo::exists(ServerListPath())) return;
    const QStringList lines = ReadServerList();
    if (ConfigInfo.UpdateServerIndex == -1) ConfigInfo.UpdateServerIndex = 0;
    // A list that shrank below the chosen line offers nothing to check.
    const QString server = ServerOfLine(lines, ConfigInfo.UpdateServerIndex);
    if (server.isEmpty()) return;
    fUpdate.ActiveUpdateServer = server;
    RunUpdateThread(false, server);
}

void TfrmCanvas::UpdateCheckEnded() {
    // A list-only run has started its full check before it ends: that one is still running.
    if (!fUpdate.CheckPending || UpdateCheckRunning()) return;
    if (fUpdate.Owner && static_cast<TBoardUpdateOwner*>(fUpdate.Owner.get())->Closing) return;
    fUpdate.CheckPending = false;
    StartUpdateCheck();
}

void TfrmCanvas::StopUpdateCheck() {
    fUpdate.CheckPending = false;
    if (fUpdate.Owner) static_cast<TBoardUpdateOwner*>(fUpdate.Owner.get())->Closing = true;
    for (auto& t : fUpdate.Threads)
        t->Cancel();
    for (auto& t : fUpdate.Threads)
        // A thread may be waiting for a call to the board: letting those calls run (they return
        // at once now) frees it.
        while (!t->wait(10))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    fUpdate.Threads.clear();
}

void TfrmCanvas::StartUpdater() {
    if (!fUpdate.NewVersionFound || !fShell.UpdateAccepted) return;
    if (!IsUpdateServerAddress(fUpdate.ActiveUpdateServer)) return;
    const QString updater = QDir(vx::ProgramFolder()).filePath(QStringLiteral("Upkeeper"));
    // One argument, no shell: "1" directly followed by the server's address.
    if (StartChildProgram(updater, {QStringLiteral("1") + fUpdate.ActiveUpdateServer}) == 0)
        TraceLine(QStringLiteral("StartUpdater: the updater could not be started"));
}
