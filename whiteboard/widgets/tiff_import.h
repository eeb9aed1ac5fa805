// TfrmTiffImport: the window that takes a document printed on the virtual printer (a multi-page
// TIFF file handed over by the printer's hand-over program) and makes every page a new note.
#pragma once

#include "platform/winmsg/copydata.h"
#include "platform/winmsg/messagehost.h"
#include "platform/winmsg/messages.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TBoardLink;

// Set while the pages are a picture the board printed itself: they are fitted by height.
extern bool PictureImport;

class TfrmTiffImport : public QDialog {
    Q_OBJECT
  public:
    enum TState { tsHidden, tsWaiting, tsPreview, tsImporting };

    explicit TfrmTiffImport(TBoardLink& Board, QWidget* parent = nullptr);
    ~TfrmTiffImport() override;

    QLabel *lblInfo = nullptr, *lblPageInfo = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Image321 = nullptr;       // the preview
    QProgressBar* Animate1 = nullptr; // runs while the window waits for the printed file
    QCheckBox* chkRotate = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *btnImport = nullptr, *btnCancel = nullptr;

    QString TiffName;
    // Only files directly inside this folder are taken (the virtual printer's output folder).
    QString OutputFolder;

    TState State() const { return FState; }
    // The waiting state of a new print job: shown, waiting for the printed file.
    void ShowWaiting();
    // The hand-over of a printed file (WM_COPYDATA): true when it was taken (or kept for after a
    // running import).
    bool WMCopyData(const vx::msg::CopyData& Data);
    // Whether a handed-over path may be read: a regular file of this user directly inside the
    // output folder.
    bool AcceptsFile(const QString& Path) const;
    void chkRotateClick();
    void btnImportClick();
    void btnCancelClick();
    // A page fitted for a board of Width x Height, saved as a BMP file.
    void FitPage(const QImage& Page, int Width, const QString& FileName, int Height);
    // A fitted page file as a new last note; its file name.
    QString AddPage(const QString& FileName, bool First);

    // The window's handle in the message layer (0 without one).
    vx::msg::HWND WindowHandle = 0;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void FormCreate();
    void ShowPreview(const QString& File);
    void SetVisibleToOthers(bool On);
    void Finish();

    TBoardLink& FBoard;
    TState FState = tsHidden;
    QString FPending; // a hand-over that came during an import
    QPointer<vx::msg::MessageHost> FHost;
};
