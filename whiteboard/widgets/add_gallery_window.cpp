/*
 * Builds the dialog that takes a gallery's name and folder and lets it close with OK after both
 * have passed the checks. The constructor makes and wires the controls, the ".." button fills the
 * folder field from a directory picker, and the OK handler validates before it accepts. Nothing is
 * saved here: after an accepted run the two values are still in edt1 and edt2, as long as the
 * dialog object lives.
 */
#include "whiteboard/widgets/add_gallery_window.h"
#include "whiteboard/widgets/osk_start.h"

#include "whiteboard/documents/clipart_galleries.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/widgets/language_windows.h"

#include "platform/msgbox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

int ShowMsg(QWidget* owner, const QString& Msg, int Style) {
    return vx::ShowMessageBox(owner, QStringLiteral("Scribora 4"), Msg, Style);
}

} // namespace

TfrmAddGallery::TfrmAddGallery(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAddGallery"));
    setWindowTitle(LangText("Add Gallery", 200));
    lbl1 = new QLabel(LangText("Add Gallery", 201), this);
    lbl2 = new QLabel(LangText("Add Gallery", 202), this);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    btn1 = new QPushButton(QStringLiteral(".."), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(LangText("Common", 1), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setDefault(true);
    btn3 = new QPushButton(LangText("Common", 2), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("\u2328"));
    // Both line edits must exist by now, because their pointers are handed over here.
    AttachOsk(this, SpeedButton3, {edt1, edt2});

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl1, 0, 0);
    grid->addWidget(edt1, 0, 1, 1, 2);
    grid->addWidget(lbl2, 1, 0);
    grid->addWidget(edt2, 1, 1);
    grid->addWidget(btn1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton3);
    buttons->addStretch(1);
    buttons->addWidget(btn2);
    buttons->addWidget(btn3);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // The size is set before the move below, which halves width() and height() to centre the
    // dialog on the primary screen.
    resize(389, 123);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    SetLanguageFont(this);

    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
}

void TfrmAddGallery::btn1Click() {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"));
    // A cancelled picker gives an empty string, so a folder already typed in stays.
    if (!folder.isEmpty()) edt2->setText(folder);
}

void TfrmAddGallery::btn2Click() {
    const QString name = edt1->text(), folder = edt2->text();
    if (name.isEmpty() || folder.isEmpty()) {
        ShowMsg(this, LangText("Messages", 110), vx::MB_ICONINFORMATION | vx::MB_OK);
        // Returning without accept() keeps the dialog open with the typed texts, so the user can
        // correct them.
        return;
    }
    // The settings value separates galleries by ";" and name from folder by "|": a gallery
    // holding them would come back broken at the next start.
    if (!GalleryFieldsStorable(name, folder)) {
        ShowMsg(this, LangText("Messages", 112), vx::MB_ICONINFORMATION | vx::MB_OK);
        return;
    }
    // Reached only when both fields are filled and storable; the caller need not test them again.
    accept();
}

void TfrmAddGallery::btn3Click() {
    reject();
}
