// The progress window of long document operations (saving, opening): a small dialog with a
// status line, a progress bar and a hidden Cancel button. One program-wide instance while an
// operation runs, created and freed by its user.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnCancel = nullptr; // hidden; closes the window

  protected:
    void showEvent(QShowEvent* e) override;
};

// The window of the running operation, or null.
extern TfrmProgress* frmProgress;
