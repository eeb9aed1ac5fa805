// The document import's windows: the hint that explains the procedure (TfrmImportMsg) and the
// page-range dialog that converts a PDF document's pages (TfrmImportDlg).
#pragma once

#include "whiteboard/model/settings_record.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class TPdfConversion;

// The import hint: its text comes from "HelpImport_<language code>.rtf" beside the program.
class TfrmImportMsg : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmImportMsg(QWidget* parent = nullptr);
    QTextEdit* RichEdit1 = nullptr;
    QCheckBox* chkShowMsg = nullptr;
    QPushButton* btnOk = nullptr;

    // The hint file for a language identifier (the English one when the language has none);
    // empty when there is none at all.
    static QString HelpFileFor(int LanguageID);

    int ShowModal();
    // Tests replace the modal loop with their own steps.
    static std::function<void(TfrmImportMsg&)> ModalRunner;

  private:
    void FormCreate();
};

// The page-range dialog: reads the page count, lets the user choose the pages and converts them.
class TfrmImportDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmImportDlg(QWidget* parent = nullptr);
    ~TfrmImportDlg() override;

    QLabel *lblSelDoc = nullptr, *lblSelected = nullptr, *lblTotalPage = nullptr, *lblTotal = nullptr,
           *lblSelPage = nullptr, *Label7 = nullptr;
    QSpinBox *edtFrom = nullptr, *edtTo = nullptr; // the edit fields with their up-downs
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    QProgressBar* ProgressBar = nullptr;

    QString DocName;
    QStringList ImportList; // the page pictures made, in page order (inside the conversion's folder)
    TImportType ImportType = itNone;
    // Set when the page count or the conversion failed: what the user is told.
    QString ErrorText;
    // Told of each page file as soon as the converter has finished it (k counts from 1), so that
    // its note can be made while the next pages convert; the last page already as the converter
    // begins it (Whole false): its file is complete once it is as long as its bitmap header says.
    std::function<void(int k, const QString& PageFile, bool Whole)> OnPageReady;

    // Reads the document's page count and sets up the range; without a count the range stays
    // empty and OK is disabled.
    void GetPageCount(const QString& FileName);
    void SetPageRange(int Count);
    void btnOkClick();
    void btnCancelClick();
    // WM_STEP_PROGRESS: the converter reached page LParam of the document.
    intptr_t Handle_WM_STEP_PROGRESS(uintptr_t WParam, intptr_t LParam);

    int ShowModal();
    static std::function<int(TfrmImportDlg&)> ModalRunner;

  private:
    void FormCreate();
    std::unique_ptr<TPdfConversion> FConversion;
    int FReadyPages = 0; // pages handed to OnPageReady so far
    void PagesReady(int Count);
    QString PageFile(int k) const;
};
