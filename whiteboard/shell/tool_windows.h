// Looking up the board's floating tool windows (round main palette, colour, figure, eraser, pen,
// zoom palettes) by their form names, and reaching their buttons, pictures, menu items and
// methods by name. A window that does not exist answers nothing, so the board's tool state can
// keep every view in line whichever windows a build has.
#pragma once

#include <QString>
#include <QVariant>

class QWidget;
class TPngImageButton;

// The top-level window whose object name is FormName ("frmFloatColor") or whose class is
// "T" + FormName; null when there is none.
QWidget* FindToolWindow(const QString& FormName);
// A picture button of a tool window by its name; null when window or button is missing.
TPngImageButton* ToolWindowButton(const QString& FormName, const QString& ButtonName);
// Presses or releases a palette button (Down state), when it exists.
void SetToolWindowButtonDown(const QString& FormName, const QString& ButtonName, bool Down);
// Enables or disables a palette button, when it exists.
void SetToolWindowButtonEnabled(const QString& FormName, const QString& ButtonName, bool On);
// Enables a menu item (an action or a submenu) of a tool window, when it exists.
void SetToolWindowItemEnabled(const QString& FormName, const QString& ItemName, bool On);
// Loads a picture resource into a picture control of a tool window, when it exists.
void LoadToolWindowPicture(const QString& FormName, const QString& ImageName, const QString& ResName);
// Calls an invokable method of a tool window (no argument, or one integer); false when missing.
bool CallToolWindow(const QString& FormName, const char* Method, const QVariant& Arg = {});
// Hides a tool window, when it exists.
void HideToolWindow(const QString& FormName);
