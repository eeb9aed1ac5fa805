// Looking up the board's floating tool windows (round main palette, colour, figure, eraser, pen,
// zoom palettes) by their form names, and reaching their buttons, pictures, menu items and
// methods by name. A window that does not exist answers nothing, so the board's tool state can
// keep every view in line whichever windows a build has.
#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

// The window flags of the board's floating tool windows (round tool bar, palettes, menus,
// navigator, spotlight, curtain, camera preview). Window managers put a borderless window that
// fills the screen, like the board, in their full-screen layer, above every "stay on top" window
// they manage; so on X11 these windows are placed by the program itself, outside the window
// manager, and stay above the board whichever window was clicked last.
inline constexpr Qt::WindowFlags kFloatingToolWindowFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

class QLabel;
class QWidget;
class TPngImageButton;

// The top-level window whose object name is FormName ("frmFloatColor") or whose class is
// "T" + FormName; null when there is none.
// Loads the PNG resource ResName into an image control; a missing resource clears it.
// True when the resource exists.
bool LoadPngResource(QLabel* Image, const QString& ResName);

// Gives a button its normal, pressed, disabled and hover faces from the picture resources (an
// empty Disable name leaves that face alone; a missing normal face keeps the button's size).
void SetButtonImages(TPngImageButton* Button, const QString& Normal, const QString& Down,
                     const QString& Disable, const QString& Over);

QWidget* FindToolWindow(const QString& FormName);
// A picture button of a tool window by its name; null when window or button is missing.
TPngImageButton* ToolWindowButton(const QString& FormName, const QString& ButtonName);
// The Tag of a tool window's button (picture or ring button); 0 when window or button is missing.
int ToolWindowButtonTag(const QString& FormName, const QString& ButtonName);
// Presses or releases a palette button (Down state), when it exists.
void SetToolWindowButtonDown(const QString& FormName, const QString& ButtonName, bool Down);
// Enables or disables a palette button, when it exists.
void SetToolWindowButtonEnabled(const QString& FormName, const QString& ButtonName, bool On);
// Enables a menu item (an action or a submenu) of a tool window, when it exists.
void SetToolWindowItemEnabled(const QString& FormName, const QString& ItemName, bool On);
// Shows or hides a menu item (an action or a submenu) of a tool window, when it exists.
void SetToolWindowItemVisible(const QString& FormName, const QString& ItemName, bool On);
// Gives a menu item of a tool window its check mark, when it exists.
void SetToolWindowItemChecked(const QString& FormName, const QString& ItemName, bool On);
// Shows or hides a picture button of a tool window, when it exists.
void SetToolWindowButtonVisible(const QString& FormName, const QString& ButtonName, bool On);
// Loads a picture resource into a picture control of a tool window, when it exists.
void LoadToolWindowPicture(const QString& FormName, const QString& ImageName, const QString& ResName);
// Calls an invokable method of a tool window (no argument, or one integer); false when missing.
bool CallToolWindow(const QString& FormName, const char* Method, const QVariant& Arg = {});
// Hides a tool window, when it exists.
void HideToolWindow(const QString& FormName);
