// Windows-style message boxes (icon and button codes, pressed-button result) on Qt, with
// an answerer that tests install so that no box ever blocks a test run.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vx {

// Button sets and icons, as the callers pass them.
constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int MB_YESNOCANCEL = 3;
constexpr int MB_YESNO = 4;
constexpr int MB_ICONERROR = 16;
constexpr int MB_ICONQUESTION = 32;
constexpr int MB_ICONWARNING = 48;
constexpr int MB_ICONINFORMATION = 64;
constexpr int MB_TOPMOST = 0x40000;

// Identifiers of the pressed button.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageRequest {
    QString caption;
    QString text;
    int style = 0;       // icon | buttons | flags
    QStringList buttons; // own button texts (ShowMessageBoxButtons), first to last
};

using MessageAnswerer = std::function<int(const MessageRequest&)>;

// Installs (or with an empty function removes) the answerer; while one is installed no
// window is shown and its result is returned instead.
void SetMessageAnswerer(MessageAnswerer answerer);

// Shows a modal box owned by `owner` and returns the pressed button's identifier
// (closing the box counts as Cancel, or as No/OK where there is no Cancel button).
int ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int style);

// A box with its own two button texts: IDOK for the first, IDCANCEL for the second, 0 when the
// box was closed without either. An answerer sees the texts in MessageRequest::buttons.
int ShowMessageBoxButtons(QWidget* owner, const QString& caption, const QString& text, int icon,
                          const QString& first, const QString& second);

} // namespace vx
