// CLucetraDlg: the never-shown main dialog of the first-generation programs. It owns the tracking
// engine, the tray icon, the settings, the language texts and the update check, carries the
// start-up sequence, answers the tray's commands and the program's own messages, follows cameras
// being plugged in or pulled out and the display changing, and ends the program.
#pragma once

#include "pointer1/engine/tracking_engine.h"
#include "pointer1/shell/language.h"
#include "pointer1/shell/settings_file.h"
#include "pointer1/shell/update_check.h"
#include "pointer1/windows/alignment_dlg.h"
#include "pointer1/windows/configuration_dlg.h"
#include "pointer1/windows/main_link.h"
#include "pointer1/windows/wizard.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vx::msg {
class NamedMutex;
}

namespace vx::p1 {

class CCalibrationDlg;
class CSplashScreen;
class CTrayIcon;

// What the dialog uses of the machine; tests and the simulated unit put their own in.
struct ShellEnvironment {
    vx::FtdiBus* bus = nullptr;
    vx::inject::InputSink* sink = nullptr;
    WindowLookup* windows = nullptr;
    p2::LinkClock* clock = nullptr;    // register pauses (none: real time)
    QString programFolder;             // language files and the updater (none: beside the program)
    QString configPath;                // the settings file (none: configFilePath())
    std::vector<MonitorInfo> monitors; // none: the desktop's screens
    std::function<QSize()> screen;     // none: the primary screen's size
    QLocale::Language systemLanguage = QLocale::system().language();
    bool updateCheck = true;
    // Runs `then` after `ms` milliseconds (none: a timer of the event loop).
    std::function<void(int ms, std::function<void()> then)> after;
    // Ends the program with the code (none: the event loop ends).
    std::function<void(int code)> exit;
    // Starts an outside program with an argument list (none: detached, no shell).
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // The calibration window was made, and tracking has started (the simulated unit follows both).
    std::function<void(CCalibrationDlg&)> calibrationWindowMade;
    std::function<void()> trackingStarted;
};

// The settings file beside the program when that folder can be written, else in the user's
// configuration folder: "Lucetra.ini" or "Orbelle.ini".
QString configFilePath(const Edition& edition);

class CLucetraDlg : public QWidget, public MainDialogLink, private EngineHost {
  public:
    CLucetraDlg(const Edition& edition, ShellEnvironment env);
    ~CLucetraDlg() override;

    // The start-up sequence; false when the program ends at once (second instance, open failure).
    bool OnInitDialog();
    void OnCommand(int id);
    void OnMessage(msg::UINT message);
    // A camera was plugged in or pulled out (the udev notice), and the display changed.
    void OnDeviceChange();
    void OnDeviceArrival();
    void OnDeviceRemoveComplete();
    void OnDisplayChange();

    void SaveSettings();
    void LoadSettings();
    void LoadCalibration();
    void RunStartWizard(std::function<void()> then = {});
    void OnStartWizard();
    void OnConfiguration();
    void OnStartCalibration();
    void OnCameraView();
    void OnAbout();
    void StartUpdateCheck();
    bool SetStartupShortcut(bool create, const QString& name);
    static QString startupShortcutPath(const QString& name);

    // MainDialogLink
    const Edition& edition() const override { return edition_; }
    CTrackingEngine& engine() override { return *engine_; }
    ProgramSettings& program() override { return program_; }
    QString text(const QString& key) const override { return texts_.text(key); }
    int languageIndex() const override { return language_; }
    int wizardSource() const override { return wizardSource_; }
    int ask(const QString& text, int style, const QString& caption = QString()) override;
    void postRecalibrate() override;
    void runCameraView() override;
    bool newVersionFound() const override { return newVersion_; }
    QStringList serverAliases() const override;
    void launchUpdater() override;

    // State for the tests and the program's log.
    const QString& languageCode() const { return languageCode_; }
    const QString& configPath() const { return configPath_; }
    int runState() const { return engine_->settings().runState; }
    CTrayIcon* tray() const { return tray_.get(); }
    CStartWizardDlg* wizard() const { return wizard_; }
    CConfigurationDlg* configuration() const { return config_; }
    CCalibrationDlg* calibrationWindow() const { return calib_.get(); }
    CAlignmentDlg* cameraView() const { return view_; }
    bool cursorHidden() const { return cursorHidden_; }
    int serverCount() const { return serverCount_; }
    QString builtInUpdateFolder() const;
    bool updateCheckDone() const { return updateDone_; }
    bool settingsRead() const { return settingsRead_; }
    CSplashScreen* splash() const { return splash_.get(); }
    CPenOutput& pens() { return *pens_; }

  private:
    // EngineHost (the reader threads call some of these).
    std::vector<MonitorInfo> monitors() override;
    void postToDialog(msg::UINT message) override;
    void saveSettings() override;
    void calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) override;
    void pictureReady(const ImageAssembler& picture) override;

    bool CheckSingleInstance();
    void ChooseLanguage();
    void openWizard(int source, std::function<void()> then);
    void wizardFinished(CStartWizardDlg& wizard, bool atStartUp);
    void startUpFailed();
    void startUpTail();
    void readSettingsForCameras();
    void loadCalibrationForCameras();
    bool keepsSettingsInCamera() const;
    void trayAgain();
    std::vector<uint32_t> listBridges();
    void closeWindows();
    void OnDestroy();
    void OnStartScribora();
    void OnKeyboard();
    void showCursor();
    void startTracking();
    void onUpdateResult(const UpdateResult& result);
    void later(int ms, std::function<void()> then);
    QSize screenSize() const;
    QString applicationTitle() const;

    const Edition& edition_;
    ShellEnvironment env_;
    std::unique_ptr<CPenOutput> pens_;
    std::unique_ptr<CTrackingEngine> engine_;
    ProgramSettings program_;
    QString configPath_, languageCode_;
    int language_ = 0;
    LanguageTexts texts_;
    int wizardSource_ = wizardsource::None;
    bool newVersion_ = false;
    int arrivals_ = 0, prevCameraCount_ = 0;
    // The camera bridges present at the last notice (their locations, sorted).
    std::vector<uint32_t> bridges_;
    bool settingsRead_ = false, cursorHidden_ = false, updateDone_ = false, destroyed_ = false;
    bool tessamirTitle_ = false;
    int serverCount_ = 0;
    QStringList aliases_, servers_;
    std::unique_ptr<vx::msg::NamedMutex> mutex_;
    msg::HWND hwnd_ = 0;
    std::unique_ptr<CTrayIcon> tray_;
    std::unique_ptr<CSplashScreen> splash_;
    std::unique_ptr<CCalibrationDlg> calib_;
    QPointer<CStartWizardDlg> wizard_;
    QPointer<CConfigurationDlg> config_;
    QPointer<CAlignmentDlg> view_;
    std::mutex viewMutex_; // the reader thread draws into the camera view
    CAlignmentDlg* viewForReader_ = nullptr;
    std::atomic<bool> updateCancel_{false};
    std::thread updateThread_;
};

} // namespace vx::p1
