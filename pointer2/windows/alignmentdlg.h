// The alignment view: a unit's live camera picture in the middle of its screen, inside a thick
// black frame, so that the installer can aim the camera at the projected area.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx::p2 {

class AlignmentDlg : public QDialog {
    Q_OBJECT
  public:
    // The key (no modifiers looked at) that asks for the engineer mode of the shown unit.
    static constexpr int kEngineerKey = Qt::Key_F9;

    explicit AlignmentDlg(QWidget* parent = nullptr);

    void showForUnit(bool shown, int unit);
    void showAlignImage(const QImage& picture);
    int unit() const { return unit_; }
    QLabel* pictureLabel() const { return label_; }
    QPushButton* okButton() const { return button_; }

  signals:
    void alignmentDisplayDone(int nDevNum);
    void startEnginnerMode(int nDevNum);

  public slots:
    void clickOK();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* label_;
    QPushButton* button_;
    bool shown_ = false;
    int unit_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace vx::p2
