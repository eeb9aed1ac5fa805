// The microphone test of the recording setup: records the chosen sound input into a WAV file for
// at most a given time and hands each sound block (a copy) to the window that shows its level.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class TCaptureSession;

class TMicTest : public QObject {
    Q_OBJECT
  public:
    explicit TMicTest(QObject* Parent = nullptr);
    ~TMicTest() override;

    // Starts recording device AudioDevice (index in the audio device list) into WavFile; false with
    // the reason in *Error when the device or the file cannot be opened.
    bool Start(int AudioDevice, const QString& WavFile, int MaxSeconds, QString* Error = nullptr);
    void Stop();
    bool Running() const { return FSession != nullptr; }

  signals:
    // One block of 16-bit interleaved samples (stereo), delivered on the receiver's thread.
    void SoundBlock(const QByteArray& Samples);

  private:
    std::unique_ptr<TCaptureSession> FSession;
};
