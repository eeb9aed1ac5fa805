/*
 * Translates style codes into QMessageBox settings and the button pressed back into an identifier.
 * Both box functions ask the shared answerer first and create no widget while one is installed, so
 * the answerer's number reaches the caller unchecked.
 */
#include "msgbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vx {

namespace {
// Created on first use, so it can be set even during static initialisation.
MessageAnswerer& Answerer() {
    static MessageAnswerer answerer;
    return answerer;
}
} // namespace

void SetMessageAnswerer(MessageAnswerer answerer) {
    Answerer() = std::move(answerer);
}

int ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int style) {
    if (Answerer()) return Answerer()(MessageRequest{caption, text, style, {}});

    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    // The icon is a value in bits 4 to 7, not a set of flags: MB_ICONWARNING (48) has the bits of
    // both MB_ICONERROR (16) and MB_ICONQUESTION (32). A style of 36 splits into 32, question, and
    // 4, yes and no.
    switch (style & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The answer when the box ends without a known button; each button set below replaces it with
    // its own mildest choice.
    int escapeResult = IDOK;
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        escapeResult = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        escapeResult = IDCANCEL;
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        escapeResult = IDNO;
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Set before exec, because changing window flags hides a window already shown.
    if (style & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // clickedButton may be null, which is turned into NoButton and so into escapeResult.
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return escapeResult;
    }
}

int ShowMessageBoxButtons(QWidget* owner, const QString& caption, const QString& text, int icon,
                          const QString& first, const QString& second) {
    if (Answerer()) return Answerer()(MessageRequest{caption, text, icon, {first, second}});

    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    // The whole value is compared, without a mask, so icon must be a bare icon code; anything else
    // shows the information icon.
    box.setIcon(icon == MB_ICONQUESTION  ? QMessageBox::Question
                : icon == MB_ICONWARNING ? QMessageBox::Warning
                : icon == MB_ICONERROR   ? QMessageBox::Critical
                                         : QMessageBox::Information);
    QAbstractButton* one = box.addButton(first, QMessageBox::AcceptRole);
    QAbstractButton* two = box.addButton(second, QMessageBox::RejectRole);
    box.exec();
    // Compared by pointer, since buttons with their own texts have no standard button code.
    if (box.clickedButton() == one) return IDOK;
    if (box.clickedButton() == two) return IDCANCEL;
    return 0;
}

} // namespace vx
