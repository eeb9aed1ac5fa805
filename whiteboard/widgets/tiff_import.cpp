/*
 * Turns a printed multi-page TIFF into new notes. FState drives everything: a hand-over received
 * as WM_COPYDATA moves the window from hidden through waiting to preview, and the import button
 * moves it on to importing. Finish then brings it back to hidden, as does a cancel. TiffName holds
 * the file of the current job from the hand-over until Finish, and FPending holds a file that
 * arrives while an import is running. The import pumps events between pages, so handlers check
 * FState before they touch the job.
 */
#include "whiteboard/widgets/tiff_import.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/tiff_pages.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include "platform/msgbox.h"
#include "platform/winmsg/messagehost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// Read by FitPage for each page and reset when an import ends or is cancelled, so it has to be set
// again for every picture job.
bool PictureImport = false;

// Builds the controls by hand, then registers a window with the message host if there is one.
// Without a host WindowHandle stays 0, and both SetVisibleToOthers and the destructor do nothing
// with it.
TfrmTiffImport::TfrmTiffImport(TBoardLink& Board, QWidget* parent) : QDialog(parent), FBoard(Board) {
    setObjectName(QStringLiteral("frmTiffImport"));
    lblInfo = new QLabel(this);
    lblPageInfo = new QLabel(this);
    lblPageInfo->hide();
    Panel1 = new QWidget(this);
    // A plain child widget does not paint its palette's window colour by itself, so without this
    // the grey behind the preview would be missing.
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Panel1->setPalette(pal);
    Panel1->setFixedSize(360, 300);
    Image321 = new QLabel(Panel1);
    Image321->setAlignment(Qt::AlignCenter);
    Image321->setGeometry(0, 0, 360, 300);
    Animate1 = new QProgressBar(Panel1);
    // An empty range makes the bar a busy indicator, as there is no progress to measure while
    // waiting. It shares the panel with the preview label, centred by hand: (360 - 240) / 2 = 60
    // and (300 - 20) / 2 = 140.
    Animate1->setRange(0, 0);
    Animate1->setGeometry(60, 140, 240, 20);
    chkRotate = new QCheckBox(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    btnImport = new QPushButton(this);
    btnCancel = new QPushButton(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblInfo);
    lay->addWidget(Panel1, 0, Qt::AlignHCenter);
    lay->addWidget(lblPageInfo);
    lay->addWidget(chkRotate);
    lay->addWidget(ProgressBar1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnImport);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    connect(chkRotate, &QCheckBox::clicked, this, &TfrmTiffImport::chkRotateClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmTiffImport::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTiffImport::btnCancelClick);
    OutputFolder = VirtualPrinterOutputFolder();
    FormCreate();

    // Other programs find the window by its class; the printed file arrives as WM_COPYDATA.
    if (vx::msg::MessageHost* host = vx::msg::MessageHost::Instance()) {
        // Held in a QPointer, which turns null if the host is destroyed first; the destructor then
        // skips the unregistering.
        FHost = host;
        // The handler captures this, so the registration must not outlive the window; the
        // destructor ends it. The sender gets 1 for a file that was taken or kept for later, and 0
        // for a refused one or any other message.
        WindowHandle = host->RegisterWindow(QStringLiteral("TfrmTiffImport"), QString(), false,
                                            [this](const vx::msg::Message& m) -> vx::msg::LRESULT {
                                                if (m.message != vx::msg::WM_COPYDATA || !m.copyData)
                                                    return 0;
                                                return WMCopyData(*m.copyData) ? 1 : 0;
                                            });
    }
}

TfrmTiffImport::~TfrmTiffImport() {
    if (WindowHandle && FHost) FHost->UnregisterWindow(WindowHandle);
}

void TfrmTiffImport::FormCreate() {
    SetLanguageFont(this);
}

void TfrmTiffImport::SetVisibleToOthers(bool On) {
    if (WindowHandle && FHost) FHost->SetWindowVisible(WindowHandle, On);
}

// Resets the window for a new job and sets the wait cursor. Each override cursor set here is
// matched by a restore when the state leaves tsWaiting, in WMCopyData or btnCancelClick.
void TfrmTiffImport::ShowWaiting() {
    if (FState == tsImporting) return; // the running import finishes first
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FState = tsWaiting;
    ProgressBar1->hide();
    // setChecked does not emit clicked, so chkRotateClick does not run and load the preview of an
    // earlier job.
    chkRotate->setChecked(false);
    lblPageInfo->hide();
    Image321->hide();
    btnImport->setEnabled(false);
    btnCancel->setEnabled(false);
    chkRotate->setEnabled(false);
    Animate1->show();
    setWindowTitle(LangText("TiffImport", 2000));
    lblInfo->setText(LangText("TiffImport", 2001));
    chkRotate->setText(LangText("TiffImport", 2004));
    btnImport->setText(LangText("TiffImport", 2005));
    btnCancel->setText(LangText("Common", 2));
    show();
    raise();
    activateWindow();
    SetVisibleToOthers(true);
}

// Checks the path on disk, not just its text. With /out as the output folder, /out/a.tif passes
// and /out/sub/a.tif does not. Finish asks again before it deletes the file.
bool TfrmTiffImport::AcceptsFile(const QString& Path) const {
    if (Path.isEmpty() || OutputFolder.isEmpty()) return false;
    struct stat st {};
    // lstat looks at the path itself, so a symbolic link fails the regular-file test below even if
    // its target would pass.
    if (lstat(QFile::encodeName(Path).constData(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
    const QFileInfo info(Path);
    const QString folder = QDir(OutputFolder).canonicalPath();
    // Both sides are made canonical, so a folder reached through a link or through ".." still
    // compares equal. An output folder that does not exist gives an empty path and refuses
    // everything.
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

// Returns true once the file is accepted, even if it then proves unreadable. The path is checked
// before any state changes, so a refused hand-over leaves the window as it was.
bool TfrmTiffImport::WMCopyData(const vx::msg::CopyData& Data) {
    const QString path = vx::msg::UnpackCopyDataPath(Data.data);
    if (!AcceptsFile(path)) {
        // A missing file leaves the window waiting; anything else is not ours to read.
        TraceLine(QStringLiteral("TIFF import: refused the hand-over of \"%1\"").arg(path));
        return false;
    }
    if (FState == tsImporting) {
        // The file being read stays; this one is taken up when the import has ended.
        FPending = path;
        return true;
    }
    if (FState == tsHidden) ShowWaiting();
    TiffName = path;
    try {
        TMultiPageTiff tiff;
        if (!tiff.Open(TiffName)) throw std::runtime_error("not a readable TIFF file");
        const int N = tiff.PageCount();
        const QImage first = tiff.Page(0);
        const QString preview = TempFolder + QStringLiteral("ScriboraImport.bmp");
        if (first.isNull() || !first.save(preview, "BMP"))
            throw std::runtime_error("the first page cannot be read");
        ShowPreview(preview);
        lblPageInfo->setText(QStringLiteral("Page %1 of %2").arg(1).arg(N));
    } catch (const std::exception& e) {
        // Reading errors get just a trace line here. The import button opens the file again and
        // reports a failure in a message box.
        TraceLine(QStringLiteral("TIFF import: \"%1\": %2").arg(TiffName, QString::fromStdString(e.what())));
    }
    // In every case the window comes to its preview state.
    Animate1->hide();
    Image321->show();
    lblPageInfo->show();
    chkRotate->setEnabled(true);
    btnImport->setEnabled(true);
    btnCancel->setEnabled(true);
    lblInfo->setText(LangText("TiffImport", 2003));
    // The cursor was set by ShowWaiting. A hand-over that arrives in tsPreview finds it already
    // restored, and a second restore would upset the balance.
    if (FState == tsWaiting) QApplication::restoreOverrideCursor();
    FState = tsPreview;
    return true;
}

// Scales the picture to fit the 360 x 300 panel with its proportions kept: 600 x 1000 becomes 180
// x 300. An unreadable file gives an empty preview.
void TfrmTiffImport::ShowPreview(const QString& File) {
    const QImage img(File);
    Image321->setPixmap(img.isNull() ? QPixmap()
                                     : QPixmap::fromImage(img.scaled(Panel1->size(), Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation)));
}

// Turns the stored preview afresh each time, so repeated clicks never add up to more than 90
// degrees. If the turned copy cannot be made, the picture on show stays. The pages themselves are
// turned in btnImportClick.
void TfrmTiffImport::chkRotateClick() {
    const QString preview = TempFolder + QStringLiteral("ScriboraImport.bmp");
    if (!chkRotate->isChecked()) {
        ShowPreview(preview);
        return;
    }
    const QString rotated = TempFolder + QStringLiteral("Page0_90Rotate.bmp");
    const QImage img(preview);
    if (!img.isNull() && img.transformed(QTransform().rotate(90)).save(rotated, "BMP")) ShowPreview(rotated);
}

void TfrmTiffImport::FitPage(const QImage& Page, int Width, const QString& FileName, int Height) {
    SaveNoteBitmap(FitPrintedPage(Page, QSize(Width, Height), PictureImport), FileName);
}

// Reads back the page that FitPage wrote, draws the logo and saves the result under the same file
// name in CacheFolder. The name goes to the end of both lists, which keeps the new notes in page
// order. Throws on an unreadable file, before either list has changed.
QString TfrmTiffImport::AddPage(const QString& FileName, bool First) {
    QImage bmp = ReadPictureFile(FileName);
    if (bmp.isNull()) throw std::runtime_error("Cannot read an imported page");
    FBoard.DrawNoteLogo(bmp);
    const QString name = QFileInfo(FileName).fileName();
    SaveNoteBitmap(bmp, CacheFolder + name);
    CacheNoteList.append(name);
    NoteList.append(name);
    if (First) FBoard.RecordNoteChange(name);
    return name;
}

void TfrmTiffImport::btnImportClick() {
    if (FState != tsPreview) return;
    // Set before the first processEvents call, so that a cancel, a close or a second click
    // delivered during the import returns early.
    FState = tsImporting;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives EndPageImport a value even if opening the file throws. It counts from 1: with 5 notes
    // present, the first new one is 6. It is taken again after BeginPageImport, in case that call
    // changes the list.
    int firstNew = int(NoteList.size()) + 1;
    try {
        TMultiPageTiff tiff;
        if (!tiff.Open(TiffName)) throw std::runtime_error("The printed document cannot be read.");
        const int N = tiff.PageCount();
        lblPageInfo->setText(QStringLiteral("Page 1 of %1").arg(N));
        ProgressBar1->setRange(0, N);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        lblInfo->setText(LangText("TiffImport", 2006));
        chkRotate->setEnabled(false);
        btnImport->setEnabled(false);
        btnCancel->setEnabled(false);
        Image321->show();
        QCoreApplication::processEvents();

        FBoard.BeginPageImport();
        firstNew = int(NoteList.size()) + 1;
        const QSize board = FBoard.BoardWindow()->size();
        for (int p = 0; p < N; ++p) {
            QImage page = tiff.Page(p);
            if (page.isNull()) throw std::runtime_error("A page of the printed document cannot be read.");
            // Each page is turned before it is fitted, so the fit works with the swapped sides:
            // 1000 x 700 goes in as 700 x 1000.
            if (chkRotate->isChecked()) page = page.transformed(QTransform().rotate(90));
            const QDateTime now = QDateTime::currentDateTime();
            // Candidate i is the stamp of the current time plus i milliseconds, which offers other
            // names when the first is taken.
            const QString name =
                FreeNoteName([&](int i) { return TimeStampText(now.addMSecs(i)) + QStringLiteral(".bmp"); });
            FitPage(page, board.width(), WorkFolder + name, board.height());
            AddPage(WorkFolder + name, p == 0);
            ProgressBar1->setValue(p + 1);
            lblPageInfo->setText(QStringLiteral("Page %1 of %2").arg(p + 1).arg(N));
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        // The pages imported so far stay.
        vx::ShowMessageBox(this, windowTitle(), QString::fromStdString(e.what()),
                           vx::MB_ICONERROR | vx::MB_OK);
    }
    // Reached after success and failure alike. FState is still tsImporting up to Finish, so a file
    // handed over before then waits in FPending.
    FBoard.EndPageImport(firstNew);
    PictureImport = false;
    QApplication::restoreOverrideCursor();
    Finish();
}

void TfrmTiffImport::btnCancelClick() {
    if (FState == tsImporting) return;
    // The cancel button is disabled while waiting, but closeEvent also comes through here in that
    // state.
    if (FState == tsWaiting) QApplication::restoreOverrideCursor();
    // A cancelled picture print ends the picture mode too: the next printed document is a document.
    PictureImport = false;
    Finish();
}

// Ends a job after an import or a cancel: deletes the handed-over file, hides the window and
// starts on a waiting file, if any.
void TfrmTiffImport::Finish() {
    // Only the handed-over file goes; other files of the printer's folder are not ours.
    if (!TiffName.isEmpty() && AcceptsFile(TiffName)) QFile::remove(TiffName);
    TiffName.clear();
    FState = tsHidden;
    hide();
    SetVisibleToOthers(false);
    if (!FPending.isEmpty()) {
        vx::msg::CopyData next;
        next.dwData = vx::msg::COPYDATA_PRINTED_FILE;
        next.data = vx::msg::PackCopyDataPath(std::exchange(FPending, QString()));
        // Queued, so the next job starts from the event loop after the caller has returned.
        // FPending was emptied by the exchange, and the state is tsHidden, so WMCopyData shows the
        // window anew. With this as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this, next] { WMCopyData(next); });
    }
}

// Closing counts as a cancel, including the removal of the file. During an import the request is
// ignored.
void TfrmTiffImport::closeEvent(QCloseEvent* e) {
    if (FState == tsImporting) {
        e->ignore();
        return;
    }
    btnCancelClick();
    e->ignore(); // hidden, never freed
}
