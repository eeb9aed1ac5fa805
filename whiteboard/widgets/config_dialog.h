// TfrmConfig: the options dialog, in which the user edits the settings (folders, pen widths, the
// look of new notes, dual display, recording, contents and update servers, confirmations, tool
// position, language) and the system's speaker and microphone volumes.
#pragma once

#include "whiteboard/model/settings_record.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TBoardLink;
class TCMixer;

// The languages the dialog offers: caption and language identifier, in list order.
struct TConfigLanguage {
    const char* Caption; // UTF-8
    int Id;
};
extern const std::array<TConfigLanguage, 25> ConfigLanguages;

// The look of new notes as the dialog edits it.
struct TNoteLook {
    int NoteColor = 0;
    QString LogoFile;
    int LogoPos = 0; // 1..9, 0 when no position button is pressed
    int LogoTrans = 0;
    QString BGFile;
    int BGTrans = 0;
    bool operator==(const TNoteLook&) const = default;
};

// What the dialog is given besides the settings.
struct TConfigContext {
    QStringList VideoDevices, AudioDevices; // the board's capture device lists
    bool NewVersionFound = false;
    bool ScreenRecording = false; // the recording folder cannot change meanwhile
    QSize BoardSize;              // the board window's size, for the note look preview
};

class TfrmConfig : public QDialog {
    Q_OBJECT
  public:
    TfrmConfig(TBoardLink& Board, const TConfigContext& Context, QWidget* parent = nullptr);
    ~TfrmConfig() override;

    // Loads the settings into the controls.
    void LoadSettings(const TInfo& Info);
    // Stores the controls into Info, all but the note look (NoteLook) and the tool position,
    // which the board applies itself.
    void StoreSettings(TInfo& Info) const;
    TNoteLook NoteLook() const;
    // The position of the selected tool-position button (tested top, bottom, right, left,
    // floating), fpNone when none is selected.
    TToolPosition ChosenToolPosition() const;

    // Refill a profile list from its folder beside the program; the index of Name (exact), 0
    // when Name is empty and the list is not, -1 otherwise.
    int FillVideoProfile(const QString& Name);
    int FillAudioProfile(const QString& Name);

    // Handlers.
    void btnOkClick();
    void btnUpdateClick();
    void chkToolPosClick();
    void rbDefaultServerClick();
    void chkUseDVAudioClick();
    void cbVideoDeviceChange();
    void btnNotePreviewClick();
    void tbSoundChange();
    void tbMicChange();
    void edtDocFolderEnter();

    // Runs the dialog modally (or the test answerer); QDialog::Accepted or Rejected.
    int RunModal();
    static std::function<int(TfrmConfig&)> ModalAnswerer;

    // 1 once the user asked for an update.
    int Tag = 0;

    // Controls, named as the program names them.
    QTabWidget* pc = nullptr;
    QWidget *tsFolder = nullptr, *tsPen = nullptr, *tsNote = nullptr, *tsDual = nullptr, *tsRec = nullptr,
            *tsUpload = nullptr, *tsVolume = nullptr, *tsOption = nullptr, *tsUpdate = nullptr,
            *tsAbout = nullptr;
    QLineEdit* edtDocFolder = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    std::array<QSpinBox*, 4> udFPenWidth{};
    QComboBox* cbNoteColor = nullptr;
    QLineEdit *edtBGFile = nullptr, *edtLogoFile = nullptr;
    QPushButton *btnBGFile = nullptr, *btnDelBGFile = nullptr, *btnLogo = nullptr, *btnDelLogoFile = nullptr,
                *btnNotePreview = nullptr;
    QSlider *tbBGTrans = nullptr, *tbLogoTrans = nullptr;
    QLabel *lblBGTransValue = nullptr, *lblLogoTransValue = nullptr;
    std::array<QToolButton*, 9> btnLogoPos{};
    QCheckBox* chkUseDual = nullptr;
    QComboBox *cbContentsType = nullptr, *cbVideoDevice = nullptr, *cbInputType = nullptr,
              *cbVideoProfile = nullptr, *cbVideoPos = nullptr, *cbAudioDevice = nullptr,
              *cbAudioProfile = nullptr;
    QCheckBox *chkUseDVAudio = nullptr, *chkRecord = nullptr, *chkConfirmRec = nullptr;
    QLineEdit* edtRecFolder = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit *edtServerIP = nullptr, *edtServerPort = nullptr;
    QSlider *tbSound = nullptr, *tbMic = nullptr;
    // The sound card's mixer lines behind the two volume bars.
    std::unique_ptr<TCMixer> CMixerPlay, CMixerRec;
    QCheckBox *chkConfirmEraser = nullptr, *chkShowCursor = nullptr, *chkToolPos = nullptr,
              *chkShowImportMsg = nullptr;
    QRadioButton *rbTop = nullptr, *rbBottom = nullptr, *rbLeft = nullptr, *rbRight = nullptr,
                 *rbFloating = nullptr;
    QComboBox* cbLanguage = nullptr;
    QRadioButton *rbDefaultServer = nullptr, *rbOtherServer = nullptr;
    QComboBox* cbServerList = nullptr;
    QLabel *img1 = nullptr, *lblVersion = nullptr, *Label1 = nullptr, *lblUpdate = nullptr;
    QPushButton *btnUpdate = nullptr, *btnVK = nullptr, *btnOk = nullptr, *btnCancel = nullptr;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int Result) override;

  private:
    void CreateControls();
    void ApplyTexts();
    void SetUpVolumes();
    bool Fail(int Key, QWidget* Page, QWidget* Field);
    // Fills the input choice and the DV sound box for the camera chosen in cbVideoDevice.
    void ShowDeviceInputs();
    TBoardLink& fBoard;
    TConfigContext fContext;
    QStringList fVideoDevices, fAudioDevices;
    bool fLanguageTouched = false;
    int fLoadedLanguage = 0;
    int fInputType = -1;      // the stored input, selected whenever the camera offers it
    bool fUseDVAudio = false; // the stored DV sound choice
};
