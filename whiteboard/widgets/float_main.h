// TfrmFloatMain: the round floating tool bar shown while the board's tools float: nine ring
// buttons around the current-tool picture, which drags the bar and opens its menu.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class TBoardLink;
class TEzRgnBtn;

class TfrmFloatMain : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmFloatMain(TBoardLink* Board, QWidget* Parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* imgMain = nullptr;
    TEzRgnBtn *btnColor = nullptr, *btnPenMode = nullptr, *btnFigure = nullptr, *btnNote = nullptr,
              *btnNext = nullptr, *btnZoom = nullptr, *btnRec = nullptr, *btnEraser = nullptr,
              *btnPrev = nullptr;
    QMenu* mnuMenu = nullptr;
    // The menu's small icons, by the index each item names.
    std::array<QIcon, 15> ImageList1;
    QTimer tmrBtn;
    QPoint DownPos;
    int FormSpace = 43;

    Q_INVOKABLE void LoadHint();
    // Enables each palette button whose palette window exists; the others stay greyed.
    void UpdatePaletteButtons();
    // The long-press timer's tick: the left button was held without a drag, so the menu opens.
    void tmrBtnTimer();
    // Opens the menu at a screen point.
    void PopupMenu(const QPoint& ScreenPt);
    // True while a drag of the bar is in progress.
    bool Dragging() const { return fDragging; }

  protected:
    bool eventFilter(QObject* Watched, QEvent* E) override;
    void moveEvent(QMoveEvent* E) override;

  private:
    void BuildMenu();
    // Places a palette over this window and shows it; the step runs after, then the bar is raised.
    void OpenPalette(const char* FormName);
    void RingClick(TEzRgnBtn* Btn);
    TBoardLink* fBoard;
    bool fDragging = false;
    QPoint fDragOffset;
};
