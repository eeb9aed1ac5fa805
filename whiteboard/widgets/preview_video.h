// The camera's pictures on screen: TVideoView paints the latest preview picture of a capture
// engine; TfrmPreviewVideo is the borderless, always-on-top window that shows it during a camera
// lesson and can be dragged with the mouse.
#pragma once

#include <QImage>
#include <QWidget>

class TVideoView : public QWidget {
    Q_OBJECT
  public:
    explicit TVideoView(QWidget* Parent = nullptr);
    // Keep the picture's aspect (letterboxed) instead of filling the view.
    bool LockRatio = false;
    const QImage& Picture() const { return FPicture; }
    int PicturesShown() const { return FShown; }

  public slots:
    void ShowFrame(const QImage& Picture);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QImage FPicture;
    int FShown = 0;
};

class TfrmPreviewVideo : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmPreviewVideo(QWidget* Parent = nullptr);
    TVideoView* View() const { return FView; }
    // Sets the size of the picture area (the window has no frame around it).
    void SetClientSize(int Width, int Height);

    // Where a drag began (window coordinates) and whether one is under way.
    int gx = 0, gy = 0;
    bool bDown = false;
    void FormMouseDown(int X, int Y);
    void FormMouseMove(int X, int Y);
    void FormMouseUp();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    TVideoView* FView;
};
