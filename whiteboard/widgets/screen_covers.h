// The two grey windows laid over the drawing area: the spotlight TfrmSpot (one hole the teacher
// drags around) and the screen curtain TfrmWarp (pulled open from its edges). Only one is open at
// a time; the board places them and greys its menu items while one is open.
#pragma once

#include "whiteboard/model/settings_record.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>

class QActionGroup;
class QLabel;
class TBoardLink;
class TPngImageButton;

// The hole of the spotlight: a square of Size centred in a window of WindowSize.
QRect CentredSpot(QSize WindowSize, int Size);
// The curtain's bounds after a size change: at least 71 x 71 and never left beyond the screen's
// right edge or below its bottom (above the bottom bar when the tools are at the bottom).
QRect SnapCurtain(QRect Bounds, QSize Screen, TToolPosition Pos, int BottomBarHeight);

// What both covers share: the grey window, the property and close buttons (a pair in the upper
// right corner and a pair at the upper left), and the transparency menu.
class TScreenCover : public QWidget {
    Q_OBJECT
  public:
    TPngImageButton *btnProp = nullptr, *btnClose = nullptr, *btnProp1 = nullptr, *btnClose1 = nullptr;
    QMenu* mnuPopup = nullptr;
    QAction *mnu0p = nullptr, *mnu10p = nullptr, *mnu20p = nullptr, *mnu30p = nullptr;
    // The window's alpha value (255 opaque).
    int AlphaBlendValue() const { return fAlpha; }
    // After the board placed the window: btnClose at (CloseLeft, 25) when Placed, btnProp beside
    // it, and the second pair shown at the upper left from Prop1Left.
    void PlaceButtons(bool Placed, int CloseLeft, int Prop1Left);

  signals:
    // The window was closed: the board enables its spotlight and curtain items again.
    void Closed();

  protected:
    TScreenCover(TBoardLink* Board, const char* FormName);
    void showEvent(QShowEvent* E) override;
    void hideEvent(QHideEvent* E) override;
    // Any move over the window closes the floating palettes while the tools float.
    void ClosePalettes();
    void SetAlpha(int Value);
    QActionGroup* fAlphaGroup = nullptr;
    TBoardLink* fBoard;

  private:
    int fAlpha = 255;
    bool fClosedSent = false;
};

class TfrmSpot : public TScreenCover {
    Q_OBJECT
  public:
    explicit TfrmSpot(TBoardLink* Board);
    bool bCircle = true;
    int SpotSize = 250;
    QRect SpotR, R1;
    bool bDown = false;
    int OldX = 0, OldY = 0;
    QTimer Timer1;
    QAction *mnuCircle = nullptr, *mnuSquare = nullptr, *mnuSmall = nullptr, *mnuMid = nullptr,
            *mnuLarge = nullptr;
    // Draws the grey window with the hole centred.
    void ResetSpot();
    void FormShow();

  protected:
    void paintEvent(QPaintEvent* E) override;
    void showEvent(QShowEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;

  private:
    void ApplyHole();
};

class TfrmWarp : public TScreenCover {
    Q_OBJECT
  public:
    explicit TfrmWarp(TBoardLink* Board);
    QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr;
    bool down = false;

  protected:
    void resizeEvent(QResizeEvent* E) override;
    void moveEvent(QMoveEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;

  private:
    void Snap();
    bool fSnapping = false;
};
