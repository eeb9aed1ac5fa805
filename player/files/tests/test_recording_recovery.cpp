// A sound lesson whose recording board is killed: a child process of this test records three
// strokes on two notes through the real board from the synthetic microphone and is killed with
// SIGKILL; the runtime folder is emptied as a log-out does; the next board asks, recovers the
// lesson where it was meant to go, and the player opens it with its strokes at their media times
// and with the sound.
#include "whiteboard/board/tests/notes_fixture.h"

#include "platform/testing/event_pump.h"
#include "player/files/lesson_open.h"
#include "player/readers/lesson43.h"
#include "whiteboard/documents/lesson_journal.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/model/work_folders.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

using namespace notes_test;

namespace {

constexpr const char* kChildEnv = "VX_RECOVERY_CHILD_RUNTIME";
constexpr const char* kChildStateEnv = "VX_RECOVERY_CHILD_STATE";

// The sound lesson settings and profiles of the recording tests.
void PrepareSoundRecording() {
    const QString home = ProcessFolder() + "/home";
    const QString src = QString::fromLocal8Bit(qgetenv("VX_SOURCE_DIR")) + "/assets/";
    for (const char* f : {"Audio Profiles/Profile 32K Stereo.prx"}) {
        QDir().mkpath(QFileInfo(home + "/" + f).absolutePath());
        QFile::copy(src + f, home + "/" + f);
    }
    qputenv("VANTORIX_CAPTURE_TEST", "1");
}

void ConfigureSound(const QString& RecFolder) {
    ConfigInfo.AudioProfile = DefaultAudioProfile;
    ConfigInfo.AudioDevice = 0;
    ConfigInfo.RecFolder = RecFolder;
    ConfigInfo.ContentsType = 1;
}

QString ReadText(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The files below Folder (relative paths), links not followed.
QStringList FilesBelow(const QString& Folder) {
    QStringList found;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(Folder).relativeFilePath(it.next());
    return found;
}

// The recording board of the child process: it shares the parent's private temporary and state
// folders, records, writes what it drew, says it is ready and runs on until it is killed.
struct RecoveryChild : Fixture {
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kChildEnv)) GTEST_SKIP() << "run by the recovery test only";
        ProcessFolder();
        setenv("XDG_RUNTIME_DIR", qgetenv(kChildEnv).constData(), 1);
        setenv("XDG_STATE_HOME", qgetenv(kChildStateEnv).constData(), 1);
        PrepareSoundRecording();
        Fixture::SetUp();
    }
};

} // namespace

TEST_F(RecoveryChild, RecordsUntilKilled) {
    const QString out = QString::fromLocal8Bit(qgetenv("VX_RECOVERY_CHILD_OUT"));
    ConfigureSound(out);
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    vx::testing::RunEventsFor(400);
    Stroke({{100, 100}, {200, 150}, {300, 200}});
    vx::testing::RunEventsFor(400);
    Stroke({{100, 300}, {200, 350}, {300, 400}});
    board->btnPaperClick(); // the second note
    vx::testing::RunEventsFor(400);
    Stroke({{400, 300}, {500, 350}, {600, 300}});
    // Past the journal's next second.
    vx::testing::RunEventsFor(1300);
    QString times;
    for (const auto& em : M().EMLists[0])
        if (em->Kind == ekFree) times += QString::number(double(em->MediaPos), 'g', 9) + "\n";
    QFile t(out + "/times.txt");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(times.toUtf8());
    t.close();
    {
        QFile name(out + "/lesson.txt");
        name.open(QIODevice::WriteOnly);
        name.write(LessonFileName.toUtf8());
    }
    QFile(out + "/ready").open(QIODevice::WriteOnly);
    vx::testing::RunEventsFor(60000);
}

TEST_F(Fixture, ALessonWhoseBoardWasKilledIsRecoveredAtTheNextStartAndPlaysWithItsSound) {
    QTemporaryDir out, state;
    PrepareSoundRecording();
    board.reset(); // the recording board is another process, sharing this private folder
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const QString recordings = state.path() + "/vantorix/recordings";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, RuntimeFolder());
    env.insert(kChildStateEnv, state.path());
    env.insert("VX_RECOVERY_CHILD_OUT", out.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
                {"--gtest_filter=RecoveryChild.RecordsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(out.path() + "/ready") && child.state() == QProcess::Running &&
           clock.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(out.path() + "/ready")) << "the child did not record";
    // While it records, the sound and the journal are on disk in a private folder of their own,
    // and nothing of the lesson is in the runtime folder.
    const QStringList onDisk = FilesBelow(recordings);
    const QStringList inRuntime = FilesBelow(RuntimeFolder());
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    ASSERT_EQ(QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    const QString folder =
        recordings + "/" + QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot)[0];
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "private to the user";
    EXPECT_TRUE(onDisk.filter(QRegularExpression("^[^/]+/\\$Audio\\.wma$")).size() == 1)
        << onDisk.join(" ").toStdString();
    EXPECT_GT(QFileInfo(folder + "/$Audio.wma").size(), 0);
    EXPECT_FALSE(onDisk.filter(QRegularExpression("^[^/]+/\\$Journal/EM_")).isEmpty())
        << onDisk.join(" ").toStdString();
    EXPECT_TRUE(inRuntime.filter(QRegularExpression("\\$Audio\\.wma|\\$Journal")).isEmpty())
        << inRuntime.join(" ").toStdString();

    // A log-out: the runtime folder, and the board's temporary folder in it, are gone.
    ASSERT_TRUE(QDir(RuntimeFolder() + "/vantorix").removeRecursively());
    const QStringList times = ReadText(out.path() + "/times.txt").split('\n', Qt::SkipEmptyParts);
    const QString meant = ReadText(out.path() + "/lesson.txt");
    ASSERT_EQ(times.size(), 3);
    ASSERT_TRUE(meant.startsWith(out.path()));
    EXPECT_FALSE(QFileInfo::exists(meant)) << "nothing was saved by the killed board";

    // The next start: the interrupted recording is kept aside, asked about, and recovered.
    ConfigureSound(out.path());
    Answers = {vx::IDYES};
    board = std::make_unique<TfrmCanvas>();
    board->SetDisplaySize({1024, 768});
    board->setGeometry(0, 0, 1024, 768);
    board->show();
    ASSERT_TRUE(vx::testing::PumpUntil([&] { return QFileInfo::exists(meant); }, 20000))
        << Asked.join("\n").toStdString();
    ASSERT_EQ(Asked.size(), 2) << Asked.join("\n").toStdString();
    EXPECT_TRUE(Asked[0].contains("recover")) << Asked[0].toStdString();
    EXPECT_TRUE(Asked[1].contains(QDir::toNativeSeparators(meant))) << Asked[1].toStdString();
    EXPECT_FALSE(Asked[1].contains("without")) << "the sound came through";
    EXPECT_TRUE(FindInterruptedRecordings(TempFolder, RecordingsFolder()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the recovered recording is deleted";

    // The player opens it: two notes, three strokes at the times they were drawn, and the sound
    // lasting past the last of them.
    TPlayerFolders folders = InitPlayerFolders();
    TOpenLesson lesson;
    ASSERT_EQ(OpenLessonFile(lesson, folders, meant).Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(lesson.LessonVersion, 3);
    EXPECT_EQ(lesson.LessonHeader.MediaKind, 1);
    const QString media = LessonMediaSource(lesson, folders.WorkFolder);
    ASSERT_FALSE(media.isEmpty());
    const double seconds = MediaFileDuration(media) / 1e7;
    EXPECT_GE(seconds, times.last().toDouble());
    EXPECT_NEAR(lesson.LessonHeader.MediaDuration / 1e7, seconds, 0.05);
    QString codecs =
        RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", media});
    EXPECT_EQ(codecs.trimmed(), "wmav2");

    TLesson43 L;
    L.WorkFolder = folders.WorkFolder;
    L.LoadLesson43();
    EXPECT_EQ(L.NoteList.size(), 2);
    QStringList recovered;
    int starts = 0;
    for (const auto& em : L.Events.EMLists[0]) {
        starts += em->Kind == ekStartRec;
        if (em->Kind != ekFree) continue;
        recovered << QString::number(double(em->MediaPos), 'g', 9);
        EXPECT_NE(L.FindDetailOfMaster(*em), nullptr);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(recovered, times);
    for (const QString& t : times)
        EXPECT_GT(t.toDouble(), 0.2);
    DeleteWorkFolders(folders);
    qunsetenv("VANTORIX_CAPTURE_TEST");
    qunsetenv("XDG_STATE_HOME");
}
