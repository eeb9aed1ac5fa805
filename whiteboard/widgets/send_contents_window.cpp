/*
 * Logs in to the contents server, fills the subject list and uploads a lesson file while showing
 * its progress. Requests go out through fReader; the answers come from its thread to
 * TWindowListener, which turns them into queued calls so that widgets are touched on the window
 * thread alone. The button tags and fSending record whether the window is logged out, logged in or
 * sending. A session number raised at login and by Disconnect marks which reports still count.
 * Teardown keeps one order: disconnect, destroy the reader, close the connection.
 */
#include "whiteboard/widgets/send_contents_window.h"
#include "whiteboard/widgets/osk_start.h"

#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/language_windows.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// Modal: it returns only after the user answers, and queued reports can run meanwhile. Callers
// therefore bring the window's state up to date before showing it.
int ErrorBox(QWidget* owner, const QString& Text) {
    return vx::ShowMessageBox(owner, QStringLiteral("Error"), Text, vx::MB_ICONERROR | vx::MB_OK);
}
int InformationBox(QWidget* owner, const QString& Text) {
    return vx::ShowMessageBox(owner, QStringLiteral("Information"), Text, vx::MB_ICONINFORMATION | vx::MB_OK);
}

} // namespace

// Hands the reader thread's reports to the window thread, in order. Reports of an earlier
// login (the window has logged out and in again meanwhile) are dropped.
class TfrmSendContents::TWindowListener : public contents::TContentsListener {
  public:
    // The session number is fixed for the listener's life; each login makes a new listener with a
    // new number.
    TWindowListener(TfrmSendContents* Window, int Session) : fWindow(Window), fSession(Session) {}

    // Called on the reader thread. The arguments are captured by value, since the call runs later,
    // when the reader's own strings may be gone.
    void Welcome(const QString& Name) override {
        Post([Name](TfrmSendContents& w) { w.Welcome(Name); });
    }
    // The subject list arrives in batches: the window takes a few hundred entries at a time and
    // stays responsive however fast the server sends them.
    void ClearSubjects() override { Queue({TSubjectItem::Clear, {}, {}}); }
    void Subject(const QString& ID, const QString& Name) override { Queue({TSubjectItem::Add, ID, Name}); }
    // Goes through the subject queue, not straight to Post, so the notice appears after the
    // entries it speaks of. The count travels as text in the ID field and Drain turns it back into
    // a number.
    void SubjectsRefused(int Kept) override { Queue({TSubjectItem::Refused, QString::number(Kept), {}}); }
    void WorkBegin(int64_t Count) override {
        Post([Count](TfrmSendContents& w) { w.TCPClientWorkBegin(Count); });
    }
    void Work(int64_t Written) override {
        Post([Written](TfrmSendContents& w) { w.TCPClientWork(Written); });
    }
    void WorkEnd() override {
        Post([](TfrmSendContents& w) { w.TCPClientWorkEnd(); });
    }
    void FileNotSent(const QString& FilePath) override {
        Post([FilePath](TfrmSendContents& w) { w.FileNotSent(FilePath); });
    }
    void SendFileDone() override {
        Post([](TfrmSendContents& w) { w.Handle_WM_SENDFILE_DONE(); });
    }
    void LoginFailure() override {
        Post([](TfrmSendContents& w) { w.Handle_WM_LOGIN_FAILURE(); });
    }
    void ReaderEnded() override {
        Post([](TfrmSendContents& w) { w.ReaderGone(); });
    }

  private:
    // One step in building the list. Clear is queued like an entry, so it cannot overtake subjects
    // that came before it.
    struct TSubjectItem {
        enum { Add, Clear, Refused } Kind;
        QString ID, Name;
    };
    // At most one drain is pending at a time: fDrainPosted is tested and set under the lock, so a
    // thousand quick subjects post one event rather than a thousand. Posting with the lock held
    // cannot deadlock, because a queued call does not run inside Post.
    void Queue(TSubjectItem Item) {
        std::lock_guard lock(fSubjectLock);
        fSubjects.push_back(std::move(Item));
        if (fDrainPosted) return;
        fDrainPosted = true;
        Post([this](TfrmSendContents& w) { Drain(w); });
    }
    // On the window thread: one batch, then the rest after the window's other events.
    void Drain(TfrmSendContents& Window) {
        // With 600 entries waiting, three passes take 250, 250 and 100. Between them the window
        // handles its other events.
        constexpr int kBatch = 250;
        std::vector<TSubjectItem> batch;
        {
            // The lock covers only the move out of the queue and the decision to post again. Both
            // must be one step: if the flag were cleared after unlocking, an entry added in
            // between could be left with no drain to fetch it.
            std::lock_guard lock(fSubjectLock);
            const size_t n = std::min<size_t>(kBatch, fSubjects.size());
            batch.assign(std::make_move_iterator(fSubjects.begin()),
                         std::make_move_iterator(fSubjects.begin() + ptrdiff_t(n)));
            fSubjects.erase(fSubjects.begin(), fSubjects.begin() + ptrdiff_t(n));
            if (fSubjects.empty())
                fDrainPosted = false;
            else
                Post([this](TfrmSendContents& w) { Drain(w); });
        }
        // Runs without the lock, so the reader thread can keep adding entries while the widgets
        // are updated or a message box is open.
        for (const TSubjectItem& item : batch) {
            if (item.Kind == TSubjectItem::Clear)
                Window.ClearSubjects();
            else if (item.Kind == TSubjectItem::Add)
                Window.AddSubject(item.ID, item.Name);
            else
                Window.SubjectsRefused(item.ID.toInt());
        }
    }
    // Guards fSubjects and fDrainPosted, the two fields that both threads use.
    std::mutex fSubjectLock;
    std::deque<TSubjectItem> fSubjects;
    bool fDrainPosted = false;

    // The session is compared when the call runs, not when it is posted. A report posted in
    // session 3 that is reached after a logout raised the number to 4 does nothing. fSession of
    // the window is read and changed on the window thread only, so it needs no lock.
    template <class F> void Post(F Call) {
        QPointer<TfrmSendContents> window = fWindow;
        const int session = fSession;
        QMetaObject::invokeMethod(
            fWindow,
            [window, session, Call] {
                if (window && window->fSession == session) Call(*window);
            },
            Qt::QueuedConnection);
    }
    TfrmSendContents* fWindow;
    int fSession;
};

std::function<int(TfrmSendContents&)> TfrmSendContents::ModalAnswerer;

// A test's answerer replaces the event loop and supplies the result itself.
int TfrmSendContents::RunModal() {
    if (ModalAnswerer) return ModalAnswerer(*this);
    return exec();
}

// Builds the window in its logged-out state. LessonFileName only prefills the file field; nothing
// is sent until the user logs in and asks for the transfer.
TfrmSendContents::TfrmSendContents(const QString& LessonFileName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSendContents"));
    setWindowTitle(LangText("Upload", 2200));

    gbLoginInfo = new QGroupBox(LangText("Upload", 2201), this);
    lblUserID = new QLabel(LangText("Upload", 2202), gbLoginInfo);
    lblPassword = new QLabel(LangText("Upload", 2203), gbLoginInfo);
    edtUserID = new QLineEdit(gbLoginInfo);
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    edtPW = new QLineEdit(gbLoginInfo);
    edtPW->setObjectName(QStringLiteral("edtPW"));
    edtPW->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(LangText("Upload", 2204), gbLoginInfo);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    chkSaveID = new QCheckBox(LangText("Upload", 2217), gbLoginInfo);
    chkSaveID->setObjectName(QStringLiteral("chkSaveID"));
    auto* login = new QGridLayout(gbLoginInfo);
    login->addWidget(lblUserID, 0, 0);
    login->addWidget(edtUserID, 0, 1);
    login->addWidget(lblPassword, 1, 0);
    login->addWidget(edtPW, 1, 1);
    login->addWidget(chkSaveID, 2, 1);
    login->addWidget(btnLogin, 0, 2, 2, 1);

    gbContentsInfo = new QGroupBox(LangText("Upload", 2206), this);
    lblFileName = new QLabel(LangText("Upload", 2207), gbContentsInfo);
    lblCategory = new QLabel(LangText("Upload", 2208), gbContentsInfo);
    lblTitle = new QLabel(LangText("Upload", 2209), gbContentsInfo);
    lblDesc = new QLabel(LangText("Upload", 2210), gbContentsInfo);
    edtFileName = new QLineEdit(gbContentsInfo);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    btnFile = new QPushButton(QStringLiteral("..."), gbContentsInfo);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    cbCategory = new QComboBox(gbContentsInfo);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    edtTitle = new QLineEdit(gbContentsInfo);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(100);
    edtDesc = new QLineEdit(gbContentsInfo);
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    edtDesc->setMaxLength(100);
    btnTrans = new QPushButton(LangText("Upload", 2211), gbContentsInfo);
    btnTrans->setObjectName(QStringLiteral("btnTrans"));
    ProgressBar = new QProgressBar(gbContentsInfo);
    ProgressBar->setRange(0, 100);
    // Shown by TCPClientWorkBegin and hidden again when the upload is done or the connection ends.
    ProgressBar->setVisible(false); // out of sight until an upload runs
    auto* contents = new QGridLayout(gbContentsInfo);
    contents->addWidget(lblFileName, 0, 0);
    contents->addWidget(edtFileName, 0, 1);
    contents->addWidget(btnFile, 0, 2);
    contents->addWidget(lblCategory, 1, 0);
    contents->addWidget(cbCategory, 1, 1, 1, 2);
    contents->addWidget(lblTitle, 2, 0);
    contents->addWidget(edtTitle, 2, 1, 1, 2);
    contents->addWidget(lblDesc, 3, 0);
    contents->addWidget(edtDesc, 3, 1, 1, 2);
    contents->addWidget(btnTrans, 4, 1, 1, 2);
    contents->addWidget(ProgressBar, 5, 0, 1, 3);

    btnClose = new QPushButton(LangText("Common", 4), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setText(QStringLiteral("\u2328"));
    // The on-screen keyboard is offered for the two login fields only.
    AttachOsk(this, SpeedButton3, {edtUserID, edtPW});
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {100, 150, 50};
    for (int i = 0; i < 3; ++i) {
        fPanels[i] = new QLabel(StatusBar1);
        fPanels[i]->setMinimumWidth(widths[i]);
        // The remaining time takes what is left, so its text is never cut.
        StatusBar1->addWidget(fPanels[i], i == 2 ? 1 : 0);
    }
    fPanels[0]->setText(LangText("Upload", 2213));

    auto* all = new QVBoxLayout(this);
    all->addWidget(gbLoginInfo);
    all->addWidget(gbContentsInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButton3);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    all->addLayout(bottom);
    all->addWidget(StatusBar1);

    // Ticks once a second while an upload runs, so the bytes counted between two ticks are
    // directly bytes per second.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    // Other names, such as a lesson not saved in this format yet, leave the field empty for the
    // user to fill. The ending is matched in either case.
    if (LessonFileName.endsWith(QLatin1String(".qwt"), Qt::CaseInsensitive))
        edtFileName->setText(LessonFileName);
    if (ConfigInfo.SaveID) {
        chkSaveID->setChecked(true);
        edtUserID->setText(ConfigInfo.SavedID);
    }
    // The transfer fields stay off until TCPClientConnected turns them on.
    SetTransmissionEnabled(false);
    SetLanguageFont(this);
    adjustSize();
    // The minimum width is applied after adjustSize, which would undo it, and before the move,
    // which centres the window by its final size.
    resize(std::max(width(), 460), height());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));

    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnFile, &QPushButton::clicked, this, [this] { btnFileClick(); });
    connect(btnTrans, &QPushButton::clicked, this, [this] { btnTransClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Enter in the ID goes on to the password; Enter in the password logs in.
    connect(edtUserID, &QLineEdit::returnPressed, this, [this] { edtPW->setFocus(); });
    connect(edtPW, &QLineEdit::returnPressed, this, [this] { btnLoginClick(); });
}

// Disconnecting first lets the reader's thread come to its end, which destroying fReader waits
// for. The connection is closed last because the reader holds a reference to it.
TfrmSendContents::~TfrmSendContents() {
    // The reader thread ends before the window goes.
    fConnection.Disconnect();
    fReader.reset();
    fConnection.Close();
}

// A panel number outside 0 to 2 gives an empty string.
QString TfrmSendContents::StatusText(int Panel) const {
    return Panel >= 0 && Panel < 3 ? fPanels[Panel]->text() : QString();
}

// ---- Log in and out ---------------------------------------------------------------------------------

void TfrmSendContents::btnLoginClick() {
    // The same button logs out once TCPClientConnected has set the tag to 1. Without a connection
    // or a reader there is nothing to end.
    if (btnLoginTag == 1) {
        if (fConnection.Connected() || fReader) Disconnect();
        return;
    }
    // Checked before the user's own input, since no ID or password helps while the server's
    // address or port is not set.
    if (ConfigInfo.ServerIP.isEmpty() || ConfigInfo.ServerPort == 0) {
        ErrorBox(this, LangText("Messages", 160));
        return;
    }
    if (edtUserID->text().isEmpty() || edtPW->text().isEmpty()) {
        ErrorBox(this, LangText("Messages", 164));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The call holds up the window until it has an answer, hence the wait cursor. On failure no
    // state has changed and the user can simply try again.
    const bool connected = fConnection.Connect(ConfigInfo.ServerIP, uint16_t(ConfigInfo.ServerPort));
    QGuiApplication::restoreOverrideCursor();
    if (!connected) {
        ErrorBox(this, LangText("Messages", 161));
        return;
    }
    TCPClientConnected();
    // Raised before the listener is made, so the listener carries the number the window now
    // compares against.
    ++fSession;
    fListener = std::make_unique<TWindowListener>(this, fSession);
    // The reader keeps using the listener, so the listener is created first and in ReaderGone
    // destroyed second.
    fReader = std::make_unique<contents::TSendFile>(fConnection, *fListener);
    // The login travels as the protocol defines it; the password is kept nowhere else.
    fReader->SendPacket(contents::cmdLogin, 0, contents::LoginText(edtUserID->text(), edtPW->text()));
    fReader->Start();
}

// The way out when this side ends the connection. When the reader ends by itself, its report calls
// ReaderGone directly and the number stays.
void TfrmSendContents::Disconnect() {
    ++fSession; // reports still on their way belong to the old connection
    ReaderGone();
}

// Reached from Disconnect and from the reader's final report. The null check makes a second call
// harmless, so the window is reset once per connection.
void TfrmSendContents::ReaderGone() {
    if (!fReader) return;
    fConnection.Disconnect();
    fReader.reset(); // waits for the reader thread, which is ending
    fListener.reset();
    fConnection.Close();
    TCPClientDisconnected();
}

// Describes an open connection, not an accepted login: it runs before the login packet is sent.
// The name in the title follows with Welcome.
void TfrmSendContents::TCPClientConnected() {
    SetLoginFieldsEnabled(false);
    SetTransmissionEnabled(true);
    btnLogin->setText(LangText("Upload", 2205));
    btnLoginTag = 1;
    fPanels[0]->setText(LangText("Upload", 2212));
}

// Puts back everything that login or a running upload may have changed, so it serves for a logout,
// a lost connection and a cancelled upload alike. Clearing fSending is what lets the window close
// again.
void TfrmSendContents::TCPClientDisconnected() {
    SetLoginFieldsEnabled(true);
    SetTransmissionEnabled(false);
    btnLogin->setText(LangText("Upload", 2204));
    btnLogin->setEnabled(true);
    btnLoginTag = 0;
    btnClose->setText(LangText("Common", 4));
    btnClose->setEnabled(true);
    btnCloseTag = 0;
    fPanels[0]->setText(LangText("Upload", 2213));
    fPanels[1]->clear();
    fPanels[2]->clear();
    ProgressBar->setVisible(false);
    Timer1->stop();
    fSending = false;
    setWindowTitle(LangText("Upload", 2200));
}

void TfrmSendContents::SetLoginFieldsEnabled(bool On) {
    for (QWidget* w :
         {static_cast<QWidget*>(edtUserID), static_cast<QWidget*>(edtPW), static_cast<QWidget*>(chkSaveID)})
        w->setEnabled(On);
}

void TfrmSendContents::SetTransmissionEnabled(bool On) {
    for (QWidget* w : {static_cast<QWidget*>(edtFileName), static_cast<QWidget*>(btnFile),
                       static_cast<QWidget*>(cbCategory), static_cast<QWidget*>(edtTitle),
                       static_cast<QWidget*>(edtDesc), static_cast<QWidget*>(btnTrans)})
        w->setEnabled(On);
}

// ---- What the server says -----------------------------------------------------------------------------

void TfrmSendContents::Welcome(const QString& Name) {
    // The IDs of an earlier login are dropped at once, so none of them can be sent to this server.
    fCategoryIDs.clear();
    setWindowTitle(LangText("Upload", 2200) + QStringLiteral(" - ") +
                   LangText("Upload", 2218).replace("%s", Name));
}

// The IDs and the entries of cbCategory are parallel lists: the ID at position n belongs to entry
// n. They must be cleared and extended together, and the box must not be sorted.
void TfrmSendContents::ClearSubjects() {
    fCategoryIDs.clear();
    cbCategory->clear();
    cbCategory->setCurrentIndex(-1);
}

void TfrmSendContents::AddSubject(const QString& ID, const QString& Name) {
    fCategoryIDs << ID;
    cbCategory->addItem(Name);
}

void TfrmSendContents::SubjectsRefused(int Kept) {
    InformationBox(this, QStringLiteral("The server sent more subjects than the list can hold. Only the "
                                        "first %1 are shown.")
                             .arg(Kept));
}

// Returns to the logged-in state, not the logged-out one: the login fields stay off and another
// file can be sent. The message comes last because it waits for the user, and the window should
// already be usable behind it.
void TfrmSendContents::Handle_WM_SENDFILE_DONE() {
    fPanels[1]->clear();
    fPanels[2]->clear();
    ProgressBar->setVisible(false);
    SetTransmissionEnabled(true);
    btnClose->setEnabled(true);
    btnCloseTag = 0;
    btnClose->setText(LangText("Common", 4));
    btnLogin->setEnabled(true);
    fPanels[0]->setText(LangText("Upload", 2212));
    fSending = false;
    InformationBox(this, LangText("Messages", 162));
}

void TfrmSendContents::Handle_WM_LOGIN_FAILURE() {
    ErrorBox(this, LangText("Messages", 163));
}

void TfrmSendContents::FileNotSent(const QString& FilePath) {
    ErrorBox(this, QStringLiteral("The file could not be sent:\n%1").arg(FilePath));
}

// ---- The upload -----------------------------------------------------------------------------------------

void TfrmSendContents::btnFileClick() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Scribora Contents File (*.qwt)"));
    // A cancelled file dialog returns an empty name, which must not wipe the one already entered.
    if (!file.isEmpty()) edtFileName->setText(file);
}

// Only asks for the transfer. The controls switch to the sending state later, when
// TCPClientWorkBegin reports that data is starting to flow.
void TfrmSendContents::btnTransClick() {
    if (!fReader || !fConnection.Connected()) return;
    const int subject = cbCategory->currentIndex();
    // Besides a missing choice, this catches an entry with no ID behind it, which would index past
    // the end of fCategoryIDs.
    if (subject < 0 || subject >= fCategoryIDs.size()) {
        InformationBox(this, LangText("Upload", 2208));
        cbCategory->setFocus();
        return;
    }
    PrevWorkCount = 0;
    const QString text = contents::TransferRequestText(edtFileName->text(), fCategoryIDs[subject],
                                                       edtTitle->text(), edtDesc->text());
    fReader->RequestTransfer(edtFileName->text(), text);
}

// Count is the total in bytes and the base for both the percentage and the remaining time. Close
// turns into Cancel with tag 1, and logging out is blocked until the upload ends.
void TfrmSendContents::TCPClientWorkBegin(int64_t Count) {
    MaxValue = Count;
    PrevWorkCount = 0;
    SendCount = 0;
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    fPanels[1]->clear();
    fPanels[2]->clear();
    Timer1->start();
    SetLoginFieldsEnabled(false);
    SetTransmissionEnabled(false);
    btnClose->setText(LangText("Common", 2));
    btnCloseTag = 1;
    btnLogin->setEnabled(false);
    fPanels[0]->setText(LangText("Upload", 2214));
    fSending = true;
}

// Written is the running total, not the size of the last piece: 300000 of 1200000 bytes puts the
// bar at 25. SendCount counts the reports since the last tick for the speed. A total of 0 leaves
// the bar alone and avoids a division by zero.
void TfrmSendContents::TCPClientWork(int64_t Written) {
    if (!fConnection.Connected()) return;
    if (MaxValue > 0) ProgressBar->setValue(vx::RoundHalfEven(double(Written) / double(MaxValue) * 100.0));
    PrevWorkCount = Written;
    ++SendCount;
}

// The data is out, but fSending stays set until the reader reports the transfer as done, so the
// window still refuses to close.
void TfrmSendContents::TCPClientWorkEnd() {
    ProgressBar->setValue(100);
    Timer1->stop();
}

// Estimates the speed from the number of reports, each taken as one chunk of kSendChunk bytes. A
// KB is 1000 bytes here, so 500000 bytes in a second show as 500.00 KB/s.
void TfrmSendContents::Timer1Timer() {
    if (!fConnection.Connected()) return;
    const double bytes = double(contents::kSendChunk) * SendCount;
    SendCount = 0;
    if (bytes <= 0) return; // a second without progress leaves the panels as they are
    fPanels[1]->setText(LangText("Upload", 2215) + QString::asprintf(": %.2f KB/s", bytes / 1000.0));
    // Time left at the speed of the last second alone, so it jumps with the network. With
    // 1862500000 bytes to go at 500000 a second, 3725 seconds remain, shown as 01:02:05.
    const double left = double(MaxValue - PrevWorkCount) / bytes;
    if (!std::isfinite(left)) return;
    const int secs = int(std::llround(left) % 86400);
    fPanels[2]->setText(LangText("Upload", 2216) +
                        QString::asprintf(": %.2d:%.2d:%.2d", secs / 3600, secs / 60 % 60, secs % 60));
}

// ---- Closing ---------------------------------------------------------------------------------------------

void TfrmSendContents::btnCloseClick() {
    // Tag 1 means an upload is running and the button reads Cancel, so the user is asked first.
    // Any answer but Yes lets the upload go on.
    if (btnCloseTag == 1) {
        if (vx::ShowMessageBox(this, QStringLiteral("Confirm"), LangText("Messages", 170),
                               vx::MB_ICONQUESTION | vx::MB_YESNO) != vx::IDYES)
            return;
        // Must be cleared before close, because closeEvent turns the request down while it is set.
        fSending = false;
        Disconnect();
        close();
        return;
    }
    if (fReader) Disconnect();
    close();
}

// Refuses to close during an upload, so Cancel with its question is the way to stop one.
void TfrmSendContents::closeEvent(QCloseEvent* e) {
    if (fSending) {
        e->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(e);
}

// Escape arrives here without a close event, so the same refusal and the same clean-up are needed
// again.
void TfrmSendContents::reject() {
    if (fSending) return;
    FormClose();
    QDialog::reject();
}

// Closing can pass through both closeEvent and reject; fClosed makes the work happen once. An
// unticked box also erases the ID remembered earlier, and the password is wiped from its field in
// either case.
void TfrmSendContents::FormClose() {
    if (fClosed) return;
    fClosed = true;
    CloseOsk();
    if (fReader) Disconnect();
    ConfigInfo.SaveID = chkSaveID->isChecked();
    ConfigInfo.SavedID = chkSaveID->isChecked() ? edtUserID->text() : QString();
    edtPW->clear();
}
