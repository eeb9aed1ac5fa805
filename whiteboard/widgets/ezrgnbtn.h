// TEzRgnBtn: a picture button with a window of its own that can be cut to the shape of its idle
// picture, so that overlapping ring buttons each take only their own clicks.
#pragma once

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

enum TPaintMode : uint8_t { pmNormal = 0, pmCrop = 1, pmTransparent = 2 };

// A list of pictures that several buttons can take their faces from.
using TImageList = QList<QImage>;

class TEzRgnBtn : public QWidget {
    Q_OBJECT
  public:
    explicit TEzRgnBtn(QWidget* AOwner = nullptr);

    bool AutoRepeat() const { return FAutoRepeat; }
    void SetAutoRepeat(bool Value) { FAutoRepeat = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Disabled() const { return !FEnabled; }

    const QImage& PicIdle() const { return FPicIdle; }
    const QImage& PicDown() const { return FPicDown; }
    const QImage& PicUp() const { return FPicUp; }
    const QImage& PicDsbld() const { return FPicDsbld; }
    void SetPicIdle(const QImage& Pic);
    void SetPicDown(const QImage& Pic) { FPicDown = Pic; }
    void SetPicUp(const QImage& Pic) { FPicUp = Pic; }
    void SetPicDsbld(const QImage& Pic) { FPicDsbld = Pic; }

    // The list the faces came from (not owned; null for none). Setting a list copies its pictures
    // 0 to 3 into the idle, hover, pressed and disabled faces, as far as the list has them.
    const TImageList* ImageList() const { return FImageList; }
    void SetImageList(const TImageList* Value);

    TPaintMode PaintMode() const { return FPaintMode; }
    void SetPaintMode(TPaintMode Value);
    bool Croped() const { return FCroped; }

    // Shows the pressed picture for HowLong milliseconds (100 when 0).
    void Down(int HowLong);
    // Clicks when the button is enabled.
    void Click();
    // The picture the next paint draws.
    const QImage& ChosenPicture() const;
    bool IsDown() const { return FDown; }
    bool IsEntered() const { return FEnter; }
    bool RepeatRunning() const { return FRepeatTimer.isActive(); }
    int RepeatInterval() const { return FRepeatTimer.interval(); }
    int DownInterval() const { return FDownTimer.interval(); }
    // The repeat timer's tick: one more click while the button is held.
    void RepeatTick();
    // Counts the repaints asked for, so a change that must not repaint can be seen not to.
    int RepaintCount() const { return FRepaints; }

    int Tag = 0;

  signals:
    void OnClick(TEzRgnBtn* Sender);
    void OnMouseDown(TEzRgnBtn* Sender, Qt::MouseButton Button, QPoint Pos);
    void OnMouseUp(TEzRgnBtn* Sender, Qt::MouseButton Button, QPoint Pos);
    void OnMouseEnter(TEzRgnBtn* Sender);
    void OnMouseLeave(TEzRgnBtn* Sender);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void Repaint();
    void CropCanvas();
    void UncropCanvas();
    void UpdateRepeat();

    bool FCroped = false;
    QTimer FDownTimer;
    QTimer FRepeatTimer;
    bool FAutoRepeat = false;
    TPaintMode FPaintMode = pmNormal;
    bool FDown = false;
    bool FEnter = false;
    bool FEnabled = true;
    bool FDowned = false;
    QImage FPicIdle, FPicDown, FPicDsbld, FPicUp;
    const TImageList* FImageList = nullptr;
    int FRepaints = 0;
};
