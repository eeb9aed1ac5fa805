// CConfigurationDlg: the settings window of the tray's first item: the calibration model (not in
// the vision edition), mounting and start options, the update server and the language.
#pragma once

#include "pointer1/windows/main_link.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vx::p1 {

class CConfigurationDlg : public QDialog {
  public:
    // Presets from the main dialog's values.
    explicit CConfigurationDlg(MainDialogLink& link, QWidget* parent = nullptr);

    int model = 0, serverChoice = 0, selectedServer = 0;
    bool ceiling = false, startProgram = false, rear = false;

    void OnOK();
    void OnUpdate();

    QRadioButton* shortThrowRadio() const { return lens_; } // null in the vision edition
    QRadioButton* defaultRadio() const { return projective_; }
    QCheckBox* ceilingBox() const { return ceilingBox_; }
    QCheckBox* startBox() const { return startBox_; }
    QCheckBox* rearBox() const { return rearBox_; }
    QRadioButton* builtInRadio() const { return builtIn_; }
    QRadioButton* listRadio() const { return list_; }
    QComboBox* serverList() const { return servers_; }
    QComboBox* languageList() const { return languages_; }
    QLabel* currentLanguage() const { return current_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void transfer();
    void setModel(int m);
    void setServerChoice(int choice);

    MainDialogLink& link_;
    QRadioButton *lens_ = nullptr, *projective_ = nullptr, *builtIn_, *list_;
    QCheckBox *ceilingBox_, *startBox_, *rearBox_;
    QComboBox *servers_, *languages_;
    QLabel* current_;
    QPushButton *update_, *ok_, *cancel_;
};

} // namespace vx::p1
