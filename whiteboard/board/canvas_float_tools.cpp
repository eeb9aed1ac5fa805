// The board's side of the floating tools: creating the round tool bar and its seven palettes,
// and running what their buttons and menu choose.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/float_main.h"
#include "whiteboard/widgets/float_palettes.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/popout_menu.h"

#include <QAction>
#include <QMenu>

void TfrmCanvas::CreateFloatingWindows() {
    if (frmFloatMain()) return;
    // Tool windows of the board: they follow it and go with it. The palettes come first so the
    // tool bar finds them when it enables its ring.
    new TfrmFloatColor(this);
    new TfrmFloatPen(this);
    new TfrmFloatFigure(this);
    new TfrmFloatEraser(this);
    new TfrmFloatNote(this);
    new TfrmFloatRec(this);
    new TfrmFloatZoom(this);
    SetFrmFloatMain(new TfrmFloatMain(this, this));
}

void TfrmCanvas::BoardMenuItemClick(const QString& ItemName) {
    // The round bar's menu runs the board's own item of the same name, so both menus share
    // one handler and one enabled state.
    if (QAction* a = pm1 ? pm1->findChild<QAction*>(ItemName) : nullptr; a && a->isEnabled()) a->trigger();
}

bool TfrmCanvas::BoardMenuItemEnabled(const QString& ItemName) const {
    QAction* a = pm1 ? pm1->findChild<QAction*>(ItemName) : nullptr;
    return a && a->isEnabled();
}

bool TfrmCanvas::FloatPaletteActionAvailable(int Action, int Tag) const {
    if (Action == paWindowMode) return PopoutChoiceAvailable(mkWinMode, Tag);
    return Action != paNone;
}

void TfrmCanvas::FloatPaletteChosen(int Action, int Tag) {
    if (!FloatPaletteActionAvailable(Action, Tag)) return;
    const int widths[] = {ConfigInfo.FPenWidth1, ConfigInfo.FPenWidth2, ConfigInfo.FPenWidth3,
                          ConfigInfo.FPenWidth4};
    switch (Action) {
    case paColor:
        if (Tag >= 1 && Tag <= 16) SetPenColor(PenColorTable[size_t(Tag - 1)]);
        break;
    case paWidth:
        if (Tag < 1 || Tag > 4) break;
        CurrPenWidth = widths[Tag - 1];
        ChangePenWidthRes();
        btnFigureClick();
        break;
    case paSelect:
        SetSelect(Tag);
        break;
    case paWindowMode:
        SetWindowMode(Tag - 2);
        break;
    case paPenKind:
        ChangePenKind(Tag);
        break;
    case paPenTrans:
        // The brush pen has no highlight form.
        if (EventKind() != ekBrush) SetPenTrans(PenTrans() == ptNormal ? ptLight : ptNormal);
        break;
    case paEraser:
        ChangeEraser(Tag);
        break;
    case paNewNote:
        if (Tag >= 1 && Tag <= 6)
            LoadNote(uint32_t(Tag));
        else if (Tag == 7)
            DocumentPrint();
        else if (Tag == 8)
            OpenClipart();
        break;
    case paLoadImage:
        LoadImage();
        break;
    case paNoteList:
        btnPaperListClick();
        break;
    case paRec:
        btnRecClick();
        break;
    case paStop:
        btnStopClick();
        break;
    case paViewVideo:
        btnViewVideoClick();
        break;
    case paZoom:
        SetZoom(Tag);
        // Every zoom step but the zoom rectangle returns to the drawing tool.
        if (Tag != 3) btnFigureClick();
        break;
    case paUndo:
        btnUndoClick();
        break;
    case paRedo:
        btnRedoClick();
        break;
    default:
        break;
    }
}
