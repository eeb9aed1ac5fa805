// TfrmSelSlideSave: the save-note dialog (where, under which name, which format, which notes),
// with its checks of the folder and the names before anything is written.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TfrmSelSlideSave : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSelSlideSave(QWidget* parent = nullptr);

    QLabel *lblFolder = nullptr, *lblFileName = nullptr;
    QLineEdit *edtFolderName = nullptr, *edtFileName = nullptr;
    QPushButton* btnFolder = nullptr;
    QGroupBox *gbSelFileType = nullptr, *gbSelSlide = nullptr;
    QRadioButton *rbJpg = nullptr, *rbPng = nullptr, *rbBmp = nullptr, *rbPdf = nullptr;
    QRadioButton *gbCurrSlide = nullptr, *gbEntireSlide = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    QToolButton* SpeedButton3 = nullptr; // the on-screen keyboard (not part of the board yet)

    // The number of notes of the document (for the overwrite check of "All").
    int NoteCount = 1;

    // ".bmp", ".png", ".jpg" or ".pdf": the checked type.
    QString SelectedExt() const;
    void btnFolderClick();
    // The checks; the dialog closes with OK only when they all pass.
    void btnOkClick();
    void btnCancelClick();

    int ShowModal();
    static std::function<int(TfrmSelSlideSave&)> ModalRunner;
    // Answers the folder browser in tests.
    static std::function<QString()> FolderAnswerer;

  private:
    void FormCreate();
};
