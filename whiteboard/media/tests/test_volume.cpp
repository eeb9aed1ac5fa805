/*
 * Points ALSA at a configuration file with no devices and checks that reading the speaker or
 * microphone volume throws and leaves both control pointers null.
 */
#include "whiteboard/media/volume.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void Write(const QString& Path, const QByteArray& Text) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
}
} // namespace

TEST(Volume, NoSoundDeviceRaisesInsteadOfCrashing) {
    QTemporaryDir dir;
    const QString conf = dir.path() + "/empty.conf";
    Write(conf, "# no devices\n");
    const QByteArray old = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", conf.toLocal8Bit());
    ReleaseVolumeControls();
    EXPECT_THROW(GetSpeakerVolume(), EAudioEndpointError);
    EXPECT_THROW(GetMicrophoneVolume(), EAudioEndpointError);
    EXPECT_EQ(SpeakerVolumeControl, nullptr);
    EXPECT_EQ(MicVolumeControl, nullptr);
    // qgetenv gives an empty array for an unset variable too, so an empty old value ends up unset.
    if (old.isEmpty())
        qunsetenv("ALSA_CONFIG_PATH");
    else
        qputenv("ALSA_CONFIG_PATH", old);
}
