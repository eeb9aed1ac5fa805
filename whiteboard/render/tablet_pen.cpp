/*
 * Turns tablet events into packets and holds them in a bounded queue that WTPacketsGet drains
 * oldest first. TabletInit fills the context record and, once a stylus is known, sets a nonzero
 * handle; otherwise PushTabletEvent repeats the request when the first event arrives. Packets
 * enter only while that handle is set and the context is enabled, so Enable and Disable act as the
 * gate and do nothing without a handle.
 */
#include "whiteboard/render/tablet_pen.h"

#include "platform/numeric.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>

#include <algorithm>
#include <cstring>

using namespace vx::tablet;

namespace {

constexpr char kContextName[] = "Vantorix Pen Computing";
constexpr int32_t kOutputScale = 10; // context output units per screen pixel
constexpr int32_t kFix32One = 0x10000;

uint32_t ButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return 1; // the barrel button
    case Qt::MiddleButton:
        return 2;
    default:
        return 0; // the tip
    }
}

uint32_t CursorNumber(QPointingDevice::PointerType type) {
    switch (type) {
    case QPointingDevice::PointerType::Cursor:
        return 0; // a puck
    case QPointingDevice::PointerType::Eraser:
        return 2;
    default:
        return 1; // the pen tip
    }
}

} // namespace

TTabletPen::TTabletPen() {
    fLibraryPresent = StylusKnown();
}

bool TTabletPen::StylusKnown() {
    for (const QInputDevice* device : QInputDevice::devices()) {
        switch (device->type()) {
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return true;
        default:
            break;
        }
    }
    return false;
}

void TTabletPen::WTInfoDefaultSystemContext(tagLOGCONTEXTA& ctx) const {
    // The default system context: the whole tablet mapped onto the whole screen, in pixels.
    ctx = tagLOGCONTEXTA{};
    // The record was just zeroed, so copying at most 39 characters leaves a terminating zero.
    std::strncpy(ctx.lcName, "Default System", sizeof(ctx.lcName) - 1);
    ctx.lcOptions = CXO_SYSTEM;
    ctx.lcPktRate = 100;
    ctx.lcPktData = PK_X | PK_Y | PK_BUTTONS;
    ctx.lcMoveMask = PK_X | PK_Y | PK_BUTTONS;
    ctx.lcBtnDnMask = 0xFFFFFFFFu;
    ctx.lcBtnUpMask = 0xFFFFFFFFu;
    ctx.lcInExtX = ctx.lcOutExtX = ctx.lcSysExtX = fScreenWidth;
    ctx.lcInExtY = ctx.lcOutExtY = ctx.lcSysExtY = fScreenHeight;
    ctx.lcSensX = ctx.lcSensY = ctx.lcSensZ = kFix32One;
    ctx.lcSysSensX = ctx.lcSysSensY = kFix32One;
}

bool TTabletPen::TabletInit(bool bActive) {
    fInitRequested = true;
    fInitActive = bActive;
    // TabletUnInit clears fLibraryPresent but not fStylusSeen, so a stylus that has already sent
    // an event counts here even if the device list shows none.
    if (!fLibraryPresent) fLibraryPresent = fStylusSeen || StylusKnown();

    fScreenWidth = 0;
    fScreenHeight = 0;
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            fScreenWidth = screen->size().width();
            fScreenHeight = screen->size().height();
        }
    }

    // Without a stylus the record keeps its earlier contents, and only the fields assigned below
    // change.
    if (fLibraryPresent) WTInfoDefaultSystemContext(fContext);
    std::memset(fContext.lcName, 0, sizeof(fContext.lcName));
    std::memcpy(fContext.lcName, kContextName, sizeof(kContextName));
    fContext.lcOptions |= CXO_MESSAGES;
    fContext.lcPktData = kPacketData;
    fContext.lcPktMode = PK_BUTTONS;
    fContext.lcMoveMask = kPacketData;
    fContext.lcBtnUpMask = fContext.lcBtnDnMask;
    fContext.lcOutOrgX = 0;
    fContext.lcOutOrgY = 0;
    // The extent uses the same factor as the packet positions: a screen 1920 pixels wide gives
    // 19200 units. With no screen found it is 0.
    fContext.lcOutExtX = fScreenWidth * kOutputScale;
    fContext.lcOutExtY = fScreenHeight * kOutputScale;

    fTablet = 0;
    if (fLibraryPresent) {
        // Opened enabled and on top of the other contexts.
        fTablet = 1;
        fContextEnabled = true;
        fContextOnTop = true;
    }
    if (bActive)
        Enable();
    else
        Disable();
    // Reports whether a handle was set, not whether the context is enabled: an inactive start with
    // a stylus still returns true.
    return fTablet != 0;
}

void TTabletPen::Enable() {
    if (fTablet == 0) return;
    fContextEnabled = true;
    fContextOnTop = true;
    fDisabled = false;
}

void TTabletPen::Disable() {
    if (fTablet == 0) return;
    fContextEnabled = false;
    fContextOnTop = false;
    fDisabled = true;
    // A disabled context receives nothing; what it held is stale by the time it is enabled.
    fQueue.clear();
}

void TTabletPen::TabletUnInit() {
    fTablet = 0;
    fContextEnabled = false;
    fContextOnTop = false;
    fQueue.clear();
    fLibraryPresent = false;
    // Forgetting the request keeps a late tablet event from reopening the context; only another
    // TabletInit does.
    fInitRequested = false;
}

int TTabletPen::WTPacketsGet(uint32_t hCtx, int cMaxPkts, TTabletPacket* lpPkts) {
    // Zero is refused on its own because a closed context also has handle 0 and would otherwise
    // match.
    if (hCtx == 0 || hCtx != fTablet || cMaxPkts <= 0 || !lpPkts) return 0;
    const int n = std::min(cMaxPkts, static_cast<int>(fQueue.size()));
    std::copy_n(fQueue.begin(), n, lpPkts);
    fQueue.erase(fQueue.begin(), fQueue.begin() + n);
    return n;
}

void TTabletPen::PushTabletEvent(const QTabletEvent& event) {
    fStylusSeen = true;
    if (!fLibraryPresent) {
        // Set before TabletInit, which then skips its own search. Opening comes ahead of the event
        // switch, so a proximity event can open the context too, and a press that reveals the
        // stylus is itself queued if the request was active.
        fLibraryPresent = true;
        // The board asked for a context before any stylus was known: open it now.
        if (fInitRequested && fTablet == 0) TabletInit(fInitActive);
    }

    TTabletPacket packet;
    switch (event.type()) {
    case QEvent::TabletPress:
        // The right button gives 0x20001 on press and 0x10001 on release.
        packet.pkButtons = (TBN_DOWN << 16) | ButtonNumber(event.button());
        break;
    case QEvent::TabletRelease:
        packet.pkButtons = (TBN_UP << 16) | ButtonNumber(event.button());
        break;
    case QEvent::TabletMove:
        // The whole word is 0 here, so a move doesn't tell which button is held.
        packet.pkButtons = TBN_NONE;
        break;
    default:
        return; // proximity changes carry no packet
    }
    packet.pkCursor = CursorNumber(event.pointerType());
    const QPointF global = event.globalPosition();
    packet.pkX = vx::RoundHalfEven(global.x() * kOutputScale);
    packet.pkY = vx::RoundHalfEven(global.y() * kOutputScale);
    // A negative PenStress gives an upper limit of 0, which keeps the clamping range from
    // inverting. With 1024, a pressure of 0.5 becomes 512.
    const int64_t fullPressure = std::max<int32_t>(PenStress, 0);
    packet.pkNormalPressure =
        static_cast<uint32_t>(vx::RoundHalfEvenClamped(event.pressure() * PenStress, 0, fullPressure));
    PushPacket(packet);
}

void TTabletPen::PushPacket(const TTabletPacket& packet) {
    if (fTablet == 0 || !fContextEnabled) return;
    // Making room before the append keeps the queue at 128 packets at most, so a slow reader loses
    // the oldest pressures and still gets the latest.
    if (static_cast<int>(fQueue.size()) >= kQueueSize) fQueue.pop_front();
    fQueue.push_back(packet);
}
