/*
 * Shows the floating control bar of the full-monitor views and passes its commands to the main
 * window. The constructor builds the shaped window and connects its buttons and sliders to
 * TfrmPlayerMain methods; only restore is handled here, since it also closes the bar. Mouse moves
 * reach FollowMouse, which asks ControlBarPlace whether and where the bar belongs. Key presses go
 * to the main window under the bar's own key table.
 */
#include "player/shell/control_bar.h"

#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "player/shell/player_faces.h"
#include "player/shell/player_main.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>

// For a window of 1920 x 1080 the bar shows from MouseY 1018 down, at ((1920 - 921) / 2, 1018) =
// (499, 1018). When the result is false TopLeft is left untouched, so it must not be used.
bool ControlBarPlace(QSize Size, int MouseY, QPoint& TopLeft) {
    if (MouseY < Size.height() - 62) return false;
    TopLeft = QPoint((Size.width() - 921) / 2, Size.height() - 62);
    return true;
}

TfrmToolFrontForm::TfrmToolFrontForm(TfrmPlayerMain* Main)
    : QWidget(Main, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FMain(Main) {
    setObjectName(QStringLiteral("frmToolFrontForm"));
    setFixedSize(877, 62);
    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    const QImage bar = FindPngResource(QString::fromLatin1(kControlBarPicture));
    image1->setPixmap(QPixmap::fromImage(bar));
    image1->setGeometry(0, 0, 879, 62);
    // The bar's picture gives the window its shape: the magenta corners are cut away.
    if (!bar.isNull())
        setMask(QBitmap::fromImage(
            bar.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskOutColor).copy(0, 0, 877, 62)));
    // The picture names are built from one stem: "play" loads play_normal, play_over, play_down
    // and play_disable, so a new button needs pictures named that way.
    const auto make = [this](const char* name, const QString& face, int x, int y, int w, int h) {
        auto* b = new TPngImageButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->SetPngNormal(FindPngResource(face + QStringLiteral("_normal")));
        b->SetPngEnter(FindPngResource(face + QStringLiteral("_over")));
        b->SetPngPress(FindPngResource(face + QStringLiteral("_down")));
        b->SetPngDisable(FindPngResource(face + QStringLiteral("_disable")));
        b->setFixedSize(w, h);
        b->move(x, y);
        return b;
    };
    btnPlay = make("btnPlay", QStringLiteral("play"), 320, 4, 46, 46);
    btnStop = make("btnStop", QStringLiteral("stop"), 366, 4, 41, 43);
    btnPrev = make("btnPrev", QStringLiteral("prev"), 407, 4, 41, 43);
    btnNext = make("btnNext", QStringLiteral("next"), 448, 4, 41, 43);
    btnRestore = make("btnRestore", QStringLiteral("restore"), 506, 4, 41, 43);
    btnSelStart = make("btnSelStart", QStringLiteral("selstart"), 55, 25, 30, 29);
    btnSelEnd = make("btnSelEnd", QStringLiteral("selend"), 84, 25, 30, 29);
    btnSelClear = make("btnSelClear", QStringLiteral("selclear"), 113, 25, 30, 29);
    btnMute = new TPngImageButton(this);
    btnMute->setObjectName(QStringLiteral("btnMute"));
    btnMute->SetPngNormal(FindPngResource(QStringLiteral("VOLUME_ON")));
    btnMute->setFixedSize(20, 14);
    btnMute->move(684, 16);
    auto* image3 = new QLabel(this);
    image3->setGeometry(496, 4, 3, 40);
    image3->setStyleSheet(QStringLiteral("background: #202020"));
    // adjustSize must follow the bold font and fits the label to its first text only; no layout
    // widens it when a longer text is set.
    const auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white"));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    lblTime = label("lblTime", QStringLiteral("0.00:00"), 703, 39);
    Label2 = label("Label2", QStringLiteral("/"), 740, 38);
    lblTotalTime = label("lblTotalTime", QStringLiteral("0.00:00"), 752, 39);
    jtMediaTracker = new TCorvelTracker(this);
    jtMediaTracker->setObjectName(QStringLiteral("jtMediaTracker"));
    jtMediaTracker->SetTumbWidth(10);
    // Must be on before a range can be marked: the tracker ignores SetSelStart and SetSelEnd while
    // selection is off.
    jtMediaTracker->SetSelEnable(true);
    jtMediaTracker->DrawStream = true;
    jtMediaTracker->ShowCaption = false;
    jtVolume = new TCorvelTracker(this);
    jtVolume->setObjectName(QStringLiteral("jtVolume"));
    jtVolume->SetTumbWidth(10);
    jtVolume->DrawStream = true;
    jtVolume->ShowCaption = true;

    connect(btnPlay, &TPngImageButton::OnClick, FMain, [this] { FMain->btnPlayClick(); });
    connect(btnStop, &TPngImageButton::OnClick, FMain, [this] { FMain->btnStopClick(); });
    connect(btnPrev, &TPngImageButton::OnClick, FMain, [this] { FMain->btnPrevClick(); });
    connect(btnNext, &TPngImageButton::OnClick, FMain, [this] { FMain->btnNextClick(); });
    connect(btnSelStart, &TPngImageButton::OnClick, FMain, [this] { FMain->btnSelStartClick(); });
    connect(btnSelEnd, &TPngImageButton::OnClick, FMain, [this] { FMain->btnSelEndClick(); });
    connect(btnSelClear, &TPngImageButton::OnClick, FMain, [this] { FMain->btnSelClearClick(); });
    connect(btnRestore, &TPngImageButton::OnClick, this, [this] { btnRestoreClick(); });
    connect(btnMute, &TPngImageButton::OnClick, FMain, [this] {
        FMain->btnMuteClick();
        FMain->ChangeMuteBtn();
    });
    connect(jtMediaTracker, &TCorvelTracker::OnMouseDown, FMain,
            [this](TCorvelTracker*, Qt::MouseButton, QPoint) { FMain->jtMediaTrackerMouseDown(); });
    // The value is handed over on release, when the drag has already stored it; OnChangedValue,
    // which fires at each step of a drag, is not connected here.
    connect(jtMediaTracker, &TCorvelTracker::OnMouseUp, FMain,
            [this](TCorvelTracker* t, Qt::MouseButton, QPoint) { FMain->jtMediaTrackerMouseUp(t->Value()); });
    connect(jtVolume, &TCorvelTracker::OnMouseUp, FMain,
            [this](TCorvelTracker* t, Qt::MouseButton, QPoint) { FMain->VolumeReleased(int(t->Value())); });
}

// The sliders get their place on the first show only; until then they keep the 150 x 24 size from
// their own constructor.
void TfrmToolFrontForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!bFirstShow) return;
    jtVolume->setGeometry(708, 18, 109, 11);
    jtMediaTracker->setGeometry(0, 52, 877, 10);
    bFirstShow = false;
}

void TfrmToolFrontForm::btnRestoreClick() {
    // Read before anything closes: closing the full-screen window runs its closeEvent, which may
    // switch the view itself, and the second test must still see the mode at the click.
    const TViewMode mode = FMain->ViewMode();
    if (mode == vmEntireNote && FMain->frmFullScreen) FMain->frmFullScreen->close();
    if (mode == vmEntireVideo || mode == vmEntireNote) FMain->SetViewMode(FMain->PreviousViewMode);
    close();
}

void TfrmToolFrontForm::FollowMouse(QSize Size, int MouseY) {
    QPoint at;
    if (!ControlBarPlace(Size, MouseY, at)) {
        hide();
        return;
    }
    // Moving comes before showing so that a hidden bar does not appear at its old place first.
    move(at);
    show();
    raise();
}

// Each key goes out twice, first as a code with modifiers, then as text; the text is empty for
// keys such as the arrows.
void TfrmToolFrontForm::keyPressEvent(QKeyEvent* e) {
    FMain->HandleKeyDown(TKeyTable::ControlBar, e->key(), e->modifiers());
    FMain->HandleKeyPress(TKeyTable::ControlBar, e->text());
}
