// The desktop hook on X11: every left-button press, pointer move and left-button release of the
// display reported to one callback with its screen position and its source, while an invisible
// window that catches the pointer keeps those events from the desktop; and the way back: left
// button events injected through the X test extension and the cursor placed by the program.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace vx::desktop {

enum class THookKind : uint8_t { Down, Move, Up };

struct THookEvent {
    THookKind Kind;
    QPoint Pos;     // screen position
    uint32_t Extra; // source tag (source_tags.h)
};

class TX11DesktopHook : public QObject {
    Q_OBJECT
  public:
    using Sink = std::function<void(const THookEvent&)>;
    // True where the tool bar's own bars and panels are: presses there go to them.
    using OwnArea = std::function<bool(QPoint)>;

    explicit TX11DesktopHook(QObject* Parent = nullptr);
    ~TX11DesktopHook() override;

    // Connects to the X display of DISPLAY; false (with Error) when there is none or it lacks
    // the input extension 2.2 or the test extension, as under Wayland.
    bool Open(std::string* Error = nullptr);
    bool IsOpen() const { return fDpy != nullptr; }

    // Starts reporting to OnEvent; the catching window stays right below the window AboveWindow
    // (the tool bar), so the tool bar's own parts still take their clicks.
    bool RunHook(Sink OnEvent, OwnArea Own, unsigned long AboveWindow);
    void KillHook();
    bool Running() const { return fRunning; }
    // Puts the catching window back right below the tool bar (after the tool bar was raised).
    void Restack();

    // One left-button event at the cursor. A press goes to the window under the cursor: the
    // catching window steps aside until the matching release.
    void InjectButton(bool Down);
    void SetCursorPos(QPoint P);
    // The cursor shown over the catching window: the pen picture (hot spot Hot) or the
    // desktop's own.
    void SetPenCursor(const QImage& Picture, QPoint Hot);
    void ShowPenCursor(bool On);

    // Where the window Window takes pointer input (its other parts let it through to the
    // catching window): the tool bar's bars and panels, not its strokes.
    void SetInputShape(unsigned long Window, const QRegion& Shape);

    // Number of own injected events still expected back (tests).
    size_t PendingOwn() const { return fOwn.size(); }
    // Serves the events already queued on the connection (also run by the socket notifier).
    void Drain();

  private:
    struct OwnEvent {
        bool Down;
        int64_t AtMs;
    };
    void HandleRaw(int EvType, int SourceId, int DeviceId, int Button);
    void HandleCatcherMotion(QPoint Pos);
    void Report(const THookEvent& E);
    std::string DeviceName(int Id);
    void MapCatcher(bool On);
    void LetGoOfHeldButton();

    Display* fDpy = nullptr;
    int fXiOpcode = -1;
    unsigned long fRoot = 0, fCatcher = 0, fAbove = 0, fPenCursor = 0;
    bool fRunning = false, fCatcherMapped = false, fPenShown = false;
    bool fOwnPress = false;      // a press on the tool bar's own parts is under way
    bool fInjectionDown = false; // the test device holds the left button
    bool fHandedBack = false;    // an injected press went to the desktop
    // The input device (and its master) whose left button is down, when it is not the test
    // device; the device let go of for a handed-back press, and whether the server's release
    // of its button (which is not the teacher's) came already.
    int fHeldSource = 0, fHeldMaster = 0, fLetGoSource = 0;
    bool fLetGoAnswered = false;
    Sink fSink;
    OwnArea fOwnArea;
    std::deque<OwnEvent> fOwn;
    uint32_t fLastTag = 0;    // source of the last button event
    QPoint fLastMove{-1, -1}; // where the last reported move went
    std::map<int, std::string> fNames;
    std::unique_ptr<QSocketNotifier> fNotifier;
};

} // namespace vx::desktop
