// Starting the on-screen keyboard from a window: a keyboard that cannot be started is told to
// the user when they asked for it, and noted in the trace when a text field opened it.
#pragma once

class QAbstractButton;
class QDialog;
class QWidget;

#include <initializer_list>

enum class TOskRequest {
    Asked,     // the user pressed a keyboard button or menu entry
    TextField, // a text field or file-name question took the focus
};

// Starts the keyboard (RunOsk). When it can be neither found running nor started: for an Asked
// start a message box owned by Owner names the program; a TextField start only traces it, since
// a board with a physical keyboard would otherwise show a box at every field. True when a
// keyboard runs.
bool StartOsk(QWidget* Owner, TOskRequest Request);

// The keyboard of a dialog that takes text: Button starts it when pressed, each of Fields when
// it takes the focus, and the keyboard this program started ends when the dialog finishes.
void AttachOsk(QDialog* Dialog, QAbstractButton* Button, std::initializer_list<QWidget*> Fields);
