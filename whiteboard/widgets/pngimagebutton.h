// TPngImageButton: the picture button of every tool bar, palette and pop-out menu,
// showing one of four alpha pictures for its normal, hover, pressed and disabled states.
#pragma once

#include <QImage>
#include <QWidget>

enum class TBtnState : uint8_t { pbsNormal = 0, pbsMouseEntered = 1, pbsMousePress = 2, pbsDisable = 3 };

class TPngImageButton : public QWidget {
    Q_OBJECT
  public:
    explicit TPngImageButton(QWidget* parent = nullptr);

    const QImage& PngNormal() const { return FPngNormal; }
    const QImage& PngPress() const { return FPngPress; }
    const QImage& PngEnter() const { return FPngEnter; }
    const QImage& PngDisable() const { return FPngDisable; }

    // Copies the picture; the button takes its size and keeps it fixed.
    void SetPngNormal(const QImage& png);
    void SetPngPress(const QImage& png) {
        FPngPress = png;
        update();
    }
    void SetPngEnter(const QImage& png) {
        FPngEnter = png;
        update();
    }
    void SetPngDisable(const QImage& png) {
        FPngDisable = png;
        update();
    }

    bool Down() const { return FDown; }
    void SetDown(bool value);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value);

    TBtnState State() const { return EtatBtn; }

    // The face the next paint shows (Down and Enabled applied), for tests and the parent.
    const QImage& CurrentFace();

    // Delphi-style tag and name, read by the menus and the tool state.
    int Tag = 0;

  signals:
    void OnClick(TPngImageButton* sender);
    void OnMouseDown(TPngImageButton* sender, Qt::MouseButton button, QPoint pos);
    void OnMouseUp(TPngImageButton* sender, Qt::MouseButton button, QPoint pos);
    void OnMouseEnter(TPngImageButton* sender);
    void OnMouseLeave(TPngImageButton* sender);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    // A left press on an enabled button shows the pressed face; ArmsClick lets its release click.
    void Press(QMouseEvent* e, bool ArmsClick);
    TBtnState EtatBtn = TBtnState::pbsNormal;
    QImage FPngNormal, FPngPress, FPngEnter, FPngDisable;
    bool FDown = false;
    bool FPressedInside = false;
};
