// The pointer program's main dialog: never shown, it owns the engine, the settings, the tray,
// the wizard, the alignment view and the windows made on demand, wires them together and meets
// the outside (the whiteboard, the keyboard hook, the on-screen keyboard, device, sleep and
// display notices, the end of the program).
#pragma once

#include "platform/ftdi_port.h"
#include "platform/inject/input_sink.h"
#include "platform/winmsg/messages.h"
#include "pointer2/app/keyboard_hook.h"
#include "pointer2/config/pointer_config.h"
#include "pointer2/engine/lucetra2maincontrol.h"
#include "pointer2/windows/engineermode.h"

#include <QDialog>
#include <QImage>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QMessageBox;
class QTimer;

namespace vx::p2 {

class AlignmentDlg;
class CalibDlg;
class LPCheck;
class Lucetra2MessageFilter;
class Lucetra2Tray;
class WizardDlg;

// What the main dialog runs on; the program gives the machine's parts, tests simulated ones.
struct Lucetra2Environment {
    QString configFolder;                           // empty: the installation's data folder
    vx::FtdiBus* bus = nullptr;                     // where the camera units are (required)
    vx::inject::InputSink* sink = nullptr;          // where pen output goes (required)
    LinkClock* clock = nullptr;                     // the link's waits (real when null)
    std::function<void(int ms)> sleep;              // the engine's and the dialog's waits (real when empty)
    Lucetra2MessageFilter* filter = nullptr;        // the application's (none: the dialog filters itself)
    std::function<void(CalibDlg&)> calibWindowMade; // told of each new calibration window
    std::function<void(int code)> exitLoop;         // ends the program (default: the event loop's exit)
};

class Lucetra2 : public QDialog {
    Q_OBJECT
  public:
    // The program's name in the autostart folder and the keyboard settings key.
    static constexpr const char* kName = "Lucetra2";

    explicit Lucetra2(Lucetra2Environment env, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Lucetra2() override;

    void startUp();

    // Parts, for the program's tests.
    PointerConfig& config() { return *config_; }
    lucetra2maincontrol* control() const { return control_.get(); }
    CalibDlg* calibWindow() const { return calib_.get(); }
    Lucetra2Tray* tray() const { return tray_.get(); }
    WizardDlg* wizard() const { return wizard_.get(); }
    AlignmentDlg* alignment() const { return alignment_.get(); }
    EngineerMode* engineer() const { return engineer_.get(); }
    LPCheck* laserCheck() const { return laserCheck_.get(); }
    vx::msg::HWND windowHandle() const { return hwnd_; }
    // Whether the tray could be shown; without one the dialog itself offers the tray's items.
    bool trayShown() const { return trayShown_; }

    // The notices of the machine: a USB device came or went, sleep, wake-up, new screens.
    void deviceChangeNotice();
    void suspendNotice();
    void resumeNotice();
    void displayChangeNotice();

    // Where the autostart entry of the program lies.
    static QString startupShortcutPath(const QString& name);
    static void updateStartupShortcut(bool create, const QString& name);
    // The on-screen keyboard program the settings name ("onboard" when they name none).
    QString keyboardProgram() const;

  public slots:
    void StartWizardMenu();
    void StartLPMenu();
    void StartLPTracking();
    void StartAlignmentDisplay();
    void StopAlignmentDisplay(int nDevNum);
    void StartACalibration();
    void StartMCalibration();
    void StartPenMode();
    void StartLaserMode();
    void updateAlignImage(QImage sImage);
    void StartSIPF();
    void StartScribora();
    void StartAbout();
    void updateConfigFirm();
    void updateConfigFile();
    void handleEventData(quint64 target, bool bIntel);
    void slotTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void changeDevice();
    void noiseProcess();
    void closeMessage();
    void startEnginnerMode(int nDevNum);
    void engModeCamUpDate(int nDevNum, vx::p2::ALIGNMENT_VIEW_MODE eMode, bool bModeChange);
    void engModeCamParamSend(int nDevNum, QString strAddr, QString strValue);
    void callClose();
    void resultKeySendToPJStart(bool bWait);
    void resultKeySendToPJExecute();
    void keyActionReception(uint nKeyActionNo);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControl(bool create);
    void createTray(bool create);
    void createWizard(bool create);
    void createAlignment(bool create);
    void createEngineerMode(bool create, int device);
    void createLaserCheck(bool create);
    void registerWindow();
    void offerTrayItemsHere();
    void openWizard();
    // Pen or laser mode: acts only when the current mode is `from`.
    void switchMode(int from, void (lucetra2maincontrol::*start)());
    void devicesTail();
    void tearDown();
    QString firmwareText(const QString& separator) const;
    void sleepMs(int ms);

    Lucetra2Environment env_;
    std::unique_ptr<PointerConfig> config_;
    std::unique_ptr<CalibDlg> calib_;
    std::unique_ptr<lucetra2maincontrol> control_;
    std::unique_ptr<Lucetra2Tray> tray_;
    std::unique_ptr<WizardDlg> wizard_;
    std::unique_ptr<AlignmentDlg> alignment_;
    std::unique_ptr<EngineerMode> engineer_;
    std::unique_ptr<LPCheck> laserCheck_;
    QMessageBox* warningBox_ = nullptr;
    QTimer* warningTimer_ = nullptr;
    std::unique_ptr<KeyboardHook> hook_;
    std::unique_ptr<Lucetra2MessageFilter> ownFilter_;
    vx::msg::HWND hwnd_ = 0;
    bool trayShown_ = false;
    bool closed_ = false;
    bool keyWarned_ = false; // the missing keyboard device was reported once
};

} // namespace vx::p2
