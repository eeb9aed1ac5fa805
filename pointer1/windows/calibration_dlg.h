// CCalibrationDlg: the borderless window over the monitor of the camera being calibrated, with its
// background picture, the current target and two lines of instructions; Escape abandons.
#pragma once

#include "pointer1/edition/edition.h"
#include "pointer1/link/camera_link.h"

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace vx::p1 {

class CCalibrationDlg : public QWidget {
  public:
    // `text` is shown under the target (the two instruction lines); `escape` runs when the user
    // abandons the calibration with Escape, after the window has hidden.
    CCalibrationDlg(const Edition& edition, int languageIndex, QString text, std::function<void()> escape);

    // The model whose targets are shown (0: 4 x 4, 1: 3 x 3); set before each calibration.
    void setModel(int model) { model_ = model; }
    int model() const { return model_; }
    // The primary screen's size (the vision edition draws at that size).
    void setScreenSize(QSize size) { screen_ = size; }
    void LayoutTargets();
    void PlaceOverMonitor(int left, int top, int right, int bottom);
    // Shows target `index` (the next one the pen must touch).
    void DrawTarget(int index);

    int targetIndex() const { return targetIndex_; }
    int targetCount() const { return model_ == 1 ? 9 : 16; }
    QPoint target(int index) const { return targets_[static_cast<size_t>(index)]; }
    // Where target `index` is drawn on the desktop.
    QPoint desktopTarget(int index) const { return rect_.topLeft() + target(index); }
    QLabel* textLabel() const { return label_; }
    QSize drawingSize() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const Edition& edition_;
    QSize screen_;
    QRect rect_;
    int model_ = 1;
    int targetIndex_ = 0;
    std::array<QPoint, 16> targets_{};
    QPixmap background_;
    QLabel* label_;
    std::function<void()> escape_;
};

} // namespace vx::p1
