/*
 * Shows the note view in a frameless window and leaves the drawing, the view mode and the keys to
 * the main window. pbBig sits in a scroll area; its paint requests go to PaintNoteView and its
 * mouse moves to the control bar's FollowMouse. Closing hides the bar and brings the previous view
 * back.
 */
#include "player/shell/full_screen.h"

#include "player/shell/control_bar.h"
#include "player/shell/player_main.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmFullScreen::TfrmFullScreen(TfrmPlayerMain* Main)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FMain(Main) {
    setObjectName(QStringLiteral("frmFullScreen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    nbFullScreen = new QStackedWidget(this);
    v->addWidget(nbFullScreen);
    tsNotes = new QWidget(nbFullScreen);
    nbFullScreen->addWidget(tsNotes);
    auto* nv = new QVBoxLayout(tsNotes);
    nv->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(tsNotes);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The paint box keeps its own height, so it can be taller than the viewport and scroll.
    ScrollBox1->setWidgetResizable(false);
    nv->addWidget(ScrollBox1);
    pbBig = new TPaintBox;
    pbBig->setMouseTracking(true);
    ScrollBox1->setWidget(pbBig);
    connect(pbBig, &TPaintBox::OnPaint, this, [this](TPaintBox*, QPainter& p) { pbBigPaint(p); });
    connect(pbBig, &TPaintBox::OnMouseMove, this, [this](TPaintBox* box, QPoint pos) {
        // The paint box moves with the scrolling, so its y must be mapped: scrolled by 300, y 1320
        // is window y 1020.
        if (nbFullScreen->currentWidget() == tsNotes)
            FMain->frmToolFrontForm->FollowMouse(size(), box->mapTo(this, pos).y());
    });
    setMouseTracking(true);
}

void TfrmFullScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The width follows the viewport, but the height only grows here, so a tall note stays
    // scrollable.
    pbBig->resize(ScrollBox1->viewport()->width(),
                  std::max(pbBig->height(), ScrollBox1->viewport()->height()));
}

void TfrmFullScreen::pbBigPaint(QPainter& P) {
    if (FMain->S.MemBmp.isNull() || FMain->ViewMode() != vmEntireNote) return;
    FMain->PaintNoteView(P, pbBig, ScrollBox1, tsNotes->height());
}

void TfrmFullScreen::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    FMain->frmToolFrontForm->hide();
    // Skipped when the mode has already changed, so that closing does not undo the newer view.
    if (FMain->ViewMode() == vmEntireNote) FMain->SetViewMode(FMain->PreviousViewMode);
}

void TfrmFullScreen::keyPressEvent(QKeyEvent* e) {
    FMain->HandleKeyDown(TKeyTable::FullScreen, e->key(), e->modifiers());
    FMain->HandleKeyPress(TKeyTable::FullScreen, e->text());
}
