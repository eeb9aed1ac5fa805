// TCaptureRectForm: picks a rectangle of the screen. The screen is frozen into a picture shown
// full-screen, the selection is framed by marching ants while the teacher drags, and on release
// the selected part of the frozen picture is copied out (never the frame).
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

class TCaptureRectForm : public QDialog {
    Q_OBJECT
  public:
    // Freezes the screen: the whole desktop with two screens and Dual, else the primary screen.
    explicit TCaptureRectForm(bool Dual, QWidget* Parent = nullptr);
    // The same with a given frozen picture whose top-left is at Origin (tests, other callers).
    TCaptureRectForm(const QImage& Frozen, QPoint Origin, QWidget* Parent = nullptr);

    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QRect fRect; // left, top, right, bottom as the selection grows; ordered at release
    QImage fBmp;
    QImage RectBitmap; // the selected part after Accepted; 0 x 0 for a click without a drag

    QPoint Origin() const { return fOrigin; }
    // A screen position relative to the selection's top-left corner.
    int ScreenToBitmapX(int SX) const { return SX - fOrigin.x() - fRect.left(); }
    int ScreenToBitmapY(int SY) const { return SY - fOrigin.y() - fRect.top(); }
    // The hint shown while dragging ("h x w pixels").
    QString HintText() const { return fHint; }

    // The colours of the marching-ants frame for a phase, one per point walked from the start.
    static std::vector<bool> AntPattern(uint8_t Phase, int Points);
    uint8_t AntPhase() const { return fAntPhase; }
    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* E) override;
    void paintEvent(QPaintEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;

  private:
    void Init();
    QRect NormalizeRect() const;
    void InvalidateFrame();
    void ShowHint(const QString& Text, QPoint At);

    QPoint fOrigin;
    QTimer Timer1;
    uint8_t fAntPhase = 128;
    bool fDragging = false;
    QString fHint;
};
