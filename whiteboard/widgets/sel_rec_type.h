// TfrmSelRecType: the dialog that asks which kind of recording to make (sound, camera or screen)
// and lets the teacher test the camera picture and the microphone level before starting.
#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class TMicTest;
class TVideoCap;
class TVideoView;

class TfrmSelRecType : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSelRecType(QWidget* Parent = nullptr);
    ~TfrmSelRecType() override;

    // Shows the dialog modally (or lets the test answerer close it); the dialog's result.
    int ShowModal();
    // Answers the dialog in tests (returns QDialog::Accepted or Rejected).
    static std::function<int(TfrmSelRecType&)> ModalAnswerer;

    // Selects a choice from code; runs the choices' click handler like a click.
    void Select(QRadioButton* Choice);
    // Ends the camera and the microphone test.
    void StopTest();
    void btnTestClick();
    void rbAudioClick(QRadioButton* Sender);

    QGroupBox* gbSelRecType;
    QRadioButton *rbAudio, *rbVideo, *rbScreen;
    QPushButton *btnOk, *btnCancel, *btnTest;
    QGroupBox* grpVideoTest;
    TVideoView* pnlPreview;
    QLabel* lbl1;
    // The camera's input choice and picture controls, while the camera test runs.
    QPushButton *btnCamInput, *btnCamSettings;
    QGroupBox* grpAudioTest;
    QLabel *lblInputTest, *lblMicDevice;
    QProgressBar* pbVolume;
    QTimer *tmrAudio, *tmrDV;

    // The dialog's own engine while a camera test runs (null otherwise), the microphone test.
    TVideoCap* VideoCap = nullptr;
    TMicTest* MicTest = nullptr;
    bool bTesting = false;
    int volumeAvgL = 0, volumeAvgR = 0, volumePeakL = 0, volumePeakR = 0;
    bool Busy = false;
    int Sel = 0; // 1 sound, 2 camera, 3 screen
    int BtnTestTag = 0;

    // A block of a DV camcorder's sound (WM_AUDIO_LEVEL): the levels of its first 250 bytes.
    void WMAudioLevel(const QByteArray& Samples);

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

  private:
    void LayoutAndStartTest();
    // True when the camera test measures a DV camcorder's own sound (no microphone test then).
    bool StartCameraTest();
    void StartMicTest();
    void SoundLevel(const QByteArray& Samples);
    bool FSizeShown = false;
    QString FShowError;
};
