#include "pointer2/windows/aboutdlg.h"

#include "pointer2/windows/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vx::p2 {

const char* const AboutDlg::kCopyright = "Copyright (C) Vantorix. All rights reserved.";
const char* const AboutDlg::kWebSite = "https://www.vantorix.com";

// Two units give both texts with three spaces between them; any count other than 1 or 2 gives an
// empty text.
QString aboutFirmwareText(int deviceCount, const QString& unit0, const QString& unit1) {
    if (deviceCount == 1) return unit0;
    if (deviceCount == 2) return unit0 + QStringLiteral("   ") + unit1;
    return QString();
}

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    setFixedSize(400, 210);
    // The dialog is the parent and so deletes the label. Positions are fixed numbers with no
    // layout behind them, which works because the dialog cannot be resized.
    auto label = [this](const char* name, int x, int y, int w, int h) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, h);
        return l;
    };
    ui_.IconLabel = label("IconLabel", 30, 20, 64, 64);
    ui_.IconLabel->setFrameShape(QFrame::NoFrame);
    ui_.IconLabel->setScaledContents(true);
    ui_.labelAppName = label("labelAppName", 140, 20, 230, 16);
    // The heaviest weight: the toolkit counts weights as CSS does (900), so the old scale's 87
    // would now draw the name thin.
    ui_.labelAppName->setStyleSheet(QStringLiteral("font: 900 16pt \"Arial Black\";"));
    ui_.labelSoftVer = label("labelSoftVer", 140, 50, 230, 16);
    ui_.labelSoftVer->setEnabled(false);
    ui_.labelHardVer = label("labelHardVer", 140, 75, 230, 16);
    ui_.labelHardVer->setEnabled(false);
    ui_.labelCopyright = label("labelCopyright", 30, 115, 281, 16);
    ui_.labelCopyright->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui_.labelWeb = label("labelWeb", 30, 140, 281, 16);
    ui_.labelWeb->setOpenExternalLinks(true);
    ui_.pushOk = new QPushButton(QStringLiteral("OK"), this);
    ui_.pushOk->setObjectName(QStringLiteral("pushOk"));
    ui_.pushOk->setGeometry(160, 170, 80, 30);

    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui_.labelAppName->setText(QStringLiteral("Lucetra2"));
    // The name's line is taller than its box with the fonts a desktop has: it grows downwards,
    // into the room above the version line.
    ui_.labelAppName->ensurePolished();
    // Relies on ensurePolished() just above: until the style sheet has been applied, the metrics
    // would be those of the default font.
    const int nameHeight = ui_.labelAppName->fontMetrics().height();
    // The label starts at 20 and the version line at 50, so 30 is the most it can grow without
    // covering that line. A height of 26 is used as it is; 36 is cut to 30.
    if (nameHeight > ui_.labelAppName->height())
        ui_.labelAppName->resize(ui_.labelAppName->width(), std::min(nameHeight, 30));
    ui_.labelSoftVer->setText(QStringLiteral("Driver Version : ") + QApplication::applicationVersion());
    ui_.labelHardVer->setText(QStringLiteral("Firmware Version : "));
    ui_.labelCopyright->setText(QLatin1String(kCopyright));
    const QString site = QLatin1String(kWebSite);
    // One arg() call replaces both %1 marks, so the link's target and its visible text are the
    // same.
    ui_.labelWeb->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(site));
    ui_.IconLabel->setPixmap(lucetra2Picture(QStringLiteral(":/Lucetra2/about")));
    connect(ui_.pushOk, &QPushButton::clicked, this, &AboutDlg::clickOk);
}

AboutDlg::~AboutDlg() = default;

// Sets the whole firmware line again instead of appending, so repeated calls do not pile up text.
void AboutDlg::setInfo(const QString& title, const QString& firmware) {
    setWindowTitle(title);
    ui_.labelHardVer->setText(QStringLiteral("Firmware Version : ") + firmware);
}

void AboutDlg::clickOk() {
    hide();
    // Ends a modal run; the window itself goes with the caller's scope.
    done(QDialog::Accepted);
    // Frees the native window only; the dialog object lives on until its owner deletes it.
    destroy();
}

// Escape therefore ends with Accepted, where QDialog's own handling would reject. Other keys are
// not passed on to QDialog.
void AboutDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isVisible()) clickOk();
}

void AboutDlg::closeEvent(QCloseEvent* event) {
    destroy();
    event->accept();
}

} // namespace vx::p2
