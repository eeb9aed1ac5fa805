// Recordings from the synthetic camera and microphone, read back with libavformat and ffprobe.
#include "media_reader.h"

#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/documents/media_profile.h"
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/capture_session.h"
#include "whiteboard/media/dv_test_stream.h"
#include "whiteboard/media/mic_test.h"
#include "whiteboard/media/sound_level.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/settings_record.h"

#include "platform/testing/event_pump.h"
#include "platform/testing/wall_span.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

#include <linux/videodev2.h>

namespace {

// The source tree's root comes from the environment variable VX_SOURCE_DIR, which must be set for
// the profile files to be found.
QString SourceAsset(const QString& Relative) {
    return QString::fromLocal8Bit(qgetenv("VX_SOURCE_DIR")) + "/assets/" + Relative;
}

// The synthetic devices are offered only while the variable says so.
class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set again for each test, because TearDown removes it and one test removes it halfway.
        qputenv("VANTORIX_CAPTURE_TEST", "1");
        // Queued signals need an event loop on this thread.
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
            // these are static like the application itself. It is made once, and later tests find
            // it through instance().
            static int argc = 1;
            static char arg0[] = "test_wb_media";
            static char* argv[] = {arg0, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
    void TearDown() override { qunsetenv("VANTORIX_CAPTURE_TEST"); }
    // A new folder for each test, deleted with the fixture, so files of the same name in different
    // tests never meet.
    QTemporaryDir Dir;
};

// The index of a device by name among the video devices (-1 when it is not listed).
int VideoIndexOf(const char* Name) {
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].Name == QLatin1String(Name)) return int(i);
    return -1;
}

// Counts the level messages a window receives and keeps the loudest block's mean.
class TLevelWindow : public QObject {
  public:
    int Messages = 0;
    int LoudestAvg = 0;
    // Level events are taken here and reported as handled; other events keep QObject's own
    // treatment. The samples are measured as stereo and the left mean alone is kept.
    bool event(QEvent* e) override {
        if (e->type() != TAudioLevelEvent::Kind) return QObject::event(e);
        ++Messages;
        LoudestAvg =
            std::max(LoudestAvg, MeasureSoundLevels(static_cast<TAudioLevelEvent*>(e)->Samples, 2).AvgL);
        return true;
    }
};

// A length of a lesson within 0.3 s of the time its recording was seen to run.
void ExpectLessonLength(double Seconds, double AtLeast, double AtMost) {
    // The two bounds enclose the true running time, and the tolerance widens them on both sides: a
    // recording seen to run between 2.9 and 3.1 s may be 2.6 to 3.4 s long.
    EXPECT_GE(Seconds, AtLeast - 0.3);
    EXPECT_LE(Seconds, AtMost + 0.3);
}

// A camera lesson as ffprobe reads it: WMV2 of that picture size and WMA v2 in ASF, of a length the
// recording was seen to run.
void ExpectCameraLessonFile(const QString& File, QSize Picture, double AtLeast, double AtMost) {
    const TProbedMedia m = ProbeMedia(File);
    // A failed ASSERT leaves this helper but not the test that called it, so the lines after the
    // call still run.
    ASSERT_TRUE(m.Ok);
    EXPECT_EQ(m.Format, "asf");
    const TProbedStream* v = m.Find("video");
    const TProbedStream* a = m.Find("audio");
    ASSERT_TRUE(v && a);
    EXPECT_EQ(v->Codec, "wmv2");
    EXPECT_EQ(QSize(v->Width, v->Height), Picture);
    EXPECT_EQ(a->Codec, "wmav2");
    ExpectLessonLength(m.Seconds, AtLeast, AtMost);
}

// Mean luminance of a picture's rectangle.
double MeanGrey(const QImage& Image, const QRect& Area) {
    double sum = 0;
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the <=. QRect(0,
    // 440, 20, 20) covers rows 440 to 459. The rectangle must lie within the picture, and an empty
    // one gives 0.
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            sum += qGray(Image.pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0;
}

} // namespace

TEST_F(CaptureTest, SyntheticDevicesComeFirstAndOnlyWhenAsked) {
    // The list starts with one entry to show that devices are appended behind what is there, so
    // the first test device is expected at index 1.
    QStringList video{"already there"};
    EXPECT_GE(EnumCaptureDevices(TDeviceCategory::Video, video), 3);
    EXPECT_EQ(video[1], "Test Camera");
    EXPECT_EQ(video[2], "Test DV Camera") << "the DV camera follows the other test devices";
    QStringList audio;
    EXPECT_GE(EnumCaptureDevices(TDeviceCategory::Audio, audio), 1);
    EXPECT_EQ(audio[0], "Test Microphone");

    // The variable is read when devices are listed, so removing it takes effect within the running
    // test. TearDown removing it once more does no harm.
    qunsetenv("VANTORIX_CAPTURE_TEST");
    // Both categories go into one list, which must then hold none of the test names.
    QStringList plain;
    EnumCaptureDevices(TDeviceCategory::Video, plain);
    EnumCaptureDevices(TDeviceCategory::Audio, plain);
    EXPECT_FALSE(plain.contains("Test Camera"));
    EXPECT_FALSE(plain.contains("Test DV Camera"));
    EXPECT_FALSE(plain.contains("Test Microphone"));
}

TEST_F(CaptureTest, TestCameraOffersInputsAndRoutesTheChosenOne) {
    TVideoCap cap;
    // Index 0 is the test camera, since the synthetic devices head the list.
    cap.SetVideoDeviceIndex(0);
    ASSERT_TRUE(cap.IsCrossBar());
    EXPECT_EQ(cap.InputList(), (QStringList{"Video Composite", "S-Video", "Video USB"}));
    EXPECT_TRUE(cap.ChangeVideoInput(0, 2));
    cap.SetVideoDeviceIndex(0); // a new binding reads the routed input back from the device
    EXPECT_EQ(cap.RoutedIndex(), 2);
    // The camera has three inputs, 0 to 2, so 3 is the first index that must be refused.
    EXPECT_FALSE(cap.ChangeVideoInput(0, 3));
    cap.SetRoutedIndex(1);
    // Starting from -1 shows that the call really fills in the current input. It reads the device
    // without going through cap, so the routing must be held outside that object.
    int current = -1;
    CameraInputNames(ListCaptureDevices(TDeviceCategory::Video)[0], &current);
    EXPECT_EQ(current, 1);
    // The routing outlives cap, so the first input is put back for the tests that follow.
    cap.SetRoutedIndex(0);
}

TEST_F(CaptureTest, SoundLessonIsWmaOfItsLengthAndTheClockKeepsTime) {
    TVideoCap cap;
    cap.SetAudioDeviceIndex(0);
    cap.RecType = rtAudioOnly;
    cap.FileName = Dir.filePath("$Audio.wma");
    // The span gives a lower and an upper bound for the running time, because the exact moment the
    // recording begins lies hidden inside StartCapture.
    vx::testing::TWallSpan span;
    span.BeforeStart();
    cap.StartCapture();
    span.AfterStart();
    ASSERT_EQ(cap.State(), vcCapturing);
    int64_t last = 0, worst = 0;
    // The lower bound ends the loop, so the recording has run for at least three seconds.
    while (span.AtLeast() < 3.0) {
        // The clock started inside StartCapture: read between these two moments it stands between
        // the running times they give.
        const auto early = int64_t(span.AtLeast() * 1000);
        const int64_t pos = cap.GetPosition();
        const auto late = int64_t(span.AtMost() * 1000);
        ASSERT_GE(pos, last) << "the media clock went back";
        // Positions are in 100-ns units, so dividing by 10000 gives milliseconds. With early 1000,
        // a position of 10,300,000 (1030 ms) and late 1002, the differences are -30 and 28, and
        // worst becomes 28. A position between the bounds adds nothing. The first 300 ms are left
        // out while the sound starts.
        last = pos;
        // Once the sound flows, the media time keeps within 50 ms of the running time.
        if (early > 300) worst = std::max({worst, early - pos / 10000, pos / 10000 - late});
        QThread::msleep(10);
    }
    EXPECT_LT(worst, 50) << "largest distance from the running time, ms";
    // The recording ends somewhere inside StopCapture, so the lower bound is taken before the call
    // and the upper one after it.
    const double atLeast = span.AtLeast();
    ASSERT_TRUE(cap.StopCapture());
    const double atMost = span.AtMost();
    EXPECT_EQ(cap.State(), vcStop);

    // Both readers must agree, so a fault in one way of reading cannot hide a wrong file.
    for (const TProbedMedia& m : {ProbeMedia(cap.FileName), ReadMedia(cap.FileName)}) {
        ASSERT_TRUE(m.Ok);
        EXPECT_EQ(m.Format, "asf");
        ASSERT_EQ(m.Streams.size(), 1u);
        EXPECT_EQ(m.Streams[0].Codec, "wmav2");
        ExpectLessonLength(m.Seconds, atLeast, atMost);
    }
    // A second object opens the file, so its length is read from the file and not remembered from
    // the recording. Duration counts 100-ns units, hence the division by 1e7.
    TVideoCap reader;
    reader.FileOpen(cap.FileName);
    EXPECT_EQ(reader.State(), vcOpen);
    ExpectLessonLength(double(reader.Duration()) / 1e7, atLeast, atMost);
}

TEST_F(CaptureTest, CameraLessonIsWmv2AtTheProfileSizeAndPauseKeepsOneFile) {
    TVideoCap cap;
    cap.SetVideoDeviceIndex(0);
    cap.SetAudioDeviceIndex(0);
    EXPECT_EQ(cap.VideoDeviceName(), "Test Camera");
    EXPECT_FALSE(cap.IsDV());
    cap.RecType = rtBoss;
    cap.Profile = SourceAsset("Video Profiles/Profile 320x240 300K.prx");
    cap.FileName = Dir.filePath("$Video.wmv");
    // The host serves as the window and as the context of the connection, so the lambda runs on
    // this thread and needs no lock for its counters.
    QObject host;
    cap.VideoWindowHandle = &host;
    int frames = 0;
    QSize frameSize;
    QObject::connect(&cap, &TVideoCap::FrameReady, &host, [&](const QImage& img) {
        ++frames;
        frameSize = img.size();
    });
    // One span for each recorded stretch: the sum of the two leaves the pause out, so the file
    // should last about 2 s and not 3.
    vx::testing::TWallSpan before, after;
    before.BeforeStart();
    cap.StartCapture();
    before.AfterStart();
    // Waiting must run the event loop, since pictures from another thread arrive as queued calls;
    // a plain sleep would leave frames at 0.
    vx::testing::RunEventsFor(1000);
    // The pause takes hold somewhere inside PauseCapture, so the two bounds are read on either
    // side of it.
    const double beforeAtLeast = before.AtLeast();
    cap.PauseCapture();
    const double beforeAtMost = before.AtMost();
    EXPECT_EQ(cap.State(), vcCapturePause);
    const int64_t paused = cap.GetPosition();
    vx::testing::RunEventsFor(1000);
    EXPECT_EQ(cap.GetPosition(), paused) << "the media clock stands still while paused";
    after.BeforeStart();
    cap.ResumeCapture();
    after.AfterStart();
    EXPECT_EQ(cap.State(), vcCapturing);
    vx::testing::RunEventsFor(1000);
    const double afterAtLeast = after.AtLeast();
    ASSERT_TRUE(cap.StopCapture());
    const double afterAtMost = after.AtMost();
    EXPECT_GT(frames, 30) << "preview pictures reach the window thread while recording and paused";
    // The preview keeps the camera's 640 x 480, while the file below has the profile's 320 x 240.
    EXPECT_EQ(frameSize, QSize(640, 480));

    // The paused second is not in the file.
    ExpectCameraLessonFile(cap.FileName, QSize(320, 240), beforeAtLeast + afterAtLeast,
                           beforeAtMost + afterAtMost);
}

TEST_F(CaptureTest, FailedStartsLeaveTheStateAndNoFile) {
    // One object goes through all the failures in turn, so each failed start must also leave it
    // fit for the next attempt.
    TVideoCap cap;
    // No device bound.
    cap.RecType = rtAudioOnly;
    cap.FileName = Dir.filePath("$Audio.wma");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    EXPECT_EQ(cap.State(), vcNone);
    // An index beyond the last device binds nothing.
    cap.SetAudioDeviceIndex(1000);
    // The index is kept as given even though no device answers to it; the start is what fails.
    EXPECT_EQ(cap.AudioDeviceIndex(), 1000);
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    // A missing profile.
    cap.SetVideoDeviceIndex(0);
    // Both devices are valid now, so the missing profile is what is left to make the start fail.
    cap.SetAudioDeviceIndex(0);
    cap.RecType = rtBoss;
    cap.Profile = Dir.filePath("missing.prx");
    cap.FileName = Dir.filePath("$Video.wmv");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    EXPECT_EQ(cap.State(), vcNone);
    EXPECT_FALSE(QFileInfo::exists(cap.FileName));
    // A file that cannot be created.
    cap.RecType = rtAudioOnly;
    // The folders on the way do not exist, so the file cannot be created although the device is
    // fine.
    cap.FileName = Dir.filePath("no/such/folder/$Audio.wma");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    // Stop, pause and resume outside their states change nothing.
    EXPECT_TRUE(cap.StopCapture());
    // Neither call may throw or change the state when no recording is running.
    cap.PauseCapture();
    cap.ResumeCapture();
    EXPECT_EQ(cap.State(), vcNone);
    EXPECT_EQ(cap.GetPosition(), 0);
    EXPECT_EQ(cap.GetCurrTimeStr(false), QString());
    // Without a window layer the device dialogs cannot be shown.
    EXPECT_THROW(cap.EnableFlipDlg(), ECaptureUnavailable);
    EXPECT_THROW(cap.EnableVidCapFilterDlg(), ECaptureUnavailable);
}

TEST_F(CaptureTest, MicrophoneTestWritesWavAndReportsLevels) {
    TMicTest test;
    int loud = 0;
    // The test object is also the context, so blocks sent from another thread wait for the event
    // loop in RunEventsFor and loud is counted on this thread.
    QObject::connect(&test, &TMicTest::SoundBlock, &test, [&](const QByteArray& b) {
        // Position 50 stands for -30 dB, a mean magnitude of about 1036, so silence or faint noise
        // does not count.
        if (LevelMeterPosition(MeasureSoundLevels(b, 2).AvgL) > 50) ++loud;
    });
    const QString wav = Dir.filePath("mictest.wav");
    ASSERT_TRUE(test.Start(0, wav, 600));
    vx::testing::RunEventsFor(500);
    // The session is destroyed before the file is read back.
    test.Stop();
    EXPECT_GT(loud, 10) << "the sine's blocks show on the meter";
    const TProbedMedia m = ReadMedia(wav);
    ASSERT_TRUE(m.Ok);
    EXPECT_EQ(m.Format, "wav");
    ASSERT_EQ(m.Streams.size(), 1u);
    EXPECT_EQ(m.Streams[0].Codec, "pcm_s16le");
    // An index past the end of the device list is refused before any session is made.
    EXPECT_FALSE(test.Start(99, wav, 600));
}

TEST_F(CaptureTest, DVCameraIsDVWithTheFiveSizesAndTheProfileCheckFollowsIt) {
    // The devices are looked up by name, so the test does not depend on their places in the list.
    const int dv = VideoIndexOf(TestDVCameraName), plain = VideoIndexOf(TestCameraName);
    ASSERT_GE(dv, 0);
    TVideoCap cap;
    cap.SetVideoDeviceIndex(dv);
    EXPECT_TRUE(cap.IsDV());
    EXPECT_FALSE(cap.IsCrossBar());
    EXPECT_EQ(cap.VideoDeviceName(), "Test DV Camera");
    EXPECT_EQ(cap.VideoSizes(), (QStringList{"default", "dc (88 * 60)", "quarter (180 * 120)",
                                             "half (320 * 240)", "full (720 * 480)"}));
    cap.SetVideoDeviceIndex(plain);
    EXPECT_FALSE(cap.IsDV());

    // The profile check asks the engine whether the chosen camera is a camcorder.
    struct Case {
        int device;
        const char* profile;
        bool ok;
        int message;
    } cases[] = {{dv, "Profile DV 360x240 500K.prx", true, 0},
                 {dv, "Profile 320x240 300K.prx", false, 166},
                 {plain, "Profile DV 360x240 500K.prx", false, 167},
                 {plain, "Profile 320x240 300K.prx", true, 0}};
    // ConfigInfo is shared by the whole program, so it is saved here and put back after the loop.
    // The checks inside are EXPECTs, which do not leave the test early, so the restoring line is
    // reached after a failed check too.
    const TInfo saved = ConfigInfo;
    for (const Case& c : cases) {
        ConfigInfo.VideoDevice = c.device;
        ConfigInfo.VideoProfile = QString::fromLatin1(c.profile);
        // The callback stores the key of the message it is asked to show; 0 remains when it is not
        // called, which the table uses for "no message".
        int shown = 0;
        EXPECT_EQ(CheckDVProfile(IsDVVideoDevice, [&](int Key, const QString&) { shown = Key; }), c.ok)
            << c.profile;
        EXPECT_EQ(shown, c.message) << c.profile;
    }
    ConfigInfo = saved;
}

// A DV lesson of about 3 s, with the camcorder's own sound and with the microphone, read back with
// ffprobe: WMV2 and WMA v2 in ASF, the picture at the DV decoding size that PreviewSize picks.
TEST_F(CaptureTest, DVLessonsWithCamcorderSoundAndWithTheMicrophone) {
    struct Case {
        TDVCapMode mode;
        // The number is an index into the size list of the camera: 2 is "quarter (180 * 120)", and
        // 0, "default", gives 360 x 240 here.
        int previewSize;
        int w, h;
    } cases[] = {{cmInterleaved, 0, 360, 240}, {cmOnlyVideo, 2, 180, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == cmInterleaved ? "camcorder sound" : "microphone");
        TVideoCap cap;
        cap.SetVideoDeviceIndex(VideoIndexOf(TestDVCameraName));
        // The camcorder's sound needs no microphone: none is bound then.
        if (c.mode == cmOnlyVideo) cap.SetAudioDeviceIndex(0);
        cap.DVCapMode = c.mode;
        cap.PreviewSize = c.previewSize;
        cap.RecType = rtBoss;
        cap.Profile = SourceAsset("Video Profiles/Profile DV 360x240 500K.prx");
        // The mode is part of the name, so the two lessons are written to separate files.
        cap.FileName = Dir.filePath(QStringLiteral("$Video%1.wmv").arg(int(c.mode)));
        QObject host;
        cap.VideoWindowHandle = &host;
        QSize preview;
        QObject::connect(&cap, &TVideoCap::FrameReady, &host,
                         [&](const QImage& img) { preview = img.size(); });
        vx::testing::TWallSpan span;
        span.BeforeStart();
        cap.StartCapture();
        span.AfterStart();
        ASSERT_EQ(cap.State(), vcCapturing);
        vx::testing::RunEventsFor(3000);
        const QString graph = Dir.filePath("graph.txt");
        // The graph is saved while the recording runs, so the text describes the live chain. The
        // size is checked in it and again in the finished file.
        ASSERT_EQ(cap.SaveGraph(graph), 0);
        QFile g(graph);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        const QString described = QString::fromUtf8(g.readAll());
        EXPECT_TRUE(described.contains(QStringLiteral("WMV2 %1 x %2").arg(c.w).arg(c.h)))
            << described.toStdString();
        EXPECT_EQ(described.contains("interleaved"), c.mode == cmInterleaved) << described.toStdString();
        const double atLeast = span.AtLeast();
        ASSERT_TRUE(cap.StopCapture());
        const double atMost = span.AtMost();
        EXPECT_EQ(preview, QSize(c.w, c.h)) << "the preview shows the DV decoding size";

        ExpectCameraLessonFile(cap.FileName, QSize(c.w, c.h), atLeast, atMost);
    }
}

TEST_F(CaptureTest, DVCamcorderSoundWithoutAMicrophoneIsRefusedOnlyForTheMicrophoneMode) {
    TVideoCap cap;
    cap.SetVideoDeviceIndex(VideoIndexOf(TestDVCameraName));
    // This mode takes its sound from the microphone, and none is bound, so the start must fail
    // although the camcorder has sound of its own.
    cap.DVCapMode = cmOnlyVideo;
    cap.RecType = rtBoss;
    cap.Profile = SourceAsset("Video Profiles/Profile DV 360x240 500K.prx");
    cap.FileName = Dir.filePath("$Video.wmv");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    EXPECT_EQ(cap.State(), vcNone);
    EXPECT_FALSE(QFileInfo::exists(cap.FileName));
}

TEST_F(CaptureTest, ACamcorderThatIsNotOnTheBusFailsToStartAndLeavesNoFile) {
    TCaptureRequest r;
    // The sound is asked from the video source, so no separate sound source is filled in.
    r.HasVideo = r.HasAudio = r.AudioFromVideo = true;
    // The last member is the synthetic flag: false sends the request to the real device path.
    r.Video = {"iec61883", "0x0800460000000001", false};
    r.FileName = Dir.filePath("$Video.wmv").toStdString();
    std::string error;
    // The session is asked for directly, without TVideoCap, so the failure shows as a null result
    // with a reason and not as an exception.
    EXPECT_EQ(TCaptureSession::Start(r, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("$Video.wmv")));
}

TEST_F(CaptureTest, DVPreviewSendsSoundLevelsToTheWindowAndGrabsPictures) {
    TVideoCap cap;
    cap.SetVideoDeviceIndex(VideoIndexOf(TestDVCameraName));
    cap.UseVideoGrab = true;
    TLevelWindow window;
    cap.StartPreview_DV(&window, true);
    EXPECT_EQ(cap.State(), vcNone) << "the DV preview with levels leaves the state";
    vx::testing::RunEventsFor(1000);
    // The picture is taken while the preview still runs.
    const QImage grabbed = GrabFrameBmp();
    cap.StopPreview();
    // One second brings about 30 DV frames, so more than 10 messages leaves room for a slow start.
    // For the level below, a quarter of full scale is a peak of 8192, and a sine's mean is 2 / pi
    // of its peak, about 5215.
    EXPECT_GT(window.Messages, 10) << "about one block per DV frame";
    // The tone is a quarter of full scale: its mean magnitude is about 5200.
    EXPECT_NEAR(window.LoudestAvg, 5200, 600);
    EXPECT_EQ(grabbed.size(), QSize(720, 480)) << "the grabber keeps the camcorder's own size";

    // Without sound measuring no message comes.
    TLevelWindow quiet;
    // The same object starts again after its stop, and a new window shows that no message comes
    // when measuring is off.
    cap.StartPreview_DV(&quiet, false);
    vx::testing::RunEventsFor(500);
    cap.StopPreview();
    EXPECT_EQ(quiet.Messages, 0);

    // The plain preview with the camcorder's sound heard: where no sound output exists the
    // pictures still come.
    cap.RenderAudio = true;
    cap.DVCapMode = cmInterleaved;
    QObject host;
    cap.VideoWindowHandle = &host;
    int pictures = 0;
    // The signal's picture is ignored; the count alone matters here.
    QObject::connect(&cap, &TVideoCap::FrameReady, &host, [&] { ++pictures; });
    cap.StartPreview();
    EXPECT_EQ(cap.State(), vcPreviewing);
    vx::testing::RunEventsFor(500);
    cap.StopPreview();
    EXPECT_GT(pictures, 5);
}

TEST_F(CaptureTest, SyntheticCameraSettingsAreStoredAndChangeThePicture) {
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    // These references point into the list above, which must stay alive and unchanged while they
    // are used.
    const TCaptureDevice& dv = devices[size_t(VideoIndexOf(TestDVCameraName))];
    const TCaptureDevice& plain = devices[size_t(VideoIndexOf(TestCameraName))];
    for (const TCaptureDevice* d : {&dv, &plain}) {
        const std::vector<TCameraControl> controls = CameraControls(*d);
        ASSERT_EQ(controls.size(), 2u);
        EXPECT_EQ(controls[0].Name, "Brightness");
        EXPECT_EQ(controls[1].Name, "Contrast");
        // A value beyond the range is accepted and cut to it, so the call returns true and 100 is
        // read back, not 250.
        EXPECT_TRUE(SetCameraControl(*d, V4L2_CID_CONTRAST, 250));
        EXPECT_EQ(CameraControls(*d)[1].Value, 100) << "clamped to the range";
        // Hue is not among the two controls listed, so setting it must fail.
        EXPECT_FALSE(SetCameraControl(*d, V4L2_CID_HUE, 5));
        // Back to 0, so that the check of the unchanged address after the loop finds default
        // settings.
        EXPECT_TRUE(SetCameraControl(*d, V4L2_CID_CONTRAST, 0));
    }
    EXPECT_TRUE(CaptureSourceUrl(plain).endsWith(plain.Url)) << "unchanged settings: the plain picture";
    // The setting runs in hundredths here: 30 becomes 0.30 in the filter's text.
    SetCameraControl(plain, V4L2_CID_BRIGHTNESS, 30);
    EXPECT_TRUE(CaptureSourceUrl(plain).contains("eq=brightness=0.30"));
    SetCameraControl(plain, V4L2_CID_BRIGHTNESS, 0);

    // The DV camera's dark band area brightens at once while it runs.
    TVideoCap cap;
    cap.SetVideoDeviceIndex(VideoIndexOf(TestDVCameraName));
    cap.UseVideoGrab = true;
    cap.StartPreview_DV(nullptr, false);
    vx::testing::RunEventsFor(400);
    // A small corner near the bottom of the picture, measured before and after the change while
    // the same preview runs.
    const double before = MeanGrey(GrabFrameBmp(), QRect(0, 440, 20, 20));
    SetCameraControl(dv, V4L2_CID_BRIGHTNESS, 60);
    vx::testing::RunEventsFor(400);
    const double after = MeanGrey(GrabFrameBmp(), QRect(0, 440, 20, 20));
    cap.StopPreview();
    // The setting belongs to the device and not to cap, so it is put back for the tests that
    // follow.
    SetCameraControl(dv, V4L2_CID_BRIGHTNESS, 0);
    EXPECT_GT(after, before + 40);
}

// GetFrame of a generated 5 s video at 2.5 s gives the picture drawn then: its moving band stands
// where it stood at that time.
TEST_F(CaptureTest, GetFrameTakesThePictureAtTheAskedTime) {
    const QString file = Dir.filePath("five.dv");
    {
        // With false the stream ignores the camera's brightness and contrast, so settings made by
        // other tests cannot shift the grey levels checked below.
        TDVTestStream stream(false);
        ASSERT_TRUE(stream.Ok()) << stream.Error();
        std::string bytes;
        // NextFrame appends, so bytes grows into the whole file: 150 frames at 29.97 a second last
        // about 5.005 s.
        while (stream.Frames() < 150)
            ASSERT_TRUE(stream.NextFrame(bytes));
        // The file object ends with this block, which writes out and closes the file before
        // FileOpen reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    TVideoCap cap;
    cap.FileOpen(file);
    ASSERT_EQ(cap.State(), vcOpen);
    int w = 0, h = 0;
    // The later time is asked first, so the second request has to go back in the file.
    for (double at : {2.5, 1.0}) {
        SCOPED_TRACE(at);
        const QImage frame = cap.GetFrame(at, w, h);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(QSize(w, h), QSize(720, 480));
        // The first picture at or after the time: frame ceil(t * 29.97).
        const double shown = std::ceil(at * 30000.0 / 1001.0) * 1001.0 / 30000.0;
        // For 2.5 s, 2.5 * 29.97 is 74.9, so frame 75 is shown, drawn at 2.5025 s; for 1.0 s it is
        // frame 30, at 1.001 s. The band is looked for at the frame's own time, not at the time
        // asked.
        const int band = DVTestBandX(shown);
        // Eight pixels are left off at each side of the band, since lossy coding blurs its edges.
        EXPECT_GT(MeanGrey(frame, QRect(band + 8, 400, DVTestBandWidth - 16, 40)), 180) << "the band";
        // The dark sample stays inside the picture and clear of the 48-pixel band: a band at 400
        // is compared at 250, one at 100 also at 250.
        const int away = band > 300 ? band - 150 : band + 150;
        EXPECT_LT(MeanGrey(frame, QRect(away, 400, 32, 40)), 70) << "beside the band";
    }
    // Drawn over a target of another size it fills it.
    QImage target(100, 50, QImage::Format_RGB32);
    // The target starts black, so brightness found in it must come from the drawing.
    target.fill(Qt::black);
    cap.DrawFrameBmp(&target);
    EXPECT_GT(MeanGrey(target, QRect(0, 0, 100, 30)), 80) << "the colour bars cover the top";
    cap.FileClose();
    // After closing there is no picture to give, and the width from the earlier call must be reset
    // to 0.
    EXPECT_TRUE(cap.GetFrame(1.0, w, h).isNull());
    EXPECT_EQ(w, 0);
}

// Needs no capture device, so it runs without the fixture.
TEST(MediaProfile, ShippedProfilesGiveSizeRateAndSound) {
    struct Case {
        const char* file;
        int w, h, fps;
        bool audio;
    } cases[] = {{"Video Profiles/Profile 320x240 300K.prx", 320, 240, 15, true},
                 {"Video Profiles/Profile 640x480 800K.prx", 640, 480, 30, true},
                 {"Video Profiles/Profile 176x144 100K.prx", 176, 144, 15, true},
                 {"Video Profiles/Profile DV 360x240 500K.prx", 360, 240, 30, true},
                 {"Audio Profiles/Profile 32K Stereo.prx", 0, 0, 0, true}};
    for (const Case& c : cases) {
        const TMediaProfile p = ReadMediaProfile(SourceAsset(c.file));
        // A width of 0 in the table marks a profile for sound alone, which must report no video.
        EXPECT_EQ(p.HasVideo, c.w > 0) << c.file;
        EXPECT_EQ(p.Width, c.w) << c.file;
        EXPECT_EQ(p.Height, c.h) << c.file;
        // A frame rate of 0 skips the check, so the sound profile's frame time is never used as a
        // divisor.
        if (c.fps) {
            // The frame time is in 100-ns units: 333,333 gives 30.00003, which rounds to 30, and
            // 666,667 gives 15.
            EXPECT_EQ(int(std::lround(1e7 / double(p.AvgTimePerFrame))), c.fps) << c.file;
        }
        EXPECT_EQ(p.HasAudio, c.audio);
        EXPECT_GE(p.AudioBitRate, 24000) << "the WMA v2 encoder needs 24 kbit/s at least";
        EXPECT_GT(p.SampleRate, 0);
    }
}
