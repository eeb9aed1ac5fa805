// TfrmNavi: the navigator, a small stay-on-top window with a thumbnail of the whole zoomed note;
// the part the screen shows is drawn in colour and framed, the rest greyed; dragging in the
// thumbnail scrolls the board.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QLabel;
class QTimer;
class TBoardLink;

class TfrmNavi : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmNavi(TBoardLink* Board);

    // Takes the note rectangle (the whole note bitmap) and rebuilds the thumbnail from it.
    void SetSourRect(const QRect& R);
    QRect SourRect() const { return FSourRect; }
    // Redraws the thumbnail with the part at the board's scroll position framed.
    void DrawNaviAtScrollPos();
    // The thumbnail must follow the note bitmap: rebuilt at the next timer tick.
    void Invalidate();

    // The grey version of a picture: g = (R + 3 G + B) / 8 in every channel.
    static QImage MakeGrayBitmap(const QImage& Src);

    QLabel* imgNavigator = nullptr;
    QTimer* Timer1 = nullptr;
    int Tag = 0;
    int ZoomWidth = 0, ZoomHeight = 0;  // visible screen area in screen pixels
    int ZoomWidper = 0, ZoomHeiper = 0; // the frame in thumbnail pixels
    QRect ZoomCurrR;                    // the frame in thumbnail coordinates
    const QImage& SourBmp() const { return fSourBmp; }
    const QImage& GrayedBmp() const { return fGrayedBmp; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void Timer1Timer();
    void ComputeFrameSize();
    QPoint ClampFrame(QPoint Centre) const;
    void ShowFrameAt(QPoint TopLeft);
    TBoardLink* fBoard;
    QRect FSourRect;
    QImage fSourBmp, fGrayedBmp;
    bool fDirty = false;
    bool fDragging = false;
};
