/*
 * Exercises the media helpers with real files: encoder and player detection, recorded durations,
 * the picture size in a profile, and the match between camera and profile. Several helpers take
 * their input from process-wide state, so the tests set VANTORIX_HOME, WorkFolder or ConfigInfo
 * before calling them. Checks that need ffmpeg are skipped where it is not installed; the others
 * run everywhere.
 */
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/model/settings_record.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

bool HaveFfmpeg() {
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// Succeeds only if the process started, ended within 60 seconds, did not crash and returned 0. The
// exit code means nothing after a crash, hence the separate status check. The -y option keeps
// ffmpeg from asking before it overwrites a file.
bool Ffmpeg(const QStringList& args) {
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Built so that a wrong reading shows: the audio stream comes first, so the video stream must be
// found by its majortype, and the bitmap header says 320x240 while the source rectangle says
// 640x480.
const char* const VideoProfile =
    R"(<profile version="589824" storageformat="1" name="Video 640" description="">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="32000"/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00aa00389b71}" streamnumber="2" streamname="Video Stream">
    <videomediaprops maxkeyframespacing="80000000" quality="75"/>
    <wmmediatype subtype="{33564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0">
      <videoinfoheader dwbitrate="300000" dwbiterrorrate="0" avgtimeperframe="666666">
        <rcsource left="0" top="0" right="640" bottom="480"/>
        <rctarget left="0" top="0" right="640" bottom="480"/>
        <bitmapinfoheader biwidth="320" biheight="240" biplanes="1" bibitcount="24"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>
)";

// A well-formed profile without a video stream, which is a valid input and not an error.
const char* const AudioProfile = R"(<profile version="589824" name="Audio">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}"/>
  </streamconfig>
</profile>
)";

} // namespace

TEST(MediaHelpers, EncoderPresenceMatchesWhatFfmpegOffers) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-encoders"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString list = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The blanks around each name demand a whole word, so a longer encoder name containing it does
    // not count. Video and audio encoder must both be present.
    const bool both =
        list.contains(QRegularExpression("\\swmv2\\s")) && list.contains(QRegularExpression("\\swmav2\\s"));
    EXPECT_EQ(IsMediaEncoderInstalled(), both);
}

TEST(MediaHelpers, PlayerBesideTheProgram) {
    QTemporaryDir home;
    qputenv("VANTORIX_HOME", home.path().toLocal8Bit());
    EXPECT_FALSE(IsPlayerInstalled());
    const QString player = home.path() + "/ScriboraPlayer";
    Write(player, "#!/bin/sh\n");
    // A newly created file has no execute permission, so its presence alone must not be enough.
    EXPECT_FALSE(IsPlayerInstalled()); // not a program
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(IsPlayerInstalled());
    qunsetenv("VANTORIX_HOME");
}

// One second is 10,000,000 units, so the two-second tone should give about 2.0e7. Kind 1 reads
// $Audio.wma and kind 2 reads $Video.wmv; other kinds give 0.
TEST(MediaHelpers, RecordedDurationIn100NsUnits) {
    QTemporaryDir work;
    // The trailing slash is needed because file names are appended directly to WorkFolder.
    WorkFolder = work.path() + "/";
    EXPECT_EQ(GetRecordedMediaDuration(nullptr, 1), 0.0); // nothing recorded
    Write(WorkFolder + "$Video.wmv", "not a media file");
    EXPECT_EQ(GetRecordedMediaDuration(nullptr, 2), 0.0);
    // The checks above expect 0 with or without ffmpeg, so they come before the skip.
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";

    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "wmav2", "-f", "asf",
                        WorkFolder + "$Audio.wma"}));
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=3", "-c:v", "wmv2", "-f",
                        "asf", WorkFolder + "$Video.wmv"}));
    // The tolerance is 0.15 seconds, since encoded streams consist of whole frames and rarely
    // match the requested length exactly.
    EXPECT_NEAR(GetRecordedMediaDuration(nullptr, 1), 2.0e7, 0.15e7);
    EXPECT_NEAR(GetRecordedMediaDuration(nullptr, 2), 3.0e7, 0.15e7);
    EXPECT_EQ(GetRecordedMediaDuration(nullptr, 0), 0.0);
    EXPECT_EQ(GetRecordedMediaDuration(nullptr, 3), 0.0);
    WorkFolder.clear();
}

TEST(MediaHelpers, ProfileVideoSize) {
    QTemporaryDir dir;
    const QString utf16 = dir.path() + "/video16.prx", utf8 = dir.path() + "/video8.prx";
    // Profile files are usually UTF-16 with a byte-order mark.
    Write(utf16, QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(QString(VideoProfile)));
    Write(utf8, VideoProfile);
    for (const QString& file : {utf16, utf8}) {
        // Starting from -1 shows that both values were really written for each encoding.
        int w = -1, h = -1;
        ReadProfileVideoSize(file, w, h);
        EXPECT_EQ(w, 640) << file.toStdString(); // the source rectangle, not the bitmap header
        EXPECT_EQ(h, 480);
    }
    const QString audio = dir.path() + "/audio.prx";
    Write(audio, AudioProfile);
    int w = 7, h = 9;
    ReadProfileVideoSize(audio, w, h);
    EXPECT_EQ(w, 7); // no video stream: unchanged
    EXPECT_EQ(h, 9);

    const QString broken = dir.path() + "/broken.prx", other = dir.path() + "/other.prx";
    // Three different failures: XML that breaks off inside a video stream, well-formed XML with a
    // foreign root element, and a file that does not exist.
    Write(broken, "<profile><streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\">");
    Write(other, "<html/>");
    for (const QString& bad : {broken, other, dir.path() + "/missing.prx"}) {
        EXPECT_THROW(ReadProfileVideoSize(bad, w, h), std::runtime_error) << bad.toStdString();
        // The width still holds the 7 set before the audio profile, so a failed read must not
        // touch it.
        EXPECT_EQ(w, 7);
    }
}

// Recording is allowed only when camera and profile are both DV or both not. Message 166 reports a
// DV camera with another profile, 167 the reverse.
TEST(MediaHelpers, DVCameraAndProfileMustAgree) {
    struct Case {
        bool dvCamera;
        const char* profile;
        bool ok;
        int message; // 0: none
    } cases[] = {
        {true, "DV Video 720x480.prx", true, 0},     {true, "Profile 320x240 300K.prx", false, 166},
        {true, "dv lowercase.prx", false, 166}, // the check is case-sensitive
        {false, "DV Video 720x480.prx", false, 167}, {false, "Profile 320x240 300K.prx", true, 0},
    };
    // ConfigInfo is global and changed in each pass, so a copy is put back at the end.
    const TInfo saved = ConfigInfo;
    for (const Case& c : cases) {
        ConfigInfo.VideoDevice = 2;
        ConfigInfo.VideoProfile = c.profile;
        // Keys are collected in a list, so a message shown twice fails as surely as one not shown.
        std::vector<int> shown;
        QString text;
        int askedDevice = -1;
        const bool ok = CheckDVProfile(
            [&](int device) {
                // Recorded to prove that the question is about the configured device, 2, and that
                // it is asked in every case.
                askedDevice = device;
                return c.dvCamera;
            },
            [&](int key, const QString& english) {
                shown.push_back(key);
                text = english;
            });
        EXPECT_EQ(ok, c.ok) << c.profile;
        EXPECT_EQ(askedDevice, 2);
        EXPECT_EQ(shown, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.profile;
        if (c.message == 166) {
            EXPECT_EQ(text,
                      "The selected profile is not for DV camera. Video recording cannot be available.");
        }
        if (c.message == 167) {
            EXPECT_EQ(text,
                      "The selected profile is only for DV camera. Video recording cannot be available.");
        }
    }
    ConfigInfo = saved;
}
