// The pop-out menu windows beside the board's tool bars and user panels: a column of picture
// buttons rebuilt for each menu kind (note papers, colours, figures, erasers, zoom steps, select
// modes, desktop modes, pen widths and the extra users' choices). TfrmMenu serves the tool bars and
// user 1; TfrmMenu_User1..3 serve users 2..4, so that every user's menu can be open at once.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class TBoardLink;
class TPngImageButton;

// Menu kinds (the MenuKind values).
inline constexpr int mkNotes = 1, mkColors = 2, mkFigures = 3, mkErasers = 4, mkZoom = 5, mkSelect = 6,
                     mkWinMode = 7, mkUserColors = 8, mkUserWidths = 12, mkUserFigures = 16,
                     mkUserErasers = 20, mkPenWidths = 24;

// Button count of a menu kind, or 0 for a kind that does not exist. RecState decides kind 7.
int MenuKindButtonCount(int Kind, bool ScreenRecording);

// The common window: its buttons, their layout by the board's tool position and their choices.
class TPopoutMenu : public QWidget {
    Q_OBJECT
  public:
    TPopoutMenu(TBoardLink* Board, bool UserWindow);
    ~TPopoutMenu() override;

    int MenuKind() const { return FMenuKind; }
    // Frees the old buttons and builds those of Kind for the board's tool position.
    void SetMenuKind(int Kind);
    int BtnCount = 0;
    std::array<QString, 17> Hints;
    std::array<TPngImageButton*, 16> Btns{};

    // The first button whose screen rectangle contains ScreenPt, or null.
    TPngImageButton* ButtonAt(const QPoint& ScreenPt) const;
    // Hands the choice of a button of this menu (its Tag) to the board and closes the menu.
    void BtnClick(TPngImageButton* Btn);
    // Places the window with its top-left corner at a point of the board, keeping its size.
    void PlaceAt(const QPoint& BoardPt);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void FillHints(int Kind);
    bool KeepsOpen() const; // the extra-user layout keeps menus open when others take the focus
    TBoardLink* fBoard;
    bool fUserWindow;
    int FMenuKind = 0;
    QLabel* img1 = nullptr;
};

// The pop-out menu of the tool bars and of extra user 1.
class TfrmMenu : public TPopoutMenu {
    Q_OBJECT
  public:
    explicit TfrmMenu(TBoardLink* Board) : TPopoutMenu(Board, false) {}
};

// The pop-out menus of extra users 2, 3 and 4: the same window, one class each so that the
// pointer dispatch can tell them apart by class name.
class TfrmMenu_User1 : public TPopoutMenu {
    Q_OBJECT
  public:
    explicit TfrmMenu_User1(TBoardLink* Board) : TPopoutMenu(Board, true) {}
};
class TfrmMenu_User2 : public TPopoutMenu {
    Q_OBJECT
  public:
    explicit TfrmMenu_User2(TBoardLink* Board) : TPopoutMenu(Board, true) {}
};
class TfrmMenu_User3 : public TPopoutMenu {
    Q_OBJECT
  public:
    explicit TfrmMenu_User3(TBoardLink* Board) : TPopoutMenu(Board, true) {}
};
