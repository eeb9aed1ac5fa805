/*
 * Lets the user choose a printer and the notes to print, prints one picture as a job, and previews
 * a note's look. The print dialog only collects choices: its caller reads the widgets after
 * ShowModal, gets a printer from MakePrinter and hands it to PrintPictureJob. The preview dialog
 * draws once, shortly after its event loop starts, from fields the caller sets between
 * construction and RunModal. Static function objects, when set, take the place of the modal loops,
 * the printer list and the printer.
 */
#include "whiteboard/widgets/print_dialogs.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/language_windows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

std::function<int(TfrmPrint&)> TfrmPrint::ModalRunner;
std::function<std::unique_ptr<QPrinter>(const QString&, int)> TfrmPrint::PrinterFactory;

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrint"));
    gbSelPrint = new QGroupBox(this);
    lblPrint = new QLabel(gbSelPrint);
    cbPrinters = new QComboBox(gbSelPrint);
    rbCurPage = new QRadioButton(gbSelPrint);
    rbEntirePage = new QRadioButton(gbSelPrint);
    rbSelPage = new QRadioButton(gbSelPrint);
    udFirstPage = new QSpinBox(gbSelPrint);
    udLastPage = new QSpinBox(gbSelPrint);
    Label2 = new QLabel(QStringLiteral("~"), gbSelPrint);
    for (QSpinBox* s : {udFirstPage, udLastPage}) {
        s->setMinimum(1);
        s->setValue(1);
    }
    btnOk = new QPushButton(this);
    btnCancel = new QPushButton(this);
    auto* grid = new QGridLayout(gbSelPrint);
    grid->addWidget(lblPrint, 0, 0);
    grid->addWidget(cbPrinters, 0, 1, 1, 3);
    grid->addWidget(rbCurPage, 1, 0, 1, 4);
    grid->addWidget(rbEntirePage, 2, 0, 1, 4);
    grid->addWidget(rbSelPage, 3, 0);
    grid->addWidget(udFirstPage, 3, 1);
    grid->addWidget(Label2, 3, 2);
    grid->addWidget(udLastPage, 3, 3);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gbSelPrint);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    // setChecked does not emit clicked, so the range fields have to be disabled here by a call of
    // their own to match the initial choice.
    rbCurPage->setChecked(true);
    EnableRange(false);
    connect(rbCurPage, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(rbEntirePage, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(rbSelPage, &QRadioButton::clicked, this, [this] { EnableRange(true); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Runs last in the constructor because it writes to the widgets made there. It fills in the
// captions and the printer list.
void TfrmPrint::FormCreate() {
    SetLanguageFont(this);
    setWindowTitle(LangText("Print", 600));
    gbSelPrint->setTitle(LangText("Print", 601));
    lblPrint->setText(LangText("Print", 602));
    rbCurPage->setText(LangText("Print", 603));
    rbEntirePage->setText(LangText("Print", 604));
    rbSelPage->setText(LangText("Print", 605));
    btnOk->setText(LangText("Common", 1));
    btnCancel->setText(LangText("Common", 2));
    const QString current = QPrinterInfo::defaultPrinterName();
    for (const QString& name : AvailablePrinters())
        cbPrinters->addItem(name);
    // findText gives -1 when the default printer is not in the list, and the first entry is taken
    // then. With an empty list nothing is selected.
    cbPrinters->setCurrentIndex(std::max(0, cbPrinters->findText(current)));
}

void TfrmPrint::EnableRange(bool Enabled) {
    for (QSpinBox* s : {udFirstPage, udLastPage})
        s->setEnabled(Enabled);
}

std::function<QStringList()> TfrmPrint::PrinterList;

QStringList TfrmPrint::AvailablePrinters() {
    return PrinterList ? PrinterList() : QPrinterInfo::availablePrinterNames();
}

int TfrmPrint::ShowModal() {
    if (ModalRunner) return ModalRunner(*this);
    return exec();
}

// Returns null when the system knows no printer of that name, so the caller must test the result
// before printing. Job matters only to PrinterFactory.
std::unique_ptr<QPrinter> TfrmPrint::MakePrinter(const QString& Name, int Job) {
    if (PrinterFactory) return PrinterFactory(Name, Job);
    const QPrinterInfo info = QPrinterInfo::printerInfo(Name);
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool PrintPictureJob(QPrinter& Printer, const QImage& Picture) {
    if (Picture.isNull()) return false;
    // The orientation has to be set before the painter begins, since the page rectangle read below
    // depends on it. A 1920 x 1080 picture prints landscape; a square one stays portrait.
    Printer.setPageOrientation(Picture.width() > Picture.height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    QPainter g;
    if (!g.begin(&Printer)) return false;
    // Only the size of the printable area is passed on, because the painter's origin already lies
    // at that area's top-left corner, inside the margins.
    const QRect page = Printer.pageLayout().paintRectPixels(Printer.resolution());
    const QRect where = FitOnPaper(Picture.size(), page.size());
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(where, Picture);
    return g.end();
}

// ---- The note look preview ---------------------------------------------------------------------

TfrmPreview::TfrmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreview"));
    pnlPreview = new QWidget(this);
    pnlPreview->setFixedSize(396, 297);
    Image1 = new QLabel(pnlPreview);
    Image1->setGeometry(0, 0, 396, 297);
    btnOk = new QPushButton(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pnlPreview);
    lay->addWidget(btnOk, 0, Qt::AlignRight);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    SetLanguageFont(this);
    setWindowTitle(LangText("NotePreview", 1600));
    btnOk->setText(LangText("Common", 1));
    Timer1 = new QTimer(this);
    // The delay gives the caller time to set the colour, files and positions after construction.
    // The timer fires only once an event loop runs, and Timer1Timer stops it, so the drawing
    // happens once.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmPreview::Timer1Timer);
    Timer1->start();
}

std::function<int(TfrmPreview&)> TfrmPreview::ModalAnswerer;

int TfrmPreview::RunModal() {
    if (ModalAnswerer) return ModalAnswerer(*this);
    return exec();
}

void TfrmPreview::Timer1Timer() {
    Timer1->stop();
    DrawImage();
}

// Builds the picture in layers: note colour, sample text, background picture, logo. The order
// matters, as the text must lie under the background picture to show how far that lets things
// through.
void TfrmPreview::DrawImage() {
    const int pw = pnlPreview->width(), ph = pnlPreview->height();
    Preview = QImage(pw, ph, QImage::Format_ARGB32_Premultiplied);
    Preview.fill(vx::WinColorToQColor(BColor, 255));
    QPainter g(&Preview);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(70);
    g.setFont(font);
    g.setPen(QColor(255, 0, 0, 200));
    g.drawText(QRect(10, 100, pw - 20, ph - 20), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Background"));
    if (!BGFile.isEmpty()) {
        const QImage bg(BGFile);
        // BGTrans runs from 0, invisible, to 255, opaque; 128 gives about half. The picture is
        // stretched to the panel less 10 pixels on each side, 376 x 277, whatever its own
        // proportions.
        g.setOpacity(BGTrans / 255.0);
        g.drawImage(QRect(10, 10, pw - 20, ph - 20), bg);
    }
    if (!LogoFile.isEmpty()) {
        const QImage logo(LogoFile);
        // Without a known board size the panel's own size stands in for it, so that
        // PreviewLogoRect does not get an empty board.
        const QSize board = BoardSize.isEmpty() ? QSize(pw, ph) : BoardSize;
        // setOpacity replaces the former value, so the logo's opacity does not depend on BGTrans.
        g.setOpacity(LogoTrans / 255.0);
        g.drawImage(PreviewLogoRect(LogoPos, Preview.size(), logo.size(), board), logo);
    }
    // The painter must let go of the picture before it is saved and converted to a pixmap.
    g.end();
    // The name is appended without a separator, so TempFolder has to end with one. The result of
    // saving is not checked, and the label shows the picture either way.
    const QString file = TempFolder + QStringLiteral("_Preview.bmp");
    if (!TempFolder.isEmpty()) Preview.save(file, "BMP");
    Image1->setPixmap(QPixmap::fromImage(Preview));
}
