// Lessons recorded through the real board from the synthetic camera and microphone: the states
// of the record and stop buttons, the start and end events, strokes timed by the media clock, and
// the lesson archive read back with a reader of its own (unzip and the record layouts).
#include "notes_fixture.h"

#include "platform/inifile.h"
#include "platform/testing/event_pump.h"
#include "platform/testing/wall_span.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/preview_video.h"
#include "whiteboard/widgets/send_contents_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>

#include <cstring>

using namespace notes_test;

namespace {

// One TEMInfo record (40 bytes) as the layout gives it.
struct RawMaster {
    // Seconds on the media clock: 0 for the start event and -1 for something drawn before the
    // lesson.
    float MediaPos;
    uint8_t Kind;
    uint16_t EventID;
};

// Steps through the file in fixed 40-byte records and takes just the fields the tests need. A file
// that cannot be opened gives an empty list, so the counts asserted by the caller fail instead of
// the reader.
std::vector<RawMaster> ReadMasters(const QString& Path) {
    QFile f(Path);
    std::vector<RawMaster> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray b = f.readAll();
    // The bound admits whole records only: a file of 90 bytes yields two, and the last 10 bytes
    // are ignored.
    for (qsizetype off = 0; off + 40 <= b.size(); off += 40) {
        RawMaster m{};
        memcpy(&m.MediaPos, b.constData() + off, 4);
        m.Kind = uint8_t(b[off + 4]);
        // The two bytes are joined low byte first, so 0x34 at offset 7 and 0x12 at offset 8 give
        // 0x1234. The inner casts to uint8_t stop a byte above 0x7F from being sign-extended into
        // the upper half.
        m.EventID = uint16_t(uint8_t(b[off + 7]) | uint8_t(b[off + 8]) << 8);
        out.push_back(m);
    }
    return out;
}

// Copies the bytes because the offsets used, such as 305 and 843, are not aligned for an int. The
// caller must know that off + 4 does not pass the end of the array.
int32_t Int32At(const QByteArray& b, int off) {
    int32_t v = 0;
    memcpy(&v, b.constData() + off, 4);
    return v;
}

// ffprobe prints one key=value pair per line, so "duration=1.52" gives 1.52 once its first 9
// characters are cut. The whole output goes to Codecs, which lets a test search it for codec
// names, the container format and the picture size.
double ProbeSeconds(const QString& Path, QString* Codecs) {
    const QString out = RunTool("ffprobe", {"-v", "error", "-show_entries",
                                            "format=format_name,duration:stream=codec_name,width,height",
                                            "-of", "default=noprint_wrappers=1", Path});
    if (Codecs) *Codecs = out;
    for (const QString& line : out.split('\n'))
        if (line.startsWith("duration=")) return line.mid(9).toDouble();
    // No duration line was printed. The negative value fails the lower bounds the tests set.
    return -1;
}

constexpr uint8_t kFree = ekFree, kStart = ekStartRec, kEnd = ekEndRec;

struct RecordingFixture : Fixture {
    void SetUp() override {
        // Set before the base SetUp, so that everything built there already sees the variable;
        // TearDown removes it only after the base has finished.
        qputenv("VANTORIX_CAPTURE_TEST", "1");
        const QString home = ProcessFolder() + "/home";
        const QString src = QString::fromLocal8Bit(qgetenv("VX_SOURCE_DIR")) + "/assets/";
        for (const char* f :
             {"Video Profiles/Profile 320x240 300K.prx", "Audio Profiles/Profile 32K Stereo.prx"}) {
            // QFile::copy creates no folders, so the path is made first. It also does not replace
            // an existing file, so a profile left by an earlier SetUp stays as it is.
            QDir().mkpath(QFileInfo(home + "/" + f).absolutePath());
            QFile::copy(src + f, home + "/" + f);
        }
        Fixture::SetUp();
        // The choices are written after the base SetUp and before any click, giving each test the
        // same start: a sound lesson (ContentsType 1) from the first device, saved into the
        // temporary folder.
        ConfigInfo.VideoProfile = DefaultVideoProfile;
        ConfigInfo.AudioProfile = DefaultAudioProfile;
        ConfigInfo.VideoDevice = 0;
        ConfigInfo.AudioDevice = 0;
        ConfigInfo.RecFolder = Out.path();
        ConfigInfo.ContentsType = 1;
        // Must hold before element 0 is read. It also shows that SetUp fills the list again after
        // a test has cleared it.
        ASSERT_FALSE(AudioDeviceList.isEmpty());
        EXPECT_EQ(AudioDeviceList[0], "Test Microphone");
    }
    void TearDown() override {
        Fixture::TearDown();
        qunsetenv("VANTORIX_CAPTURE_TEST");
    }
    // Lets the clock tick and the capture run for Ms milliseconds.
    void Run(int Ms) { vx::testing::RunEventsFor(Ms); }
    // Unzips the lesson into a folder of its own.
    QString Unpack(const QString& Lesson) {
        // The folder is emptied first, so a file found there comes from this lesson and not from
        // an earlier unpacking. The returned path ends in a slash, and callers append bare file
        // names to it.
        const QString dir = Out.path() + "/unpacked";
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        // Starts at -1 so that a tool that never ran cannot pass for one that returned 0.
        int rc = -1;
        RunTool("unzip", {"-q", "-o", Lesson, "-d", dir}, &rc);
        EXPECT_EQ(rc, 0);
        return dir + "/";
    }
    // Belongs to the fixture object, not to SetUp: a test that calls SetUp again keeps the same
    // folder and the files in it.
    QTemporaryDir Out;
};

} // namespace

// Follows one sound lesson from click to archive. Times noted around each step bound the stroke
// times in the running board, and the same values are then looked for in the saved files.
TEST_F(RecordingFixture, SoundLessonThroughTheBoardTimesStrokesAndSavesTheLesson) {
    Stroke({{100, 100}, {150, 120}, {180, 160}}); // before the lesson: media time -1
    // The media clock starts inside the click: the times the test sees bound it from both sides.
    vx::testing::TWallSpan span;
    span.BeforeStart();
    board->btnRecClick();
    span.AfterStart();
    ASSERT_EQ(board->RecState(), rcRecording);
    EXPECT_FALSE(board->mnuNew->isEnabled()) << "documents wait while the lesson records";
    EXPECT_TRUE(board->btnStop->isEnabled());
    const int startIndex = RecStartEventIndex;
    // With n events on the note before the click, the list now holds n + 1 and the index is n - 1,
    // that of the last event drawn before the lesson.
    EXPECT_EQ(startIndex, int(M().EMLists[0].Count()) - 2); // the start event came after
    // A stroke takes the media time of the recording clock's last tick. On a loaded machine a tick
    // can wait in the queue, so the test lets one more tick come after the moment it notes: the
    // stroke's time is then within 0.1 s before that moment at worst, and never ahead of the
    // stroke by more than the sound block just written (10 ms).
    const auto tickAfterNow = [] {
        // Waits until the media position differs from the one seen on entry, for at most 5
        // seconds, and returns false if the clock stands still.
        const double before = CurrMediaPos;
        return vx::testing::PumpUntil([&] { return CurrMediaPos != before; }, 5000);
    };
    std::vector<double> strokeTimes;
    for (int i = 0; i < 3; ++i) {
        Run(500);
        // Taken before the wait for a tick, while the upper bound is taken after the stroke. The
        // recorded time has to fall between the two, whatever delay the machine adds.
        const double atLeast = span.AtLeast();
        ASSERT_TRUE(tickAfterNow());
        Stroke({{200 + 40 * i, 300}, {240 + 40 * i, 340}, {260 + 40 * i, 380}});
        const double atMost = span.AtMost();
        // The stroke just drawn is the last event in the list. Its time is kept for comparison
        // with the record read back from the archive.
        strokeTimes.push_back(M().EMLists[0][M().EMLists[0].Count() - 1]->MediaPos);
        EXPECT_GE(strokeTimes.back(), atLeast - 0.1) << "stroke " << i;
        EXPECT_LE(strokeTimes.back(), atMost + 0.02) << "stroke " << i;
    }
    Run(300);
    // While it records, the sound and the journal are in a folder of their own on disk, not in
    // the runtime folder (which a log-out empties).
    const QDir recordings(RecordingsFolder());
    ASSERT_TRUE(RecordingsFolder().startsWith(QDir::homePath() + "/.local/state/vantorix/recordings/"));
    const QStringList folders = recordings.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one folder, checked with ASSERT because the next lines index the first entry.
    ASSERT_EQ(folders.size(), 1);
    EXPECT_GT(QFileInfo(recordings.filePath(folders[0] + "/$Audio.wma")).size(), 0);
    EXPECT_TRUE(QFileInfo(recordings.filePath(folders[0] + "/$Journal/EM_0.dat")).isFile());
    EXPECT_FALSE(QFileInfo::exists(SaveFolder + "$Audio.wma"));
    EXPECT_FALSE(QFileInfo::exists(SaveFolder + "$Journal"));
    // No player is installed beside the program here: nothing to play with, so nothing is asked.
    const double recordedAtLeast = span.AtLeast();
    // The same order as for the strokes: lower bound, fresh tick, action, upper bound. The end
    // event therefore cannot carry a time from before the lower bound by more than one tick.
    ASSERT_TRUE(tickAfterNow());
    board->btnStopClick();
    const double recordedAtMost = span.AtMost();
    EXPECT_TRUE(recordings.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "gone once saved";
    EXPECT_EQ(board->RecState(), rcStop);
    EXPECT_TRUE(board->mnuNew->isEnabled());
    EXPECT_TRUE(board->mnuSaveNote->isEnabled()) << "each item gets back its own earlier state";
    EXPECT_TRUE(board->mnuWarpScreen->isEnabled()) << "the curtain item comes back too";
    ASSERT_TRUE(QFileInfo::exists(LessonFileName)) << LessonFileName.toStdString();
    EXPECT_TRUE(LessonFileName.startsWith(Out.path()));
    EXPECT_FALSE(Asked.contains(LangText("Messages", 104))) << "no play question without a player";

    const QString dir = Unpack(LessonFileName);
    for (const char* f : {"$Audio.wma", "QWP.dat", "QWT.dat", "EM_0.dat", "ED_0.dat", "FreePts_0.dat",
                          "main.php", "main_ios.html", "Notes.inx"})
        EXPECT_TRUE(QFileInfo::exists(dir + f)) << f;
    QString codecs;
    const double probed = ProbeSeconds(dir + "$Audio.wma", &codecs);
    EXPECT_GE(probed, recordedAtLeast - 0.3);
    EXPECT_LE(probed, recordedAtMost + 0.3);
    EXPECT_TRUE(codecs.contains("codec_name=wmav2")) << codecs.toStdString();
    EXPECT_TRUE(codecs.contains("format_name=asf")) << codecs.toStdString();

    QFile qwt(dir + "QWT.dat");
    ASSERT_TRUE(qwt.open(QIODevice::ReadOnly));
    const QByteArray h = qwt.readAll();
    // The last field read starts at 847 and takes 4 bytes, which ends at 851. Checking the size
    // first keeps all the fixed offsets below inside the array.
    ASSERT_EQ(h.size(), 851);
    EXPECT_EQ(uint8_t(h[0]), 1) << "sound lesson";
    EXPECT_EQ(Int32At(h, 843), 1) << "start note";
    EXPECT_EQ(Int32At(h, 847), startIndex) << "start event index";
    // An eight-byte double counting units of 100 nanoseconds: 15000000 divided by 1e7 is 1.5
    // seconds. It is held to the same bounds as the length ffprobe reports.
    double duration = 0;
    memcpy(&duration, h.constData() + 257, 8);
    EXPECT_GE(duration / 1e7, recordedAtLeast - 0.3);
    EXPECT_LE(duration / 1e7, recordedAtMost + 0.3);

    const std::vector<RawMaster> ems = ReadMasters(dir + "EM_0.dat");
    std::vector<RawMaster> strokes;
    int starts = 0, ends = 0;
    for (size_t i = 0; i < ems.size(); ++i) {
        if (ems[i].Kind == kStart) {
            ++starts;
            EXPECT_EQ(ems[i].MediaPos, 0.0f);
            // The header names the event before the start event, so the start event itself is
            // found one place later.
            EXPECT_EQ(int(i), startIndex + 1);
        } else if (ems[i].Kind == kEnd) {
            ++ends;
            EXPECT_EQ(i, ems.size() - 1) << "the end event comes last";
            EXPECT_GE(ems[i].MediaPos, recordedAtLeast - 0.1);
            EXPECT_LE(ems[i].MediaPos, recordedAtMost + 0.02);
        } else if (ems[i].Kind == kFree) {
            strokes.push_back(ems[i]);
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // One stroke from before the lesson and three from during it. ASSERT stops the test here if
    // any is missing, since the lines below index all four.
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].MediaPos, -1.0f) << "drawn before the lesson";
    // Element 0 is the stroke from before the lesson, so the timed ones begin at 1. The noted
    // times are narrowed to float because the file stores single precision.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(strokes[size_t(i) + 1].MediaPos, float(strokeTimes[size_t(i)]));
}

// Records camera and microphone for about 1.5 seconds (800 ms, a stroke, 700 ms) and checks the
// preview window while recording, then the streams and the header of the saved lesson.
TEST_F(RecordingFixture, CameraLessonShowsThePreviewAndSavesWmv2AtTheProfileSize) {
    ConfigInfo.ContentsType = 0;
    // With this value the preview is expected in the lower right corner of the board: on a board
    // of 1024 x 768, a 320 x 240 window starts at (704, 528).
    ConfigInfo.VideoPos = 3;
    board->SetToolPosition(fpFloating);
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    TfrmPreviewVideo* preview = board->PreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->size(), QSize(320, 240)) << "a 320 x 240 profile gives a 320 x 240 preview";
    EXPECT_EQ(preview->pos(), board->mapToGlobal(QPoint(board->width() - 320, board->height() - 240)));
    EXPECT_FALSE(board->btnViewVideo->isHidden()) << "shown on its bar";
    Run(800);
    Stroke({{300, 300}, {350, 350}});
    Run(700);
    EXPECT_GT(preview->View()->PicturesShown(), 10);
    // Hides the preview without ending the lesson; the recording runs on until the stop button is
    // pressed.
    board->btnViewVideoClick();
    EXPECT_FALSE(preview->isVisible());
    board->btnStopClick();
    // Stopping drops the window, so the pointer taken above must not be used from here on.
    EXPECT_EQ(board->PreviewWindow(), nullptr);
    EXPECT_FALSE(board->btnViewVideo->isVisible());
    const QString dir = Unpack(LessonFileName);
    QString codecs;
    EXPECT_NEAR(ProbeSeconds(dir + "$Video.wmv", &codecs), 1.5, 0.3);
    EXPECT_TRUE(codecs.contains("codec_name=wmv2") && codecs.contains("codec_name=wmav2"))
        << codecs.toStdString();
    EXPECT_TRUE(codecs.contains("width=320") && codecs.contains("height=240")) << codecs.toStdString();
    QFile qwt(dir + "QWT.dat");
    ASSERT_TRUE(qwt.open(QIODevice::ReadOnly));
    const QByteArray h = qwt.readAll();
    // The first byte tells the lesson kinds apart: 2 here, 1 for the sound lesson. The picture
    // width and height follow at 305 and 309.
    EXPECT_EQ(uint8_t(h[0]), 2);
    EXPECT_EQ(Int32At(h, 305), 320);
    EXPECT_EQ(Int32At(h, 309), 240);
}

TEST_F(RecordingFixture, PauseQuestionResumesOrEndsAndIgnoresOtherPresses) {
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    Run(300);
    // While the question is open the buttons wait; Yes goes on in the same file.
    std::vector<TRecState> seen;
    // The answerer runs while the question is open, which makes it the place to press both buttons
    // again. The state is noted before and after those presses.
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        if (r.text.startsWith(LangText("Messages", 168))) {
            seen.push_back(board->RecState());
            board->btnRecClick();
            board->btnStopClick();
            seen.push_back(board->RecState());
            // Each question adds two entries to the list, so the first sees a size of 2 and
            // answers Yes, and the second sees 4 and answers No. A press that opened a further
            // question would add entries and break the count of 2 asserted below.
            return seen.size() <= 2 ? vx::IDYES : vx::IDNO;
        }
        return vx::IDNO;
    });
    board->btnRecClick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], rcPauseRecording);
    EXPECT_EQ(seen[1], rcPauseRecording) << "presses during the question change nothing";
    EXPECT_EQ(board->RecState(), rcRecording);
    Run(300);
    // No ends and saves the lesson as the stop button does.
    board->btnRecClick();
    EXPECT_EQ(board->RecState(), rcStop);
    EXPECT_TRUE(QFileInfo::exists(LessonFileName));
    EXPECT_EQ(board->RecClockRunning(), false) << "the clock stopped";
}

// Each row spoils one condition of a normal start, presses record once, and checks that the board
// ends in the expected state with nothing running.
TEST_F(RecordingFixture, StartsThatEndBeforeRecordingFollowTheStateTable) {
    struct Case {
        const char* name;
        // Runs after a fresh SetUp and before the click, so it overrides the defaults set there.
        std::function<void()> arrange;
        QList<int> answers;
        // Not the same for all failures: a cancelled save dialog ends in rcStop, while a refused
        // overwrite ends in rcNone.
        TRecState after;
        int message; // catalogue entry that must be shown, 0 for none
    };
    const Case cases[] = {
        {"unknown kind", [] { ConfigInfo.ContentsType = 7; }, {}, rcNone, 0},
        {"no audio device", [] { AudioDeviceList.clear(); }, {}, rcNone, 141},
        {"no audio device, asking",
         [] {
             AudioDeviceList.clear();
             ConfigInfo.ContentsType = 3;
         },
         {},
         rcNone,
         141},
        {"no video device",
         [] {
             // The camera is needed only for this kind of lesson. The microphone list is left
             // filled so that the missing camera is what stops the start.
             ConfigInfo.ContentsType = 0;
             VideoDeviceList.clear();
         },
         {},
         rcNone,
         142},
        {"missing profile", [] { ConfigInfo.AudioProfile = "none.prx"; }, {}, rcNone, 171},
        {"confirmation refused", [] { ConfigInfo.ConfirmRec = true; }, {vx::IDNO}, rcNone, 138},
        {"save dialog cancelled",
         [] {
             ConfigInfo.AskRecName = true;
             TfrmCanvas::FileDialogAnswerer = [](QFileDialog*) { return QStringList(); };
         },
         {},
         rcStop,
         0},
        {"overwrite refused",
         [this] {
             ConfigInfo.AskRecName = true;
             // The file must really exist for the overwrite question to come up. The dialog
             // answerer captures the path by value because it is called after this function has
             // returned.
             const QString existing = Picture(Out.path(), "old.qwt", {4, 4}, Qt::red, "PNG");
             TfrmCanvas::FileDialogAnswerer = [existing](QFileDialog*) { return QStringList{existing}; };
         },
         {vx::IDNO},
         rcNone,
         105},
        {"sound device gone", [] { ConfigInfo.AudioDevice = 99; }, {}, rcStop, 139},
        {"camera gone",
         [] {
             ConfigInfo.ContentsType = 0;
             ConfigInfo.VideoDevice = 99;
         },
         {},
         rcStop,
         137},
        {"screen without the library", [] { ConfigInfo.ContentsType = 2; }, {}, rcNone, 0},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp for the first row, so each pass tears down before
        // setting up. The state left by the last row is cleared by the framework's own TearDown.
        TearDown();
        SetUp();
        c.arrange();
        Answers = c.answers;
        // Counted before the click, so a start event added and not taken back shows up as a
        // difference afterwards.
        const int masters = int(M().EMLists[0].Count());
        board->btnRecClick();
        EXPECT_EQ(board->RecState(), c.after) << c.name;
        if (c.message) {
            EXPECT_TRUE(Asked.contains(LangText("Messages", c.message))) << c.name;
        }
        EXPECT_EQ(int(M().EMLists[0].Count()), masters) << c.name << ": no start event is left behind";
        EXPECT_EQ(board->RecClockRunning(), false) << c.name;
        EXPECT_EQ(board->CaptureEngine()->State() == vcCapturing, false) << c.name;
        EXPECT_TRUE(board->btnRec->isEnabled()) << c.name;
    }
}

TEST_F(RecordingFixture, WithAPlayerBesideTheProgramTheLessonIsOfferedForPlaying) {
    const QString player = ProcessFolder() + "/home/" + PlayerProgramName;
    QFile script(player);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Removes the script when the scope ends, also when an ASSERT returns early. Left in place, it
    // would bring up the play question in tests that expect no player.
    struct TRemove {
        QString File;
        ~TRemove() { QFile::remove(File); }
    } remove{player};
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    Run(300);
    Answers = {vx::IDNO}; // not now
    board->btnStopClick();
    EXPECT_EQ(board->RecState(), rcStop);
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_EQ(Asked.last(), LangText("Messages", 104));
    EXPECT_EQ(board->x(), 0) << "No leaves the board where it is";
}

TEST_F(RecordingFixture, UploadContentsAfterALessonOffersThatLesson) {
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    Run(300);
    board->btnStopClick();
    ASSERT_EQ(board->RecState(), rcStop);
    ASSERT_TRUE(QFileInfo::exists(LessonFileName));
    QString shown;
    // Takes the place of the user: it reads the file name the window was opened with and rejects
    // the window, so nothing is sent.
    TfrmSendContents::ModalAnswerer = [&](TfrmSendContents& w) {
        shown = w.edtFileName->text();
        return int(QDialog::Rejected);
    };
    board->mnuSendFile->trigger(); // "Upload contents"
    // The answerer holds a reference to a local variable, so it is cleared before that variable
    // goes out of scope.
    TfrmSendContents::ModalAnswerer = {};
    EXPECT_EQ(shown, LessonFileName);
}

TEST_F(RecordingFixture, ClosingDuringALessonAsksAndAFailedSaveKeepsTheRecording) {
    board->btnRecClick();
    ASSERT_EQ(board->RecState(), rcRecording);
    Run(300);
    // The question comes from the text catalogue, so a translation replaces it.
    vx::TIniFile german;
    // Replaces entry 190 alone. Entry 191 keeps its built-in text, so the expected question below
    // is the German sentence, a blank line and the default second part.
    german.LoadFromBytes("[Messages]\r\n190=Eine Vorlesung wird aufgenommen.\r\n");
    LoadLangTexts(german);
    Answers = {vx::IDCANCEL};
    // The result is stored so that the texts can be reset before anything is checked; a failed
    // check then leaves no German text for later tests.
    const bool closed = board->FormCloseQuery();
    ResetLangTexts();
    EXPECT_FALSE(closed) << "Cancel goes on recording";
    EXPECT_EQ(board->RecState(), rcRecording);
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_EQ(Asked.last(), "Eine Vorlesung wird aufgenommen.\r\n\r\n" + LangText("Messages", 191));
    // A lesson file that cannot be written: the recording goes beside it or into the recording folder.
    const QString blocker = Picture(Out.path(), "blocker", {4, 4}, Qt::red, "PNG");
    // The blocker is a plain file, so no file can be created beneath it and saving has to fail.
    // The folder beside the lesson is unusable too, which leaves the recording folder and the name
    // lesson.wma.
    LessonFileName = blocker + "/lesson.qwt";
    Answers = {vx::IDYES};
    // The board may close even though the save failed, because the recording itself has been kept
    // and the last message names its path.
    EXPECT_TRUE(board->FormCloseQuery());
    EXPECT_EQ(board->RecState(), rcStop);
    const QString kept = Out.path() + "/lesson.wma";
    EXPECT_TRUE(QFileInfo(kept).size() > 1000) << "the recording was kept";
    EXPECT_TRUE(Asked.last().contains(QDir::toNativeSeparators(kept))) << Asked.last().toStdString();
    QString codecs;
    EXPECT_GT(ProbeSeconds(kept, &codecs), 0.2);
}

TEST_F(RecordingFixture, ClockTicksFeedTheMediaTimeAndTheTimeBox) {
    // With no lesson running, a tick leaves the media time at zero.
    board->WndProc(vx::msg::WM_REC_TICK, 0, 0);
    EXPECT_EQ(CurrMediaPos, 0.0);
    // A screen recording's time is counted in tenths.
    board->SetRecState(rcScreenRecording);
    board->StartRecClock();
    // The ticks are called by hand and no events are pumped here, which keeps the count exact: the
    // text is still empty after ten calls and reads 0:00:01 after the eleventh.
    for (int i = 0; i < 10; ++i)
        board->WMRecTick();
    EXPECT_TRUE(board->RecTimeText().isEmpty()) << "first text at the tenth tick";
    board->WMRecTick();
    EXPECT_EQ(board->RecTimeText(), "0:00:01");
    EXPECT_TRUE(board->tmrRec->isActive());
    board->StopRecTimer();
    board->SetRecState(rcNone);
    struct Split {
        int t, h, m, s;
    } splits[] = {{0, 0, 0, 0}, {599, 0, 0, 59}, {600, 0, 1, 0}, {36000, 1, 0, 0}, {37234, 1, 2, 3}};
    for (const Split& c : splits) {
        // Starts from values no split can give, so an output left unwritten fails the check.
        int h = -1, m = -1, s = -1;
        TfrmCanvas::SplitRecTenths(c.t, h, m, s);
        EXPECT_EQ(h, c.h) << c.t;
        EXPECT_EQ(m, c.m) << c.t;
        EXPECT_EQ(s, c.s) << c.t;
    }
    // The buttons do nothing while a stroke is drawn.
    M().SlotDrawing[0] = true;
    board->btnRecClick();
    EXPECT_EQ(board->RecState(), rcNone);
    M().SlotDrawing[0] = false;
}
