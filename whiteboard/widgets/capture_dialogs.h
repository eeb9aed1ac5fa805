// The capture devices' own dialogs, owned by the capture engine's window: TfrmCameraInput chooses
// the input of a camera with several (a capture card's composite, S-Video, ...), TfrmCameraSettings
// shows the camera's picture controls and applies every change at once; and the box that says the
// rotation filter is missing. InstallCaptureDialogs hands them to the capture engine.
#pragma once

#include "whiteboard/media/capture_devices.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

// Lets the capture engine show these dialogs (call once the application object exists; repeated
// calls do no harm).
void InstallCaptureDialogs();

// Answers the dialogs in tests instead of running them modally (returns the dialog's result).
extern std::function<int(QDialog&)> CaptureDialogAnswerer;

class TfrmCameraInput : public QDialog {
    Q_OBJECT
  public:
    TfrmCameraInput(QWidget* Owner, const TCaptureDevice& Device);
    QComboBox* cbInput;
    QPushButton *btnOk, *btnCancel;
    // OK: the camera switches to the chosen input (a refusal is told).
    void btnOkClick();

  private:
    TCaptureDevice FDevice;
};

class TfrmCameraSettings : public QDialog {
    Q_OBJECT
  public:
    TfrmCameraSettings(QWidget* Owner, const TCaptureDevice& Device);
    // One editor per control, in the camera's order (a slider, a check box or a list).
    std::vector<QWidget*> Editors;
    QPushButton *btnDefault, *btnClose;
    // Gives every control its default value.
    void btnDefaultClick();

  private:
    void Apply(const TCameraControl& Control, int Value);
    TCaptureDevice FDevice;
    std::vector<TCameraControl> FControls;
};
