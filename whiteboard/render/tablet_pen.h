// Reads the pen pressure of a pen tablet for the brush: a system context whose packet queue
// is filled from the tablet events of the window system (positions keep arriving as mouse
// events; only the pressure is taken from the packets).
#pragma once

#include <cstdint>
#include <deque>

class QObject;
class QTabletEvent;

// The tablet context record, with the published field names of the tablet interface.
struct tagLOGCONTEXTA {
    char lcName[40] = {};
    uint32_t lcOptions = 0;
    uint32_t lcStatus = 0;
    uint32_t lcLocks = 0;
    uint32_t lcMsgBase = 0;
    uint32_t lcDevice = 0;
    uint32_t lcPktRate = 0;
    uint32_t lcPktData = 0;
    uint32_t lcPktMode = 0;
    uint32_t lcMoveMask = 0;
    uint32_t lcBtnDnMask = 0;
    uint32_t lcBtnUpMask = 0;
    int32_t lcInOrgX = 0;
    int32_t lcInOrgY = 0;
    int32_t lcInOrgZ = 0;
    int32_t lcInExtX = 0;
    int32_t lcInExtY = 0;
    int32_t lcInExtZ = 0;
    int32_t lcOutOrgX = 0;
    int32_t lcOutOrgY = 0;
    int32_t lcOutOrgZ = 0;
    int32_t lcOutExtX = 0;
    int32_t lcOutExtY = 0;
    int32_t lcOutExtZ = 0;
    int32_t lcSensX = 0;
    int32_t lcSensY = 0;
    int32_t lcSensZ = 0;
    int32_t lcSysMode = 0;
    int32_t lcSysOrgX = 0;
    int32_t lcSysOrgY = 0;
    int32_t lcSysExtX = 0;
    int32_t lcSysExtY = 0;
    int32_t lcSysSensX = 0;
    int32_t lcSysSensY = 0;
};
static_assert(sizeof(tagLOGCONTEXTA) == 172, "the context record of the tablet interface");

// One packet with the data bits the context asks for, in their order.
struct TTabletPacket {
    uint32_t pkCursor = 0;
    uint32_t pkButtons = 0; // relative: button number in the low word, change code in the high word
    int32_t pkX = 0;        // context output coordinates (screen pixels times ten)
    int32_t pkY = 0;
    uint32_t pkNormalPressure = 0; // 0 .. PenStress
};
static_assert(sizeof(TTabletPacket) == 20, "five 32-bit packet fields");

namespace vx::tablet {
constexpr uint32_t CXO_SYSTEM = 0x0001;
constexpr uint32_t CXO_MESSAGES = 0x0004;
constexpr uint32_t PK_CURSOR = 0x0020;
constexpr uint32_t PK_BUTTONS = 0x0040;
constexpr uint32_t PK_X = 0x0080;
constexpr uint32_t PK_Y = 0x0100;
constexpr uint32_t PK_NORMAL_PRESSURE = 0x0400;
constexpr uint32_t kPacketData = PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE; // 0x05E0
constexpr uint32_t TBN_NONE = 0, TBN_UP = 1, TBN_DOWN = 2; // relative button change codes
constexpr int kQueueSize = 128; // packets kept; the oldest are dropped when the queue is full
} // namespace vx::tablet

class TTabletPen {
  public:
    // Looks for a stylus among the known input devices (the tablet interface is present
    // when there is one).
    TTabletPen();

    // Fills the context record and opens the context; then Enable when bActive, else Disable.
    // True when a context was opened. Without a stylus the request is remembered, and the
    // context opens when the first tablet event shows one.
    bool TabletInit(bool bActive);
    void Enable();
    void Disable();
    // Closes the context; the reader may be freed afterwards.
    void TabletUnInit();

    // True while the tablet interface is present (a stylus is known): the builders may read packets.
    bool PacketReaderBound() const { return fLibraryPresent; }
    // Copies up to cMaxPkts of the oldest queued packets into lpPkts and removes them from the
    // queue; returns how many. 0 without an open context.
    int WTPacketsGet(uint32_t hCtx, int cMaxPkts, TTabletPacket* lpPkts);

    // Queues the packet of a tablet press, move or release (pressure 0..1 scaled to PenStress);
    // any tablet event shows that a stylus exists.
    void PushTabletEvent(const QTabletEvent& event);
    // Queues a packet as the tablet would; dropped without an open, enabled context.
    void PushPacket(const TTabletPacket& packet);

    uint32_t hTablet() const { return fTablet; }
    bool Disabled() const { return fDisabled; }
    const tagLOGCONTEXTA& lcMine() const { return fContext; }
    bool ContextEnabled() const { return fContextEnabled; }
    bool ContextOnTop() const { return fContextOnTop; }
    int QueuedPackets() const { return static_cast<int>(fQueue.size()); }

    QObject* ServerHandle = nullptr; // the window that owns the context
    bool TabletDraw = false;         // set by the brush builder while a stroke takes tablet pressure
    int32_t PenStress = 1024;        // the pressure that counts as full pressure

  private:
    static bool StylusKnown();
    void WTInfoDefaultSystemContext(tagLOGCONTEXTA& ctx) const;
    bool OpenContext();

    bool fLibraryPresent = false;
    bool fStylusSeen = false;
    bool fInitRequested = false;
    bool fInitActive = false;
    tagLOGCONTEXTA fContext;
    uint32_t fTablet = 0;
    bool fDisabled = false;
    bool fContextEnabled = false;
    bool fContextOnTop = false;
    int32_t fScreenWidth = 0;
    int32_t fScreenHeight = 0;
    std::deque<TTabletPacket> fQueue;
};
