#include "whiteboard/documents/update_thread.h"

#include "platform/tempfolder.h"
#include "whiteboard/documents/update_check.h"

#include <QSaveFile>

TUpdateThread::TUpdateThread(TUpdateOwner& Owner, QObject* Parent) : QThread(Parent), FOwner(Owner) {}

bool TUpdateThread::DownloadFile(const QString& Name, QByteArray& Body, bool* Answered) {
    const TDownloadOutcome outcome = DownloadDescriptor(UpdateServer + Name, Body, &FCancel);
    if (Answered) *Answered = outcome != TDownloadOutcome::NoAnswer;
    if (outcome != TDownloadOutcome::Ok) return false;
    // A copy of what came stays in the private temporary folder, written whole or not at all.
    const QString temp = vx::PrivateTempFolder();
    if (!temp.isEmpty()) {
        QSaveFile copy(temp + Name);
        if (copy.open(QIODevice::WriteOnly)) {
            copy.write(Body);
            copy.commit();
        }
    }
    return true;
}

bool TUpdateThread::RefreshServerList() {
    QByteArray body;
    bool answered = false;
    if (!DownloadFile(ServerListName, body, &answered)) return answered;
    return StoreServerListSection(body,
                                  ListSection.isEmpty() ? UpdateLanguageSection(LanguageID) : ListSection,
                                  ListPath.isEmpty() ? ServerListPath() : ListPath);
}

void TUpdateThread::CheckForUpdate() {
    if (!IsUpdateServerAddress(UpdateServer)) return;
    // The list step fails only when the server did not answer or the list could not be written;
    // either way the version check is not worth another wait.
    const bool listed = RefreshServerList();
    if (isGetList) {
        if (!Cancelled()) FOwner.ServerListReady();
        return;
    }
    if (!listed || Cancelled()) return;
    QByteArray body;
    DownloadFile(UpgradeName, body, nullptr);
    const QString version = UpgradeVersion(body);
    // Any other text counts as a new version, a lower number too: the server names the one to run.
    if (version.isEmpty() || version == OwnVersion || Cancelled()) return;
    if (FOwner.NewVersionQuestion() && !Cancelled()) FOwner.UpdateAccepted();
}
