// CAlignmentDlg: the camera view. Over each camera's monitor in turn it shows that camera's live
// picture in the middle of a white screen with a thick black frame, so the camera can be turned
// until the frame is in view; OK moves to the next camera, Escape closes.
#pragma once

#include "pointer1/edition/edition.h"
#include "pointer1/engine/tracking_engine.h"

#include <QDialog>
#include <QImage>

namespace vx::p1 {

class PictureButton;

class CAlignmentDlg : public QDialog {
  public:
    // Shows cameras 0 to `lastCamera` of `engine`; `screen` is the primary screen's size.
    CAlignmentDlg(const Edition& edition, CTrackingEngine& engine, int lastCamera, QSize screen,
                  QWidget* parent = nullptr);

    // A complete picture of the shown camera (any thread).
    void takePicture(const ImageAssembler& picture);
    void OnNextCamera();

    int shownCamera() const { return camera_; }
    QRect viewRect() const { return view_; }
    QImage shownPicture() const { return picture_; }
    PictureButton* okButton() const { return ok_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showCamera(int camera, QRect rect);

    const Edition& edition_;
    CTrackingEngine& engine_;
    int camera_ = 0, last_ = 0;
    QSize screen_;
    QRect view_;
    QImage picture_;
    PictureButton* ok_;
};

} // namespace vx::p1
