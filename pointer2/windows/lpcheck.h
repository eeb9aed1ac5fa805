// The laser-pointer check: a black screen with a dashed 5 x 5 grid and one target circle that
// moves on with every left click; it closes itself after the 26th click.
#pragma once

#include <QDialog>
#include <QPointF>

#include <array>

namespace vx::p2 {

class LPCheck : public QDialog {
    Q_OBJECT
  public:
    explicit LPCheck(QWidget* parent = nullptr);

    void start();
    int count() const { return count_; }
    const std::array<QPointF, 25>& targets() const { return targets_; }
    // Target layout on a screen rectangle, column c and row r at 5c + r.
    static std::array<QPointF, 25> layout(const QRect& screen);

  signals:
    void startTracking();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QRect screen_;
    int count_ = 0;
    std::array<QPointF, 25> targets_{};
};

} // namespace vx::p2
