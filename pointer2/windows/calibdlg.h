// The window that covers a camera unit's screen during a calibration: black or white for the
// background frames, the dot pattern of the automatic calibration, or the current target of
// the manual calibration with its instruction.
#pragma once

#include "pointer2/config/pointer_config.h"
#include "pointer2/engine/calib_window.h"

#include <QDialog>
#include <QPointF>

#include <array>

namespace vx::p2 {

class CalibDlg : public QDialog, public CalibWindow {
    Q_OBJECT
  public:
    CalibDlg(QWidget* parent, PointerConfig& config);

    void prepare(int unit, int displayState, bool imagePattern) override;
    void layoutTargets(bool automatic) override;
    void layoutManualTargets() { layoutTargets(false); }
    void layoutAutomaticTargets() { layoutTargets(true); }
    void setTargetIndex(int index) override { targetIndex_ = index; }
    int targetIndex() const override { return targetIndex_; }
    void nextTarget() override { ++targetIndex_; }
    void showState(int displayState) override;
    void showAndWait() override;
    void hideWindow() override;

    int displayState() const { return displayState_; }
    int unit() const { return unit_; }
    const std::array<QPointF, 16>& targets() const { return targets_; }
    // The dots of the automatic pattern, in target order.
    struct Circle {
        QPointF centre;
        double radius = 0;
    };
    std::array<Circle, 16> patternCircles() const;

  signals:
    void calDlgWorkingDone(int devNum);
    // What the window shows changed: painted in a new state, or hidden.
    void displayChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Runs the event loop 1 ms at a time while `busy` holds, at most 31 rounds.
    void waitWhile(const bool& busy);
    void repaintAndWait(int displayState, bool show);
    void paintManualTarget(QPainter& p);
    void paintPattern(QPainter& p);

    PointerConfig& config_;
    std::array<QPointF, 16> targets_{};
    int targetIndex_ = 0;
    int displayState_ = 0;
    int width_ = 0, height_ = 0;
    int unit_ = 0;
    bool paintPending_ = false;
    bool updateInProgress_ = false;
    bool imagePattern_ = false;
};

} // namespace vx::p2
