/*
 * Shows a small fixed-size window with a status line and a progress bar during a long operation.
 * The code running the operation creates it, writes to its public label and bar, and frees it.
 * Each showing applies the language font and centres it on the primary screen.
 */
#include "whiteboard/widgets/progress_window.h"

#include "whiteboard/widgets/language_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

// The constructor does not set this pointer; whoever creates the window assigns it and resets it
// to null after freeing.
TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // A title bar without buttons: the operation ends the window, not the user.
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(428, 94);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // The status names the file being worked on; it may run to the window's edge.
    lblStatus->setGeometry(35, 21, 428 - 35 - 8, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(35, 40, 361, 17);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Right-aligned with the bar: 321 + 75 and 35 + 361 both give 396.
    btnCancel->setGeometry(321, 64, 75, 25);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmProgress::showEvent(QShowEvent* e) {
    SetLanguageFont(this);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // Adding g.x() and g.y() keeps this right when the primary screen does not start at the
        // origin. On 1920 x 1080 the window lands at (746, 493).
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    QDialog::showEvent(e);
}
