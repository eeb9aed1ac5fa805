/*
 * Runs one sound-only capture session at a time: Start turns a device index into a 44.1 kHz stereo
 * WAV request, and the session's sound sink passes each block on as a signal. Destroying the
 * session is what ends a test, so Stop, the destructor and a new Start all go through that.
 */
#include "mic_test.h"

#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/capture_session.h"

#include <QFile>

TMicTest::TMicTest(QObject* Parent) : QObject(Parent) {}

TMicTest::~TMicTest() {
    Stop();
}

bool TMicTest::Start(int AudioDevice, const QString& WavFile, int MaxSeconds, QString* Error) {
    Stop();
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Audio);
    if (AudioDevice < 0 || AudioDevice >= int(devices.size())) {
        if (Error) *Error = QStringLiteral("No such sound input");
        return false;
    }
    const TCaptureDevice& d = devices[size_t(AudioDevice)];
    TCaptureRequest r;
    r.HasAudio = true;
    r.Audio = TCaptureSource{d.Format.toStdString(), d.Url.toStdString(), d.Synthetic};
    r.FileName = QFile::encodeName(WavFile).toStdString();
    r.Container = TCaptureContainer::Wav;
    r.SampleRate = 44100;
    r.Channels = 2;
    r.MaxSeconds = MaxSeconds;
    TCaptureSinks sinks;
    // The sink holds this, so the session must not outlive the object.
    sinks.Sound = [this](const QByteArray& b) { emit SoundBlock(b); };
    std::string why;
    FSession = TCaptureSession::Start(r, std::move(sinks), &why);
    if (!FSession && Error) *Error = QString::fromStdString(why);
    return FSession != nullptr;
}

void TMicTest::Stop() {
    FSession.reset();
}
