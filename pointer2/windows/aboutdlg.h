// The about window: the program's name and picture, its version, the camera units' firmware
// version, the copyright notice and the web site.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx::p2 {

class AboutDlg : public QDialog {
    Q_OBJECT
  public:
    static const char* const kCopyright;
    static const char* const kWebSite;

    explicit AboutDlg(QWidget* parent = nullptr);
    ~AboutDlg() override;

    void setInfo(const QString& title, const QString& firmware);

    struct Form {
        QLabel *IconLabel, *labelAppName, *labelSoftVer, *labelHardVer, *labelCopyright, *labelWeb;
        QPushButton* pushOk;
    };
    const Form& form() const { return ui_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private slots:
    void clickOk();

  private:
    Form ui_{};
};

// The firmware text of the about window: unit 0's version with one unit, both three spaces
// apart with two, nothing otherwise.
QString aboutFirmwareText(int deviceCount, const QString& unit0, const QString& unit1);

} // namespace vx::p2
