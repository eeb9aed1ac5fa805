#include "whiteboard/widgets/progress_window.h"

#include "whiteboard/documents/language.h"
#include "whiteboard/widgets/language_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(400, 90);
    auto* layout = new QVBoxLayout(this);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar);
    layout->addWidget(btnCancel);
}

void TfrmProgress::showEvent(QShowEvent* e) {
    SetLanguageFont(this);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}
