// The contents server client against a test server on 127.0.0.1: packet bytes, the reader's
// answers, the file stream and what the client refuses to do.
#include "whiteboard/documents/contents_client.h"
#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/tests/contents_test_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace contents;
using contents::testing::TTestContentsServer;

namespace {

// Records what the reader reports, as "Welcome Kim", "Subject 3 Math", "Work 70000", ...
class TRecorder : public TContentsListener {
  public:
    void Welcome(const QString& Name) override { Add("Welcome " + Name); }
    void ClearSubjects() override { Add("Clear"); }
    void Subject(const QString& ID, const QString& Name) override {
        std::lock_guard l(FLock);
        ++SubjectCount;
        if (SubjectCount <= 4) Events << "Subject " + ID + " " + Name;
        FChanged.notify_all();
    }
    void SubjectsRefused(int Kept) override { Add("Refused subjects after " + QString::number(Kept)); }
    void WorkBegin(int64_t Count) override { Add("Begin " + QString::number(Count)); }
    void Work(int64_t Written) override {
        std::lock_guard l(FLock);
        LastWork = Written;
        ++WorkSteps;
    }
    void WorkEnd() override { Add("End"); }
    void FileNotSent(const QString& File) override { Add("NotSent " + File); }
    void SendFileDone() override { Add("Done"); }
    void LoginFailure() override { Add("Refused"); }
    void ReaderEnded() override { Add("Ended"); }

    // Waits until Count events have come; the events so far.
    QStringList WaitFor(int Count, int TimeoutMs = 5000) {
        std::unique_lock l(FLock);
        FChanged.wait_for(l, std::chrono::milliseconds(TimeoutMs), [&] { return Events.size() >= Count; });
        return Events;
    }
    QStringList Events;
    int64_t LastWork = 0;
    int SubjectCount = 0;
    int WorkSteps = 0;

  private:
    void Add(const QString& E) {
        std::lock_guard l(FLock);
        Events << E;
        FChanged.notify_all();
    }
    std::mutex FLock;
    std::condition_variable FChanged;
};

// A connected client with its reader running, and the server's end of the connection.
struct Session : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(server.Port(), 0);
        ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Accept());
        reader.Start();
    }
    TTestContentsServer server;
    TContentsConnection connection;
    TRecorder events;
    TSendFile reader{connection, events};
};

QByteArray Utf16(const QString& s) {
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

} // namespace

TEST(ContentsPacket, BytesOfEachField) {
    // The login packet: command 3, value 0, "kim;pa55" in UTF-16LE, a NUL and zeros to byte 514.
    QByteArray want(kPacketSize, '\0');
    want[0] = 3;
    want.replace(5, 16, Utf16("kim;pa55"));
    EXPECT_EQ(EncodePacket(cmdLogin, 0, LoginText("kim", "pa55")), want);

    // The value is little-endian; a text longer than 254 characters is cut, the NUL kept.
    const QByteArray p = EncodePacket(cmdFileHeader, 70000, QString(300, u'\uD55C'));
    ASSERT_EQ(p.size(), kPacketSize);
    EXPECT_EQ(p.mid(1, 4), QByteArray::fromHex("70110100"));
    EXPECT_EQ(p.mid(5, 2), QByteArray::fromHex("5cd5"));
    EXPECT_EQ(p.mid(5 + 2 * 253, 2), QByteArray::fromHex("5cd5"));
    EXPECT_EQ(p.mid(5 + 2 * 254, 2), QByteArray(2, '\0'));
    const TContentsPacket back = DecodePacket(p.constData());
    EXPECT_EQ(back.Command, cmdFileHeader);
    EXPECT_EQ(back.Value, 70000);
    EXPECT_EQ(back.Text, QString(254, u'\uD55C'));

    // A server text without any NUL is read up to its 255th code unit.
    QByteArray full(kPacketSize, 'a');
    full[0] = 4;
    EXPECT_EQ(DecodePacket(full.constData()).Text.size(), kTextUnits);

    EXPECT_EQ(StreamCount(70000), QByteArray::fromHex("00011170"));
}

TEST(ContentsPacket, RequestAndSubjectTexts) {
    EXPECT_EQ(TransferRequestText("/home/t/Lessons/lesson.qwt", "12", "Fractions", ""),
              "lesson.qwt;12;Fractions;Fractions");
    EXPECT_EQ(TransferRequestText("lesson.qwt", "12", "Fractions", "Halves"),
              "lesson.qwt;12;Fractions;Halves");

    struct Case {
        QString text;
        bool ok;
        QString id, name;
    } cases[] = {{"3;Math", true, "3", "Math"}, {"5;Music;Choir", true, "5", "Music;Choir"},
                 {"7;", true, "7", ""},         {"Math", false, "", ""},
                 {";Math", false, "", ""},      {"", false, "", ""}};
    for (const Case& c : cases) {
        QString id, name;
        EXPECT_EQ(SplitSubject(c.text, id, name), c.ok) << c.text.toStdString();
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(name, c.name);
    }
}

TEST(ContentsPacket, BufferCutsPacketsHoweverTheyArrive) {
    const QByteArray two = EncodePacket(cmdWelcome, 0, "Kim") + EncodePacket(cmdSubject, 0, "3;Math");
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(514), qsizetype(516), two.size()}) {
        TPacketBuffer buffer;
        QStringList got;
        for (qsizetype at = 0; at < two.size(); at += piece) {
            buffer.Append(two.constData() + at, std::min(piece, two.size() - at));
            while (auto p = buffer.Next())
                got << QString::number(p->Command) + " " + p->Text;
        }
        EXPECT_EQ(got, (QStringList{"4 Kim", "7 3;Math"})) << piece;
        EXPECT_EQ(buffer.Pending(), 0);
    }
}

TEST_F(Session, ConversationFromLoginToUpload) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/lesson.qwt";
    QByteArray lesson(70000, '\0');
    for (int i = 0; i < lesson.size(); ++i)
        lesson[i] = char(i * 7 + i / 256);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lesson);
    }

    ASSERT_TRUE(reader.SendPacket(cmdLogin, 0, LoginText("kim", "pa55")));
    const TContentsPacket login = server.ReadPacket();
    EXPECT_EQ(login.Command, cmdLogin);
    EXPECT_EQ(login.Text, "kim;pa55");

    // The welcome comes in two pieces; it is answered with packet 6.
    const QByteArray welcome = EncodePacket(cmdWelcome, 0, "Kim");
    server.Write(welcome.left(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Write(welcome.mid(100));
    const TContentsPacket answer = server.ReadPacket();
    EXPECT_EQ(answer.Command, cmdWelcomeReceived);
    EXPECT_EQ(answer.Text, "");

    // Subjects; a malformed one is left out.
    server.WritePacket(cmdClearSubjects);
    server.WritePacket(cmdSubject, "3;Math");
    server.WritePacket(cmdSubject, "no separator");
    server.WritePacket(cmdSubject, "5;Music");
    server.WritePacket(9, "ignored");
    EXPECT_EQ(events.WaitFor(4), (QStringList{"Welcome Kim", "Clear", "Subject 3 Math", "Subject 5 Music"}));

    // "Send the file" before the client asked sends nothing: the next bytes are the request.
    server.WritePacket(cmdSendFile);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(reader.RequestTransfer(file, TransferRequestText(file, "12", "Fractions", "")));
    const TContentsPacket request = server.ReadPacket();
    EXPECT_EQ(request.Command, cmdTransferRequest);
    EXPECT_EQ(request.Text, "lesson.qwt;12;Fractions;Fractions");

    // Asked now: header, big-endian count and the file's bytes.
    server.WritePacket(cmdSendFile);
    const TContentsPacket header = server.ReadPacket();
    EXPECT_EQ(header.Command, cmdFileHeader);
    EXPECT_EQ(header.Value, 70000);
    EXPECT_EQ(header.Text, "lesson.qwt");
    EXPECT_EQ(server.Read(4).toHex(), "00011170");
    EXPECT_EQ(server.Read(70000), lesson);

    server.WritePacket(cmdTransferDone);
    EXPECT_EQ(events.WaitFor(7).mid(4), (QStringList{"Begin 70000", "End", "Done"}));
    EXPECT_EQ(events.LastWork, 70000);
    EXPECT_EQ(events.WorkSteps, 2); // 64 KiB, then the rest

    // The request was used up: a second "send the file" gets nothing.
    server.WritePacket(cmdSendFile);
    EXPECT_EQ(server.Read(1, 300).size(), 0);
    EXPECT_TRUE(connection.Connected());
}

TEST_F(Session, AFloodOfSubjectsIsCutAtTheBoundAndAnUnaskedConfirmationIsIgnored) {
    // An upload confirmation for nothing this client sent is not one.
    server.WritePacket(cmdTransferDone);
    server.WritePacket(cmdClearSubjects);
    EXPECT_EQ(events.WaitFor(1), QStringList{"Clear"});

    // Two million subjects: the list takes the first kMaxSubjects and says once that it left
    // the rest out; the reader keeps up and the next list is whole again.
    const QByteArray block = contents::testing::SubjectPackets(1000);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            server.Write(block);
        server.WritePacket(cmdClearSubjects);
        server.WritePacket(cmdSubject, "1;Again");
    });
    const QStringList seen = events.WaitFor(7, 60000);
    writer.join();
    EXPECT_EQ(seen, (QStringList{"Clear", "Subject 0 Subject 0", "Subject 1 Subject 1", "Subject 2 Subject 2",
                                 "Subject 3 Subject 3", "Refused subjects after 10000", "Clear"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events.SubjectCount, kMaxSubjects + 1);
    EXPECT_FALSE(events.Events.contains("Done"));
}

TEST_F(Session, RefusalClosesTheConnectionThenReports) {
    server.WritePacket(cmdRefused);
    EXPECT_TRUE(server.ClientClosed());
    EXPECT_EQ(events.WaitFor(2), (QStringList{"Ended", "Refused"}));
    reader.Wait();
    EXPECT_FALSE(connection.Connected());
}

TEST_F(Session, MissingFileSendsNothingAndReadingGoesOn) {
    ASSERT_TRUE(reader.RequestTransfer("/nonexistent/lesson.qwt", "lesson.qwt;1;T;T"));
    EXPECT_EQ(server.ReadPacket().Command, cmdTransferRequest);
    server.WritePacket(cmdSendFile);
    EXPECT_EQ(events.WaitFor(1), QStringList{"NotSent /nonexistent/lesson.qwt"});
    EXPECT_EQ(server.Read(1, 200).size(), 0);
    server.WritePacket(cmdWelcome, "Kim");
    EXPECT_EQ(events.WaitFor(2).value(1), "Welcome Kim");
}

TEST_F(Session, ServerCloseEndsTheReader) {
    server.CloseClient();
    EXPECT_EQ(events.WaitFor(1), QStringList{"Ended"});
    reader.Wait();
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(reader.SendPacket(cmdLogin, 0, "x;y"));
}

TEST(ContentsConnection, NobodyListening) {
    int port = 0;
    {
        TTestContentsServer closed; // takes a free port and gives it back
        port = closed.Port();
    }
    TContentsConnection c;
    EXPECT_FALSE(c.Connect("127.0.0.1", uint16_t(port)));
    EXPECT_FALSE(c.Connect("", 80));
    EXPECT_FALSE(c.Connected());
}
