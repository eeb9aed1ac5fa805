// The seven ring-shaped palettes that the round floating tool bar opens around itself (colours and
// widths, select and desktop modes, pens and figures, erasers, notes, recording, zoom). They share
// one window and differ in their button tables; each button hands its action to the board.
#pragma once

#include <QWidget>

class QLabel;
class TBoardLink;
class TPngImageButton;

// What a palette button asks of the board (with the button's Tag).
enum TPaletteAction : int {
    paNone = 0,
    paColor,      // pen colour PenColorTable[Tag - 1]
    paWidth,      // configured pen width Tag (1..4), then the drawing tool again
    paSelect,     // SetSelect(Tag)
    paWindowMode, // desktop mode Tag - 2
    paPenKind,    // ChangePenKind(Tag)
    paPenTrans,   // highlight on or off (not with the brush pen)
    paEraser,     // ChangeEraser(Tag)
    paNewNote,    // paper kinds 1..6, document import 7, clip art 8
    paLoadImage,
    paNoteList,
    paRec,
    paStop,
    paViewVideo,
    paZoom, // SetZoom(Tag)
    paUndo,
    paRedo,
};

struct TPaletteButton {
    const char* Name;
    int Tag;
    const char* Normal;  // the picture; "_down" appended gives the pressed and hover picture
    const char* Disable; // null: none; "=" : the normal picture
    int Left, Top;
    const char* HintSection;
    int HintKey;
    TPaletteAction Action;
    bool Hidden;
};

class TFloatPalette : public QWidget {
    Q_OBJECT
  public:
    QLabel* Image1 = nullptr;
    // The button of this palette by its name, or null.
    TPngImageButton* Button(const QString& Name) const;

  protected:
    TFloatPalette(TBoardLink* Board, const char* FormName, const TPaletteButton* Buttons, int Count);
    void mousePressEvent(QMouseEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;

  private:
    void Chosen(TPngImageButton* Btn, TPaletteAction Action);
    void RaiseToolBar();
    TBoardLink* fBoard;
};

class TfrmFloatColor : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatColor(TBoardLink* Board);
    // Presses the width button Flag (1..4) and releases the others.
    Q_INVOKABLE void SetPenWidthRes(int Flag);
};

class TfrmFloatPen : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatPen(TBoardLink* Board);
};

class TfrmFloatFigure : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatFigure(TBoardLink* Board);
};

class TfrmFloatEraser : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatEraser(TBoardLink* Board);
};

class TfrmFloatNote : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatNote(TBoardLink* Board);
};

class TfrmFloatRec : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatRec(TBoardLink* Board);
};

class TfrmFloatZoom : public TFloatPalette {
    Q_OBJECT
  public:
    explicit TfrmFloatZoom(TBoardLink* Board);
};
