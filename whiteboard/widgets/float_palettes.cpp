/*
 * Turns static button tables into the ring-shaped palette windows. The base constructor makes an
 * image button from each row and places it over the ring picture; the derived classes supply a
 * table and an object name. A click arrives in Chosen, which may store the button's tag on the
 * round tool bar and then passes action and tag to the board. The tool bar is looked up through
 * frmFloatMain on each use, so a palette also works while no bar exists. Tags are unique only
 * within one action, so a button's meaning needs both.
 */
#include "whiteboard/widgets/float_palettes.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/ezrgnbtn.h"
#include "whiteboard/widgets/float_main.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QLabel>
#include <QMouseEvent>

#include <iterator>

namespace {

constexpr const char* H = "Hint";

// Two groups share this table and reuse tags 1 to 4: btnBlack and btnPenWidth1 both carry 1 and
// differ by action. A colour tag is one more than its index in PenColorTable, so btnRed with tag
// 10 means entry 9.
const TPaletteButton kColor[] = {
    {"btnBlack", 1, "f_s_black", nullptr, 27, 67, H, 905, paColor, false},
    {"btnMaroon", 2, "f_s_maroon", nullptr, 45, 44, H, 906, paColor, false},
    {"btnGreen", 3, "f_s_green", nullptr, 67, 27, H, 907, paColor, false},
    {"btnOlive", 4, "f_s_olive", nullptr, 95, 16, H, 908, paColor, false},
    {"btnNavy", 5, "f_s_navy", nullptr, 123, 12, H, 909, paColor, false},
    {"btnPurple", 6, "f_s_purple", nullptr, 152, 16, H, 910, paColor, false},
    {"btnTeal", 7, "f_s_teal", nullptr, 179, 27, H, 911, paColor, false},
    {"btnGray", 8, "f_s_gray", nullptr, 202, 44, H, 912, paColor, false},
    {"btnSilver", 9, "f_s_silver", nullptr, 219, 67, H, 913, paColor, false},
    {"btnRed", 10, "f_s_red", nullptr, 231, 92, H, 914, paColor, false},
    {"btnLime", 11, "f_s_lime", nullptr, 235, 122, H, 915, paColor, false},
    {"btnYellow", 12, "f_s_yellow", nullptr, 231, 151, H, 916, paColor, false},
    {"btnBlue", 13, "f_s_blue", nullptr, 220, 178, H, 917, paColor, false},
    {"btnFuchsia", 14, "f_s_fuchsia", nullptr, 203, 200, H, 918, paColor, false},
    {"btnAqua", 15, "f_s_aqua", nullptr, 180, 218, H, 919, paColor, false},
    {"btnWhite", 16, "f_s_white", nullptr, 153, 229, H, 920, paColor, false},
    {"btnPenWidth1", 1, "f_s_penwidth1", nullptr, 17, 94, "Config", 344, paWidth, false},
    {"btnPenWidth2", 2, "f_s_penwidth2", nullptr, 14, 123, "Config", 345, paWidth, false},
    {"btnPenWidth3", 3, "f_s_penwidth3", nullptr, 17, 152, "Config", 346, paWidth, false},
    {"btnPenWidth4", 4, "f_s_penwidth4", nullptr, 27, 175, "Config", 347, paWidth, false},
    // Kept in the form but never shown.
    {"btnAutoColor", 17, nullptr, nullptr, 124, 233, nullptr, 0, paNone, true},
};

// The window-mode tags are offset by two from the mode they ask for: 3 asks for mode 1 and 4 for
// mode 2.
const TPaletteButton kPen[] = {
    {"btnSwapModeInteligent", 4, "f_s_inteligent", nullptr, 45, 44, H, 961, paWindowMode, false},
    {"btnSwapMode", 3, "f_s_window", nullptr, 68, 27, H, 951, paWindowMode, false},
    {"btnSelect", 1, "f_s_select", nullptr, 95, 16, H, 936, paSelect, false},
    {"btnMoveAll", 2, "f_s_MoveAll", "f_s_MoveAll_dis", 123, 12, H, 960, paSelect, false},
};

// The hidden rows have no pictures and sit at 0, 0, but they are connected to Chosen like the
// visible ones and can be found by name through Button.
const TPaletteButton kFigure[] = {
    {"btnPenTrans", 1, "f_s_trans", "f_s_trans_dis", 27, 67, H, 922, paPenTrans, false},
    {"btnFreePen", 1, "f_s_pen", nullptr, 45, 43, H, 923, paPenKind, false},
    {"btnBrushPen", 2, "f_s_brushpen", nullptr, 68, 27, H, 959, paPenKind, false},
    {"btnLine", 3, "f_s_line", nullptr, 95, 16, H, 924, paPenKind, false},
    {"btnRectangle", 4, "f_s_rectangle", nullptr, 123, 11, H, 925, paPenKind, false},
    {"btnFillRectangle", 5, "f_s_fillrectangle", nullptr, 151, 16, H, 926, paPenKind, false},
    {"btnCircle", 6, "f_s_ellipse", nullptr, 179, 27, H, 927, paPenKind, false},
    {"btnFillCircle", 7, "f_s_fillellipse", nullptr, 202, 43, H, 928, paPenKind, false},
    {"btnBArrow", 8, "f_s_barrow", nullptr, 219, 67, H, 929, paPenKind, false},
    {"btnEArrow", 9, "f_s_earrow", nullptr, 230, 93, H, 930, paPenKind, false},
    {"btnUndo", 0, nullptr, nullptr, 0, 0, H, 975, paUndo, true},
    {"btnRedo", 0, nullptr, nullptr, 0, 0, H, 976, paRedo, true},
    {"btnSmartFigure", 10, nullptr, nullptr, 0, 0, H, 977, paPenKind, true},
};

// Chosen depends on these tags: 1 erases all and is not stored on the tool bar, while 2 to 6 are.
// A new eraser kind needs that range widened too.
const TPaletteButton kEraser[] = {
    {"btnEraserAll", 1, "f_s_eraserall", nullptr, 28, 179, H, 931, paEraser, false},
    {"btnEraserSel", 2, "f_s_eraserselect", nullptr, 44, 201, H, 932, paEraser, false},
    {"btnEraserArea", 3, "f_s_eraserarea", nullptr, 67, 218, H, 933, paEraser, false},
    {"btnEraser10", 4, nullptr, nullptr, 0, 0, H, 972, paEraser, true},
    {"btnEraser20", 5, nullptr, nullptr, 0, 0, H, 973, paEraser, true},
    {"btnEraser30", 6, nullptr, nullptr, 0, 0, H, 974, paEraser, true},
};

// Tag 9 appears twice; paLoadImage and paNoteList tell the two buttons apart.
const TPaletteButton kNote[] = {
    {"btnNote", 1, "f_s_note", nullptr, 123, 12, H, 900, paNewNote, false},
    {"btnBlackBoard", 2, "f_s_blackboard", nullptr, 152, 16, H, 946, paNewNote, false},
    {"btnMusicNote", 3, "f_s_musicnote", nullptr, 179, 27, H, 947, paNewNote, false},
    {"btnEnglishNote", 4, "f_s_englishnote", nullptr, 202, 43, H, 948, paNewNote, false},
    {"btnManuScript", 5, "f_s_manuscript", nullptr, 219, 67, H, 949, paNewNote, false},
    {"btnGlyphNote", 6, "f_s_graphnote", nullptr, 230, 94, H, 950, paNewNote, false},
    {"btnOffice", 7, "f_s_Office", nullptr, 235, 122, H, 904, paNewNote, false},
    {"btnClipart", 8, "f_s_clipart", nullptr, 231, 151, H, 903, paNewNote, false},
    {"btnLoadImage", 9, "f_s_loadImage", nullptr, 220, 178, H, 957, paLoadImage, false},
    {"btnNoteList", 9, "f_s_notelist", nullptr, 203, 201, H, 937, paNoteList, false},
};

// All three rows carry tag 3, so here the action alone identifies the button.
const TPaletteButton kRec[] = {
    {"btnRec", 3, "f_s_rec", "=", 95, 230, H, 938, paRec, false},
    {"btnStop", 3, "f_s_stop", "=", 124, 234, H, 940, paStop, false},
    {"btnViewVideo", 3, "f_s_viewvideo", "=", 153, 229, nullptr, 0, paViewVideo, true},
};

// Tag 3, the rectangle zoom, gets special treatment in Chosen, so it must not be renumbered here
// alone.
const TPaletteButton kZoom[] = {
    {"btnZoomIn", 1, "f_s_zoomin", nullptr, 95, 229, H, 955, paZoom, false},
    {"btnZoomOut", 2, "f_s_zoomout", nullptr, 124, 233, H, 956, paZoom, false},
    {"btnZoomRect", 3, "f_s_zoomrect", nullptr, 152, 228, H, 952, paZoom, false},
    {"btnZoom400", 7, "f_s_zoom400", nullptr, 180, 217, H, 945, paZoom, false},
    {"btnZoom300", 6, "f_s_zoom300", nullptr, 203, 200, H, 944, paZoom, false},
    {"btnZoom200", 5, "f_s_zoom200", nullptr, 220, 177, H, 943, paZoom, false},
    {"btnZoom100", 4, "f_s_zoom100", nullptr, 231, 150, H, 942, paZoom, false},
};

// The round tool bar's ring button that remembers a palette's choice, when the bar exists.
TEzRgnBtn* RingButton(TEzRgnBtn* TfrmFloatMain::*Member) {
    // The cast gives null both when no tool bar exists and when the registered window is of
    // another class, so callers need a single check.
    auto* bar = qobject_cast<TfrmFloatMain*>(frmFloatMain());
    return bar ? bar->*Member : nullptr;
}

// Without a bar or without that button the tag is simply not stored; the choice itself still
// reaches the board from Chosen.
void RememberOnRing(TEzRgnBtn* TfrmFloatMain::*Member, int Tag) {
    if (TEzRgnBtn* b = RingButton(Member)) b->Tag = Tag;
}

} // namespace

// The rows are read only during construction: names are copied into the widgets, the tag is kept
// on the button and the action is captured by the click handler.
TFloatPalette::TFloatPalette(TBoardLink* Board, const char* FormName, const TPaletteButton* Buttons,
                             int Count)
    : QWidget(Board ? Board->BoardWindow() : nullptr, kFloatingToolWindowFlags), fBoard(Board) {
    setObjectName(QLatin1String(FormName));
    setFixedSize(272, 272);
    setFont(QFont(QStringLiteral("Tahoma")));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 272, 272);
    // The label covers the whole palette, so a press on the ring beside the buttons lands on it
    // first and is seen in eventFilter.
    Image1->installEventFilter(this);
    // If the picture is not found, the label stays empty and no mask is set, which leaves a full
    // 272 x 272 square.
    const QImage bg = FindPngResource(QStringLiteral("subfloat_bg"));
    Image1->setPixmap(QPixmap::fromImage(bg));
    // Only the ring belongs to the window: the round tool bar shows through its hole.
    if (!bg.isNull()) setMask(BitmapToRegion(bg));
    for (int i = 0; i < Count; ++i) {
        const TPaletteButton& d = Buttons[i];
        // Created after Image1, so each button is stacked above the background picture.
        auto* b = new TPngImageButton(this);
        b->setObjectName(QLatin1String(d.Name));
        b->Tag = d.Tag;
        if (d.HintSection) b->setToolTip(LangText(d.HintSection, d.HintKey));
        if (d.Normal) {
            // For example, "f_s_trans" with "f_s_trans_dis" gives "f_s_trans_down" for pressed and
            // hover and "f_s_trans_dis" for disabled. "f_s_rec" with "=" uses "f_s_rec" itself
            // when disabled, and a null entry passes an empty name.
            const QString normal = QLatin1String(d.Normal);
            const QString down = normal + QLatin1String("_down");
            const QString disable = !d.Disable ? QString()
                                    : QLatin1String(d.Disable) == QLatin1String("=")
                                        ? normal
                                        : QLatin1String(d.Disable);
            SetButtonImages(b, normal, down, disable, down);
        }
        b->move(d.Left, d.Top);
        if (d.Hidden) b->hide();
        const TPaletteAction action = d.Action;
        // A button without an action is neither checked for availability nor connected, so
        // clicking it does nothing.
        if (action == paNone) continue;
        // A choice the board does not have yet stays greyed.
        if (fBoard && !fBoard->FloatPaletteActionAvailable(action, d.Tag)) b->SetEnabled(false);
        // Only the action is captured. The tag is read from the button at the click, so a later
        // change of Tag takes effect.
        connect(b, &TPngImageButton::OnClick, this,
                [this, action](TPngImageButton* Btn) { Chosen(Btn, action); });
    }
}

// Finds the button by the object name given in the constructor. Renaming a table row therefore
// breaks callers at run time, not at compile time: SetPenWidthRes would just skip that button.
TPngImageButton* TFloatPalette::Button(const QString& Name) const {
    return findChild<TPngImageButton*>(Name);
}

// Stores what has to be remembered first and calls the board last, so the ring button and the
// saved position are already up to date when the board acts. A disabled button stops before either
// step.
void TFloatPalette::Chosen(TPngImageButton* Btn, TPaletteAction Action) {
    if (!Btn->Enabled()) return;
    const int tag = Btn->Tag;
    // The tool bar's ring button keeps the choice so that its next click applies it again.
    switch (Action) {
    case paSelect:
        RememberOnRing(&TfrmFloatMain::btnPenMode, tag);
        break;
    case paPenKind:
        RememberOnRing(&TfrmFloatMain::btnFigure, tag);
        break;
    case paEraser:
        // Erase all is not remembered: the next click must not erase again.
        if (tag >= 2 && tag <= 6) RememberOnRing(&TfrmFloatMain::btnEraser, tag);
        break;
    case paZoom:
        // Only the rectangle zoom is kept for the next click. Any other zoom resets the ring
        // button to 0: btnZoom200 with tag 5 stores 0, btnZoomRect stores 3.
        RememberOnRing(&TfrmFloatMain::btnZoom, tag == 3 ? 3 : 0);
        break;
    case paWindowMode:
        // The bar's position is recorded before the board is told to change the desktop mode;
        // without a bar the old values stay.
        if (QWidget* bar = frmFloatMain()) {
            ConfigInfo.FloatingX = bar->x();
            ConfigInfo.FloatingY = bar->y();
        }
        break;
    // Colours, widths, highlight, notes, recording, undo and redo leave the ring buttons as they
    // are.
    default:
        break;
    }
    fBoard->FloatPaletteChosen(Action, tag);
}

// Puts the round bar above the palette that surrounds it and makes it the active window. Nothing
// happens while no bar is registered.
void TFloatPalette::RaiseToolBar() {
    if (QWidget* bar = frmFloatMain()) {
        bar->raise();
        bar->activateWindow();
    }
}

// The base class handles the press first; the bar is raised last so that it ends up on top.
void TFloatPalette::mousePressEvent(QMouseEvent* E) {
    QWidget::mousePressEvent(E);
    RaiseToolBar();
}

// The press is observed, not consumed: the result comes from the base class, so the label still
// receives the event.
bool TFloatPalette::eventFilter(QObject* Watched, QEvent* E) {
    if (Watched == Image1 && E->type() == QEvent::MouseButtonPress) RaiseToolBar();
    return QWidget::eventFilter(Watched, E);
}

// The count comes from the same array that is passed, so rows can be added to a table without
// changing a number here. The other palettes do the same.
TfrmFloatColor::TfrmFloatColor(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatColor", kColor, int(std::size(kColor))) {}

// Visits all four buttons so that at most one stays down. Flag 3 presses btnPenWidth3 and releases
// 1, 2 and 4; a value outside 1 to 4 releases them all.
void TfrmFloatColor::SetPenWidthRes(int Flag) {
    for (int i = 1; i <= 4; ++i)
        if (TPngImageButton* b = Button(QStringLiteral("btnPenWidth%1").arg(i))) b->SetDown(i == Flag);
}

TfrmFloatPen::TfrmFloatPen(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatPen", kPen, int(std::size(kPen))) {}
TfrmFloatFigure::TfrmFloatFigure(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatFigure", kFigure, int(std::size(kFigure))) {}
TfrmFloatEraser::TfrmFloatEraser(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatEraser", kEraser, int(std::size(kEraser))) {}
TfrmFloatNote::TfrmFloatNote(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatNote", kNote, int(std::size(kNote))) {}
TfrmFloatRec::TfrmFloatRec(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatRec", kRec, int(std::size(kRec))) {}
TfrmFloatZoom::TfrmFloatZoom(TBoardLink* Board)
    : TFloatPalette(Board, "frmFloatZoom", kZoom, int(std::size(kZoom))) {}
