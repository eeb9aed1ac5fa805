// TUpdateThread: one run of the update check beside the window thread (a list refresh, or a list
// refresh and the version check), reporting to its owner through calls that wait for the window.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// What the thread asks of the window thread; each call returns when the window has handled it.
class TUpdateOwner {
  public:
    virtual ~TUpdateOwner() = default;
    // A version other than the program's was found: note it and ask; true on Yes.
    virtual bool NewVersionQuestion() = 0;
    // The user accepted the update (the window closes for it).
    virtual void UpdateAccepted() = 0;
    // A list-only run has finished.
    virtual void ServerListReady() = 0;
};

class TUpdateThread : public QThread {
  public:
    TUpdateThread(TUpdateOwner& Owner, QObject* Parent = nullptr);

    // Set before start.
    bool isGetList = false;
    QString UpdateServer;
    QString OwnVersion;
    int LanguageID = 0;
    // The descriptor names appended to UpdateServer, the server list's section (empty: the
    // section of LanguageID) and its file; the player sets its own.
    QString ServerListName = QStringLiteral("Scribora4Server.inf");
    QString UpgradeName = QStringLiteral("ScriboraUpgrade.inf");
    QString ListSection;
    // Where the server list is written (empty: ServerListPath()).
    QString ListPath;

    // Ends the run at its next step; a waiting call to the owner is then not made.
    void Cancel() { FCancel = true; }
    bool Cancelled() const { return FCancel.load(); }

    void CheckForUpdate();
    bool RefreshServerList();

  protected:
    void run() override { CheckForUpdate(); }

  private:
    // Downloads UpdateServer + Name into Body and keeps a copy in the temporary folder.
    bool DownloadFile(const QString& Name, QByteArray& Body, bool* Answered);

    TUpdateOwner& FOwner;
    std::atomic<bool> FCancel{false};
};
