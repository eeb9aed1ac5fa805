// The spotlight and the screen curtain: shown from the tools menu over the drawing area, placed
// by the tool position, one at a time.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/screen_covers.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

int TfrmCanvas::BottomBarHeight() const {
    return pnlTopBottom ? pnlTopBottom->height() : 0;
}

void TfrmCanvas::EnableCoverItems(bool On) {
    for (QAction* a : {mnuSpotlight, mnuWarpScreen})
        if (a) a->setEnabled(On);
    for (const char* item : {"mnuSpotlight", "mnuWarpScreen"})
        SetToolWindowItemEnabled(QStringLiteral("frmFloatMain"), QLatin1String(item), On);
}

void TfrmCanvas::PlaceCover(TScreenCover* Cover, int Prop1Left) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const bool dual = ConfigInfo.UseDual && QGuiApplication::screens().size() > 1 && s;
    const QRect area = dual ? s->virtualGeometry() : QRect(0, 0, width(), height());
    const int L = area.left(), T = area.top(), W = area.width(), H = area.height();
    const int bw = Cover->btnClose->width();
    const int barH = pnlTopBottom ? pnlTopBottom->height() : 0;
    const int sideW = pnlLeftRight ? pnlLeftRight->width() : 0;
    QRect bounds;
    int closeLeft = W - 2 * bw;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
        bounds = QRect(L, T, W, H - barH);
        break;
    case fpTop:
        bounds = QRect(L, T + barH, W, H - barH);
        break;
    case fpLeft:
        bounds = QRect(sideW, T, W - sideW, H);
        closeLeft = W - 4 * bw;
        break;
    case fpRight:
        bounds = QRect(L, T, pnlLeftRight ? pnlLeftRight->x() : W, H);
        closeLeft = W - 4 * bw;
        break;
    case fpFloating:
        bounds = QRect(L, T, W, H);
        break;
    default:
        break;
    }
    // In the other positions the cover keeps the bounds it had.
    if (bounds.isValid()) Cover->setGeometry(bounds);
    Cover->PlaceButtons(bounds.isValid(), closeLeft, Prop1Left);
}

namespace {

// The cover of type T, made once and kept; its closing gives the board its items back.
template <class T> T* Cover(TfrmCanvas* Board, const char* FormName) {
    auto* cover = qobject_cast<T*>(FindToolWindow(QLatin1String(FormName)));
    if (!cover) {
        cover = new T(Board);
        QObject::connect(cover, &TScreenCover::Closed, Board, [Board] { Board->EnableCoverItems(true); });
    }
    return cover;
}

} // namespace

void TfrmCanvas::mnuSpotlightClick() {
    TfrmSpot* spot = Cover<TfrmSpot>(this, "frmSpot");
    spot->show();
    PlaceCover(spot, 8);
    // The hole is centred once the window has its final size.
    spot->Timer1.start();
    EnableCoverItems(false);
}

void TfrmCanvas::mnuWarpScreenClick() {
    TfrmWarp* warp = Cover<TfrmWarp>(this, "frmWarp");
    warp->show();
    PlaceCover(warp, 24);
    EnableCoverItems(false);
}
