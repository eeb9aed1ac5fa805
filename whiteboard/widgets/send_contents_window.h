// TfrmSendContents: the remote transmission window. Logs in to the contents server, shows its
// subjects, sends the transfer request and shows the upload's progress, speed and remaining
// time while the reader thread streams the lesson file.
#pragma once

#include "whiteboard/documents/contents_client.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

class TfrmSendContents : public QDialog {
    Q_OBJECT
  public:
    // LessonFileName: the lesson of the last recording ("" when none), offered for upload.
    TfrmSendContents(const QString& LessonFileName, QWidget* parent = nullptr);
    ~TfrmSendContents() override;

    QGroupBox* gbLoginInfo = nullptr;
    QLabel *lblUserID = nullptr, *lblPassword = nullptr;
    QLineEdit *edtUserID = nullptr, *edtPW = nullptr;
    QPushButton* btnLogin = nullptr;
    QCheckBox* chkSaveID = nullptr;
    QGroupBox* gbContentsInfo = nullptr;
    QLabel *lblFileName = nullptr, *lblCategory = nullptr, *lblTitle = nullptr, *lblDesc = nullptr;
    QLineEdit *edtFileName = nullptr, *edtTitle = nullptr, *edtDesc = nullptr;
    QPushButton *btnFile = nullptr, *btnTrans = nullptr, *btnClose = nullptr;
    QComboBox* cbCategory = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QToolButton* SpeedButton3 = nullptr; // the on-screen keyboard (not part of this program yet)
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    int btnLoginTag = 0; // 0 log in, 1 log out
    int btnCloseTag = 0; // 0 close, 1 cancel the running upload

    // The subject IDs in the order of the subject box's items.
    const QStringList& CategoryIDs() const { return fCategoryIDs; }
    // The text of status panel 0 (connection), 1 (speed) or 2 (remaining time).
    QString StatusText(int Panel) const;
    bool bSending() const { return fSending; }
    bool Connected() const { return fConnection.Connected(); }

    // Shows the window modally (or hands it to the test answerer).
    int RunModal();
    static std::function<int(TfrmSendContents&)> ModalAnswerer;

    void btnLoginClick();
    void btnFileClick();
    void btnTransClick();
    void btnCloseClick();
    void Timer1Timer();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    class TWindowListener;
    friend class TWindowListener;
    // Ends the connection from the window's side; reports still on their way are dropped.
    void Disconnect();
    // The reader thread has ended (the server closed or refused): the window is not connected.
    void ReaderGone();
    void TCPClientConnected();
    void TCPClientDisconnected();
    void TCPClientWorkBegin(int64_t Count);
    void TCPClientWork(int64_t Written);
    void TCPClientWorkEnd();
    void Handle_WM_SENDFILE_DONE();
    void Handle_WM_LOGIN_FAILURE();
    void Welcome(const QString& Name);
    void ClearSubjects();
    void AddSubject(const QString& ID, const QString& Name);
    void SubjectsRefused(int Kept);
    void FileNotSent(const QString& FilePath);
    void SetLoginFieldsEnabled(bool On);
    void SetTransmissionEnabled(bool On);
    void FormClose();

    contents::TContentsConnection fConnection;
    std::unique_ptr<TWindowListener> fListener;
    std::unique_ptr<contents::TSendFile> fReader;
    int fSession = 0; // the login the reader's reports belong to
    QStringList fCategoryIDs;
    QLabel* fPanels[3] = {};
    int64_t MaxValue = 0, PrevWorkCount = 0;
    int SendCount = 0;
    bool fSending = false;
    bool fClosed = false;
};
