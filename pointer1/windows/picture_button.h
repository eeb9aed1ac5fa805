// A button that is one of two pictures: up, and down while pressed; sized to its picture.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace vx::p1 {

class PictureButton : public QAbstractButton {
  public:
    PictureButton(QWidget* parent, QPixmap up, QPixmap down);
    QSize sizeHint() const override { return up_.size(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QPixmap up_, down_;
};

} // namespace vx::p1
