// The service window of one camera unit: sensor gains and finger thresholds, what the
// alignment view shows, single sensor register writes, saving of tracking images and a reset.
#pragma once

#include "pointer2/config/pointer_config.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLCDNumber;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vx::p2 {

// What the alignment view shows in the engineer mode.
enum ALIGNMENT_VIEW_MODE {
    AV_ALIGNMENT = 0,
    AV_AUTO_CALIBRATION = 1,
    AV_PEN_MANUAL_CALIBRATION = 2,
    AV_FINGER = 3,
    AV_PEN_ANALYSIS = 4,
    AV_FINGER_ANALYSIS = 5,
};

class EngineerMode : public QDialog {
    Q_OBJECT
  public:
    EngineerMode(PointerConfig& config, int device, QWidget* parent = nullptr);
    ~EngineerMode() override;

    void enterAlignmentView();
    void loadFromConfig();
    int device() const { return device_; }
    ALIGNMENT_VIEW_MODE displayMode() const { return mode_; }

    struct Form {
        std::array<QSlider*, 5> sliders;     // alignment gain, finger gain, auto-cal gain, Th A, Th B
        std::array<QLCDNumber*, 5> displays; // in the same order
        std::array<QRadioButton*, 6> radios; // by display mode
        QCheckBox* chkTrackingSave;
        QLineEdit *lineEditAddr, *lineEditValue;
        QPushButton *pushButtonSend, *pushButtonReset, *pushButton;
    };
    const Form& form() const { return ui_; }

    // A register address or value as typed: one or two hexadecimal digits (0 to FF).
    static bool validRegisterText(const QString& text);

  signals:
    void engModeCamUpDate(int nDevNum, vx::p2::ALIGNMENT_VIEW_MODE eMode, bool bModeChange);
    void engModeCamParamSend(int nDevNum, QString address, QString value);

  private slots:
    void valueAlignmentGain();
    void valueFingerModeGain();
    void valueAutoCalGain();
    void valueFingerTh_Apar();
    void valueFingerTh_Bplus();
    void clickOk();
    void clickSend();
    void clickReset();
    void clickDisp_AV() { chooseMode(AV_ALIGNMENT); }
    void clickDisp_ACal() { chooseMode(AV_AUTO_CALIBRATION); }
    void clickDisp_Pen_MCal() { chooseMode(AV_PEN_MANUAL_CALIBRATION); }
    void clickDisp_Finger() { chooseMode(AV_FINGER); }
    void clickDisp_Pen_Analysis() { chooseMode(AV_PEN_ANALYSIS); }
    void clickDisp_Finger_Analysis() { chooseMode(AV_FINGER_ANALYSIS); }
    void clickSaveTracking();

  private:
    void setupForm();
    void chooseMode(ALIGNMENT_VIEW_MODE mode);
    int slider(int i) const;

    Form ui_{};
    PointerConfig& config_;
    int device_;
    QString address_, value_;
    ALIGNMENT_VIEW_MODE mode_ = AV_ALIGNMENT;
};

} // namespace vx::p2

Q_DECLARE_METATYPE(vx::p2::ALIGNMENT_VIEW_MODE)
