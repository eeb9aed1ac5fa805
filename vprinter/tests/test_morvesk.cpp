// Morvesk's question and its report when the queues cannot be removed (no print server here: the
// removal against a running one is tested with the board and a private CUPS server).
#include "vprinter/morvesk/morvesk.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTemporaryDir>

// The match is case-sensitive and looks at the first argument alone: {"x", "/noconfirm"} still
// asks, and so does a trailing space.
TEST(Morvesk, OnlyTheExactNoConfirmArgumentSkipsTheQuestion) {
    const struct {
        QStringList args;
        bool skips;
    } cases[] = {
        {{"/noconfirm"}, true},       {{"/NOCONFIRM"}, false},  {{}, false},
        {{"x", "/noconfirm"}, false}, {{"/noconfirm "}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoConfirmArgument(c.args), c.skips) << c.args.join(' ').toStdString();
}

TEST(Morvesk, NoRemovesNothingAndAFailedRemovalIsShownNotPassedOver) {
    vx::testing::TestApp();
    QTemporaryDir dir;
    // The socket path lies in a new, empty folder, so no server answers there and the system's own
    // queues stay out of reach.
    qputenv("CUPS_SERVER", (dir.path() + "/no-server.sock").toLocal8Bit());
    QStringList asked;
    int answer = vx::IDNO;
    // The answerer holds asked and answer by reference: changing answer later changes the reply,
    // and the answerer must be taken out before these locals end.
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    {
        TfrmMorvesk form(false);
        EXPECT_FALSE(form.Start());
        EXPECT_EQ(asked, QStringList{"Do you want to delete Scribora Virtual Printer?"});
        EXPECT_EQ(form.pb1->value(), 0);
        EXPECT_EQ(form.ExitCode(), 0);
    }
    answer = vx::IDYES;
    asked.clear();
    TfrmMorvesk form(false);
    // Start returns true although the removal fails; the failure shows in ExitCode and in the
    // second message, read as asked[1] below.
    EXPECT_TRUE(form.Start());
    ASSERT_EQ(asked.size(), 2);
    for (const char* queue : {"Scribora_Printer", "Scribora_Vitual_Printer", "Scribora_Virtual_Printer"})
        EXPECT_TRUE(asked[1].contains(QString(queue) + ": failed (the print server cannot be reached"))
            << asked[1].toStdString();
    EXPECT_EQ(form.ExitCode(), 1);
    vx::SetMessageAnswerer({});
    qunsetenv("CUPS_SERVER");
}
