// Recordings from the synthetic camera and microphone, read back with libavformat and ffprobe.
#include "media_reader.h"

#include "whiteboard/documents/media_profile.h"
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/mic_test.h"
#include "whiteboard/media/sound_level.h"
#include "whiteboard/media/video_cap.h"

#include "platform/testing/event_pump.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString SourceAsset(const QString& Relative) {
    return QString::fromLocal8Bit(qgetenv("VX_SOURCE_DIR")) + "/assets/" + Relative;
}

// The synthetic devices are offered only while the variable says so.
class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("VANTORIX_CAPTURE_TEST", "1");
        // Queued signals need an event loop on this thread.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char arg0[] = "test_wb_media";
            static char* argv[] = {arg0, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
    void TearDown() override { qunsetenv("VANTORIX_CAPTURE_TEST"); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(CaptureTest, SyntheticDevicesComeFirstAndOnlyWhenAsked) {
    QStringList video{"already there"};
    EXPECT_GE(EnumCaptureDevices(TDeviceCategory::Video, video), 2);
    EXPECT_EQ(video[1], "Test Camera");
    QStringList audio;
    EXPECT_GE(EnumCaptureDevices(TDeviceCategory::Audio, audio), 1);
    EXPECT_EQ(audio[0], "Test Microphone");

    qunsetenv("VANTORIX_CAPTURE_TEST");
    QStringList plain;
    EnumCaptureDevices(TDeviceCategory::Video, plain);
    EnumCaptureDevices(TDeviceCategory::Audio, plain);
    EXPECT_FALSE(plain.contains("Test Camera"));
    EXPECT_FALSE(plain.contains("Test Microphone"));
}

TEST_F(CaptureTest, TestCameraOffersInputsAndRoutesTheChosenOne) {
    TVideoCap cap;
    cap.SetVideoDeviceIndex(0);
    ASSERT_TRUE(cap.IsCrossBar());
    EXPECT_EQ(cap.InputList(), (QStringList{"Video Composite", "S-Video", "Video USB"}));
    EXPECT_TRUE(cap.ChangeVideoInput(0, 2));
    cap.SetVideoDeviceIndex(0); // a new binding reads the routed input back from the device
    EXPECT_EQ(cap.RoutedIndex(), 2);
    EXPECT_FALSE(cap.ChangeVideoInput(0, 3));
    cap.SetRoutedIndex(1);
    int current = -1;
    CameraInputNames(ListCaptureDevices(TDeviceCategory::Video)[0], &current);
    EXPECT_EQ(current, 1);
    cap.SetRoutedIndex(0);
}

TEST_F(CaptureTest, SoundLessonIsWmaOfItsLengthAndTheClockKeepsTime) {
    TVideoCap cap;
    cap.SetAudioDeviceIndex(0);
    cap.RecType = rtAudioOnly;
    cap.FileName = Dir.filePath("$Audio.wma");
    cap.StartCapture();
    ASSERT_EQ(cap.State(), vcCapturing);
    QElapsedTimer running;
    running.start();
    int64_t last = 0, worst = 0;
    while (running.elapsed() < 3000) {
        const int64_t pos = cap.GetPosition();
        ASSERT_GE(pos, last) << "the media clock went back";
        last = pos;
        // Once the sound flows, the media time keeps within 50 ms of the running time.
        if (running.elapsed() > 300)
            worst = std::max<int64_t>(worst, std::abs(pos / 10000 - int64_t(running.elapsed())));
        QThread::msleep(10);
    }
    EXPECT_LT(worst, 50) << "largest distance from the running time, ms";
    ASSERT_TRUE(cap.StopCapture());
    EXPECT_EQ(cap.State(), vcStop);

    for (const TProbedMedia& m : {ProbeMedia(cap.FileName), ReadMedia(cap.FileName)}) {
        ASSERT_TRUE(m.Ok);
        EXPECT_EQ(m.Format, "asf");
        ASSERT_EQ(m.Streams.size(), 1u);
        EXPECT_EQ(m.Streams[0].Codec, "wmav2");
        EXPECT_NEAR(m.Seconds, 3.0, 0.3);
    }
    TVideoCap reader;
    reader.FileOpen(cap.FileName);
    EXPECT_EQ(reader.State(), vcOpen);
    EXPECT_NEAR(double(reader.Duration()) / 1e7, 3.0, 0.3);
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
    QObject host;
    cap.VideoWindowHandle = &host;
    int frames = 0;
    QSize frameSize;
    QObject::connect(&cap, &TVideoCap::FrameReady, &host, [&](const QImage& img) {
        ++frames;
        frameSize = img.size();
    });
    cap.StartCapture();
    vx::testing::RunEventsFor(1000);
    cap.PauseCapture();
    EXPECT_EQ(cap.State(), vcCapturePause);
    const int64_t paused = cap.GetPosition();
    vx::testing::RunEventsFor(1000);
    EXPECT_EQ(cap.GetPosition(), paused) << "the media clock stands still while paused";
    cap.ResumeCapture();
    EXPECT_EQ(cap.State(), vcCapturing);
    vx::testing::RunEventsFor(1000);
    ASSERT_TRUE(cap.StopCapture());
    EXPECT_GT(frames, 30) << "preview pictures reach the window thread while recording and paused";
    EXPECT_EQ(frameSize, QSize(640, 480));

    const TProbedMedia m = ProbeMedia(cap.FileName);
    ASSERT_TRUE(m.Ok);
    EXPECT_EQ(m.Format, "asf");
    const TProbedStream* v = m.Find("video");
    const TProbedStream* a = m.Find("audio");
    ASSERT_TRUE(v && a);
    EXPECT_EQ(v->Codec, "wmv2");
    EXPECT_EQ(v->Width, 320);
    EXPECT_EQ(v->Height, 240);
    EXPECT_EQ(a->Codec, "wmav2");
    EXPECT_NEAR(m.Seconds, 2.0, 0.3) << "the paused second is not in the file";
}

TEST_F(CaptureTest, FailedStartsLeaveTheStateAndNoFile) {
    TVideoCap cap;
    // No device bound.
    cap.RecType = rtAudioOnly;
    cap.FileName = Dir.filePath("$Audio.wma");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    EXPECT_EQ(cap.State(), vcNone);
    // An index beyond the last device binds nothing.
    cap.SetAudioDeviceIndex(1000);
    EXPECT_EQ(cap.AudioDeviceIndex(), 1000);
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    // A missing profile.
    cap.SetVideoDeviceIndex(0);
    cap.SetAudioDeviceIndex(0);
    cap.RecType = rtBoss;
    cap.Profile = Dir.filePath("missing.prx");
    cap.FileName = Dir.filePath("$Video.wmv");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    EXPECT_EQ(cap.State(), vcNone);
    EXPECT_FALSE(QFileInfo::exists(cap.FileName));
    // A file that cannot be created.
    cap.RecType = rtAudioOnly;
    cap.FileName = Dir.filePath("no/such/folder/$Audio.wma");
    EXPECT_THROW(cap.StartCapture(), std::runtime_error);
    // Stop, pause and resume outside their states change nothing.
    EXPECT_TRUE(cap.StopCapture());
    cap.PauseCapture();
    cap.ResumeCapture();
    EXPECT_EQ(cap.State(), vcNone);
    EXPECT_EQ(cap.GetPosition(), 0);
    EXPECT_EQ(cap.GetCurrTimeStr(false), QString());
    EXPECT_THROW(cap.StartPreview_DV(nullptr, true), ECaptureUnavailable);
    EXPECT_THROW(cap.EnableFlipDlg(), ECaptureUnavailable);
}

TEST_F(CaptureTest, MicrophoneTestWritesWavAndReportsLevels) {
    TMicTest test;
    int loud = 0;
    QObject::connect(&test, &TMicTest::SoundBlock, &test, [&](const QByteArray& b) {
        if (LevelMeterPosition(MeasureSoundLevels(b, 2).AvgL) > 50) ++loud;
    });
    const QString wav = Dir.filePath("mictest.wav");
    ASSERT_TRUE(test.Start(0, wav, 600));
    vx::testing::RunEventsFor(500);
    test.Stop();
    EXPECT_GT(loud, 10) << "the sine's blocks show on the meter";
    const TProbedMedia m = ReadMedia(wav);
    ASSERT_TRUE(m.Ok);
    EXPECT_EQ(m.Format, "wav");
    ASSERT_EQ(m.Streams.size(), 1u);
    EXPECT_EQ(m.Streams[0].Codec, "pcm_s16le");
    EXPECT_FALSE(test.Start(99, wav, 600));
}

TEST(MediaProfile, ShippedProfilesGiveSizeRateAndSound) {
    struct Case {
        const char* file;
        int w, h, fps;
        bool audio;
    } cases[] = {{"Video Profiles/Profile 320x240 300K.prx", 320, 240, 15, true},
                 {"Video Profiles/Profile 640x480 800K.prx", 640, 480, 30, true},
                 {"Video Profiles/Profile 176x144 100K.prx", 176, 144, 15, true},
                 {"Audio Profiles/Profile 32K Stereo.prx", 0, 0, 0, true}};
    for (const Case& c : cases) {
        const TMediaProfile p = ReadMediaProfile(SourceAsset(c.file));
        EXPECT_EQ(p.HasVideo, c.w > 0) << c.file;
        EXPECT_EQ(p.Width, c.w) << c.file;
        EXPECT_EQ(p.Height, c.h) << c.file;
        if (c.fps) {
            EXPECT_EQ(int(std::lround(1e7 / double(p.AvgTimePerFrame))), c.fps) << c.file;
        }
        EXPECT_EQ(p.HasAudio, c.audio);
        EXPECT_GE(p.AudioBitRate, 24000) << "the WMA v2 encoder needs 24 kbit/s at least";
        EXPECT_GT(p.SampleRate, 0);
    }
}
