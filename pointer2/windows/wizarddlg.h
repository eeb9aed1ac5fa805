// The program's settings window, a three-page wizard: the camera unit's lens and mounting,
// automatic start, language and update server; then the alignment view; then the calibrations.
#pragma once

#include "pointer2/config/pointer_config.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;

namespace vx::p2 {

class WizardDlg : public QDialog {
    Q_OBJECT
  public:
    // The service key that opens the laser-pointer check while the wizard is visible.
    static constexpr int kServiceKey = Qt::Key_F8;

    explicit WizardDlg(PointerConfig& config, QWidget* parent = nullptr);
    ~WizardDlg() override;

    void prepare(bool setup, int deviceCount, const QString& firmware);
    int page() const { return page_; }
    bool setupFlag() const { return setup_; }

    // The form, for the main dialog's tests and the user's clicks.
    struct Form {
        QLabel* label;
        QPushButton *pushCancel, *pushPre, *pushNext;
        QStackedWidget* stackedWidget;
        QGroupBox *groupLens, *groupLanguage, *groupBasic, *groupUpdate, *groupAdjust, *groupCalib;
        QRadioButton *radioTBLens, *radioTALens, *radioTULens, *radioModelA, *radioModelB;
        QLabel *labelUse, *labelUseL, *labelSel;
        QComboBox* comboLanguage;
        QCheckBox *checkAutoStart, *checkCelling, *checkRear;
        QRadioButton *radioDefaultServer, *radioOtherServer;
        QComboBox* comboServerList;
        QPushButton* pushUpdate;
        QTextEdit* textEditInfo;
        QLabel *labelHWVersion, *labelSWVersion;
        QLabel *labelInfo1, *labelInfo2;
        QTextEdit *textEditInfo1, *textEditInfo2;
        QPushButton* pushView;
        QCheckBox* checkChangeDevice;
        QLabel *labelInfo3, *labelInfo4, *labelInfo5;
        QPushButton *pushAutoCalib, *pushManualCalib;
        QTextEdit *textEditInfo3, *textEditInfo4;
    };
    const Form& form() const { return ui_; }

  signals:
    void workingDoneFirm();
    void workingDoneFile();
    void reStartDisplay();
    void reStartMCalibration();
    void reStartACalibration();
    void changeDevice();
    void startLPMenu();
    void callClose();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private slots:
    void clickCancel();
    void clickPre();
    void clickNext();
    void clickUpdate() {}
    void clickView() { emit reStartDisplay(); }
    void clickAutoCalib() { emit reStartACalibration(); }
    void clickManualCalib() { emit reStartMCalibration(); }
    void clickTBLens();
    void clickTALens();
    void clickTULens();
    void clickModelA() {}
    void clickModelB() {}
    void clickDefaultServer();
    void clickOtherServer();
    void clickAutoStart();
    void clickCelling();
    void clickRear();
    void clickConvert() { emit changeDevice(); }
    void changeLanguage(int index);
    void changeServerList(int) {}

  private:
    QHash<QWidget*, QRect> formPlaces_;
    void setupForm();
    void setTexts();
    // Grows the boxes whose texts the fonts at hand cannot show whole (from the form's places).
    void fitTexts();
    void showPageTitle();
    static void fillReadOnly(QTextEdit* edit, const QString& text);

    bool setup_ = false;
    bool update_ = false;
    QString firmware_;
    Form ui_{};
    PointerConfig& config_;
    int lens_ = 0;
    int page_ = 0;
    bool ceiling_ = false;
    bool rear_ = false;
};

} // namespace vx::p2
