#include "platform/mixer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using vx::MixerDirection;
using vx::MixerVolume;

TEST(Mixer, DefaultCardAnswersOrSaysWhyNot) {
    for (MixerDirection d : {MixerDirection::Playback, MixerDirection::Capture}) {
        QString error;
        auto mixer = MixerVolume::OpenDefault(d, &error);
        if (!mixer) {
            EXPECT_FALSE(error.isEmpty()); // no sound card here: a reason, no crash
            continue;
        }
        const double level = mixer->GetMasterVolumeLevelScalar();
        EXPECT_GE(level, 0.0);
        EXPECT_LE(level, 1.0);
        // Writing the level read back changes nothing audible and must be accepted.
        EXPECT_TRUE(mixer->SetMasterVolumeLevelScalar(level));
        EXPECT_NEAR(mixer->GetMasterVolumeLevelScalar(), level, 0.02);
        EXPECT_FALSE(mixer->Name().isEmpty());
    }
}

TEST(Mixer, NoSoundSystemGivesNullNotACrash) {
    // A configuration that defines no device at all stands for a machine without sound.
    QTemporaryDir dir;
    const QString conf = dir.path() + "/empty.conf";
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# nothing\n");
    f.close();
    const QByteArray old = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", conf.toLocal8Bit());
    for (MixerDirection d : {MixerDirection::Playback, MixerDirection::Capture}) {
        QString error;
        EXPECT_EQ(MixerVolume::OpenDefault(d, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    if (old.isEmpty())
        qunsetenv("ALSA_CONFIG_PATH");
    else
        qputenv("ALSA_CONFIG_PATH", old);
}
