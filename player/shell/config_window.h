// TfrmConfig: the player's options window: play position, step times, language, keyboard
// shortcuts, automatic update and the update server, and the shortcut sheet.
#pragma once

#include "player/files/player_config.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The player's own options window (the board has another of the same name).
namespace player {

class TfrmConfig : public QDialog {
    Q_OBJECT
  public:
    // LanguageInUse selects the language entry; UpdateOffered enables the Update button.
    TfrmConfig(int LanguageInUse, bool UpdateOffered, QWidget* parent = nullptr);

    QPushButton *btnConfig = nullptr, *btnShortkey = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
    QWidget *Panel3 = nullptr, *Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox *gbGeneral = nullptr, *gbPlay = nullptr, *gbShortkey = nullptr, *gbUpkeeper = nullptr,
              *gbUpdate = nullptr;
    QCheckBox *chkUsePlayPos = nullptr, *chkUseShortkey = nullptr, *chkUseAutoUpgrade = nullptr;
    QComboBox *cbLanguage = nullptr, *cbServerList = nullptr;
    QLineEdit *edtJumpTime = nullptr, *edtCtrlJumpTime = nullptr, *edtShiftJumpTime = nullptr;
    QPushButton *btnInitPlayPos = nullptr, *btnInitConfig = nullptr, *btnUpdate = nullptr;
    QRadioButton *rbDefaultServer = nullptr, *rbOtherServer = nullptr;
    QLabel* lblVersion = nullptr;
    // 1 when the Update button closed the window.
    int Tag = 0;
    // The language chosen in the list, at once (0 while none was chosen).
    int ChosenLanguage = 0;

    // Fills the controls from the settings, and the settings from the controls.
    void Fill(const TPlayerConfig& C);
    void Apply(TPlayerConfig& C) const;

    void btnInitPlayPosClick();
    void btnInitConfigClick();
    void ShowPage(bool Shortcuts);

    int ShowModal();
    // Tests replace the modal loop.
    static std::function<int(TfrmConfig&)> ModalRunner;

  private:
    void cbLanguageChange(int Index);
};

} // namespace player
