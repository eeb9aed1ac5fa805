// The remote transmission window against a test server on 127.0.0.1: settings checks before
// connecting, login, welcome, subjects, request, upload progress, done, refusal and closing.
#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/tests/contents_test_server.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/send_contents_window.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

using namespace contents;
using contents::testing::TTestContentsServer;

namespace {

// Drives the transmission window against a real socket server inside the test, so each step is
// checked from both ends: what the window shows and which packets arrive. SetUp points the global
// ConfigInfo at the server's port, diverts message boxes into Asked and only then builds the
// window; with Answers empty, a question gets No. A test normally calls LogIn first, writes
// packets as the server, and pumps events with Until before it looks at the widgets. TearDown
// destroys the window while the server and the message handler still exist.
struct SendContents : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.ServerIP = "127.0.0.1";
        ConfigInfo.ServerPort = server.Port();
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            Asked << r.text;
            return Answers.isEmpty() ? vx::IDNO : Answers.takeFirst();
        });
        window = std::make_unique<TfrmSendContents>("/home/t/Lessons/Fractions.QWT");
    }
    void TearDown() override {
        window.reset();
        vx::SetMessageAnswerer({});
    }
    // Lets the window take the reader's reports until Done says so (at most two seconds).
    template <class F> bool Until(F Done) {
        QElapsedTimer t;
        t.start();
        // Stops as soon as the condition holds; the condition is asked once more after the loop,
        // so a report handled in the last round still counts.
        while (!Done() && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return Done();
    }
    void LogIn() {
        window->edtUserID->setText("kim");
        window->edtPW->setText("pa55");
        window->btnLoginClick();
        ASSERT_TRUE(server.Accept());
        // ID and password travel in one packet, joined by a semicolon. A failed ASSERT here leaves
        // only LogIn; the calling test goes on.
        ASSERT_EQ(server.ReadPacket().Text, "kim;pa55");
    }

    TTestContentsServer server;
    std::unique_ptr<TfrmSendContents> window;
    QStringList Asked;
    QList<int> Answers;
};

} // namespace

TEST_F(SendContents, SettingsAndFieldsAreCheckedBeforeConnecting) {
    EXPECT_EQ(window->edtFileName->text(), "/home/t/Lessons/Fractions.QWT");
    EXPECT_EQ(window->StatusText(0), LangText("Upload", 2213));
    EXPECT_FALSE(window->btnTrans->isEnabled());

    // Both login fields are filled, so the zero port alone must stop the attempt.
    ConfigInfo.ServerPort = 0;
    window->edtUserID->setText("kim");
    window->edtPW->setText("pa55");
    window->btnLoginClick();
    EXPECT_EQ(Asked, QStringList{"Invalide server property."});
    EXPECT_FALSE(server.ConnectionWaiting(200));

    // With the port valid again, the empty password is the only reason left to refuse.
    ConfigInfo.ServerPort = server.Port();
    window->edtPW->clear();
    window->btnLoginClick();
    EXPECT_EQ(Asked.last(), LangText("Messages", 164));
    EXPECT_FALSE(server.ConnectionWaiting(200));
}

TEST_F(SendContents, LoginSubjectsAndUpload) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/lesson.qwt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 'q'));
    }
    LogIn();
    EXPECT_EQ(window->StatusText(0), LangText("Upload", 2212));
    EXPECT_EQ(window->btnLogin->text(), LangText("Upload", 2205));
    EXPECT_FALSE(window->edtUserID->isEnabled());

    server.WritePacket(cmdWelcome, "Kim");
    EXPECT_EQ(server.ReadPacket().Command, cmdWelcomeReceived);
    server.WritePacket(cmdClearSubjects);
    server.WritePacket(cmdSubject, "3;Math");
    server.WritePacket(cmdSubject, "5;Music");
    ASSERT_TRUE(Until([&] { return window->cbCategory->count() == 2; }));
    EXPECT_EQ(window->windowTitle(), "Remote Transmission - Welcome Kim");
    // The IDs run parallel to the combo box entries: index 0 is Math with ID 3, index 1 is Music
    // with ID 5.
    EXPECT_EQ(window->CategoryIDs(), (QStringList{"3", "5"}));

    // Without a subject chosen nothing is requested.
    window->cbCategory->setCurrentIndex(-1);
    window->btnTransClick();
    // Waits 200 ms for a single byte; none may come, since any request would begin with one.
    EXPECT_EQ(server.Read(1, 200).size(), 0);

    window->edtFileName->setText(file);
    window->cbCategory->setCurrentIndex(0);
    window->edtTitle->setText("Fractions");
    window->btnTransClick();
    // The request carries the file name without its folder and the ID of the subject at index 0,
    // not its name.
    EXPECT_EQ(server.ReadPacket().Text, "lesson.qwt;3;Fractions;Fractions");
    server.WritePacket(cmdSendFile);
    const TContentsPacket header = server.ReadPacket();
    EXPECT_EQ(header.Value, 300000);
    // The whole upload is drained here: four bytes more than the file's 300000 have to arrive.
    EXPECT_EQ(server.Read(4 + 300000).size(), 4 + 300000);
    // Having delivered every byte does not end the upload; the window counts as sending until the
    // server confirms with cmdTransferDone.
    ASSERT_TRUE(Until([&] { return window->bSending(); }));
    EXPECT_EQ(window->StatusText(0), LangText("Upload", 2214));
    EXPECT_EQ(window->btnClose->text(), LangText("Common", 2));
    // Closing the frame during the upload does nothing.
    EXPECT_FALSE(window->close());

    server.WritePacket(cmdTransferDone);
    ASSERT_TRUE(Until([&] { return !window->bSending(); }));
    EXPECT_EQ(Asked.last(), LangText("Messages", 162));
    EXPECT_EQ(window->StatusText(0), LangText("Upload", 2212));
    EXPECT_TRUE(window->btnTrans->isEnabled());
    EXPECT_EQ(window->btnClose->text(), LangText("Common", 4));
}

TEST_F(SendContents, TwoMillionSubjectsLeaveTheWindowAnsweringAndAnUnaskedDoneSaysNothing) {
    LogIn();
    server.WritePacket(cmdWelcome, "Kim");
    EXPECT_EQ(server.ReadPacket().Command, cmdWelcomeReceived);
    // "Uploading is finished." only for an upload this window made.
    server.WritePacket(cmdTransferDone);
    server.WritePacket(cmdClearSubjects);
    // A block of 1000 subjects written 2000 times gives the two million.
    const QByteArray block = contents::testing::SubjectPackets(1000);
    // Writing happens on a thread of its own because a full socket would block it, and this thread
    // has to keep the window's events running meanwhile.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            server.Write(block);
    });
    // The window's own timer keeps its pace while the list fills.
    QElapsedTimer clock, last;
    clock.start();
    last.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    // Each tick measures the gap since the one before; the longest gap is how long the event loop
    // was held up.
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, last.restart()); });
    tick.start();
    // Both the message and the full list are awaited, since either may come first; 60 seconds
    // bound the wait if one never does.
    while (clock.elapsed() < 60000 && (Asked.isEmpty() || window->cbCategory->count() < kMaxSubjects))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined before the first assertion that can leave the test: destroying a thread that is still
    // joinable ends the program.
    writer.join();
    tick.stop();
    EXPECT_LT(longest, 100) << "the window did not answer for " << longest << " ms";
    EXPECT_EQ(window->cbCategory->count(), kMaxSubjects);
    EXPECT_EQ(window->CategoryIDs().size(), kMaxSubjects);
    // One message for the whole surplus, not one per subject dropped. It also shows that the early
    // cmdTransferDone stayed silent.
    ASSERT_EQ(Asked.size(), 1) << Asked.join("\n").toStdString();
    EXPECT_TRUE(Asked[0].contains("more subjects")) << Asked[0].toStdString();
    EXPECT_FALSE(Asked.contains(LangText("Messages", 162)));
}

TEST_F(SendContents, RefusalAndRememberedID) {
    window->chkSaveID->setChecked(true);
    LogIn();
    server.WritePacket(cmdRefused);
    ASSERT_TRUE(Until([&] { return !Asked.isEmpty(); }));
    EXPECT_EQ(Asked, QStringList{LangText("Messages", 163)});
    EXPECT_TRUE(server.ClientClosed());
    // Refusal brings back the status shown before login and unlocks the ID field, so another
    // attempt is possible.
    EXPECT_EQ(window->StatusText(0), LangText("Upload", 2213));
    EXPECT_TRUE(window->edtUserID->isEnabled());

    window->btnCloseClick();
    // SetUp cleared ConfigInfo, so both values can only come from this window.
    EXPECT_TRUE(ConfigInfo.SaveID);
    EXPECT_EQ(ConfigInfo.SavedID, "kim");
    // The next window offers the remembered ID; the password is remembered nowhere.
    TfrmSendContents again{QString()};
    EXPECT_EQ(again.edtUserID->text(), "kim");
    EXPECT_TRUE(again.edtPW->text().isEmpty());
    EXPECT_TRUE(again.edtFileName->text().isEmpty());
}
