/*
 * Reaches top-level windows and their children by name at run time, through Qt's object tree and
 * meta-objects, so callers need not know the window classes. Each call starts with FindToolWindow,
 * and a window or child that does not exist turns the call into a no-op.
 */
#include "whiteboard/shell/tool_windows.h"

#include "whiteboard/core/resources.h"
#include "whiteboard/shell/pngimagebutton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaObject>
#include <QWidget>

QWidget* FindToolWindow(const QString& FormName) {
    // A window matches by object name or by class name with a leading T: "frmNavi" also finds an
    // instance of TfrmNavi. Hidden windows are searched too.
    const QString cls = QLatin1Char('T') + FormName;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == FormName || QLatin1String(w->metaObject()->className()) == cls) return w;
    }
    return nullptr;
}

TPngImageButton* ToolWindowButton(const QString& FormName, const QString& ButtonName) {
    QWidget* w = FindToolWindow(FormName);
    return w ? w->findChild<TPngImageButton*>(ButtonName) : nullptr;
}

void SetToolWindowButtonDown(const QString& FormName, const QString& ButtonName, bool Down) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) b->SetDown(Down);
}

void SetToolWindowButtonEnabled(const QString& FormName, const QString& ButtonName, bool On) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) b->SetEnabled(On);
}

void SetToolWindowItemEnabled(const QString& FormName, const QString& ItemName, bool On) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    // The name may belong to an action or to a submenu, so both are tried. A submenu is switched
    // through its menuAction, which is its entry in the parent menu.
    if (QAction* a = w->findChild<QAction*>(ItemName)) a->setEnabled(On);
    if (QMenu* m = w->findChild<QMenu*>(ItemName)) m->menuAction()->setEnabled(On);
}

void LoadToolWindowPicture(const QString& FormName, const QString& ImageName, const QString& ResName) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    if (QLabel* l = w->findChild<QLabel*>(ImageName)) LoadPngResource(l, ResName);
}

bool CallToolWindow(const QString& FormName, const char* Method, const QVariant& Arg) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return false;
    const QMetaObject* mo = w->metaObject();
    bool found = false;
    // Looking the name up first avoids the warning that invokeMethod prints for an unknown method.
    // Only signals, slots and Q_INVOKABLE methods are listed here.
    for (int i = 0; i < mo->methodCount() && !found; ++i)
        found = mo->method(i).name() == Method;
    if (!found) return false;
    // A valid argument is passed as an int, so the target needs an overload taking int; an invalid
    // QVariant selects the one without parameters. The result tells whether the call was made, not
    // what the method returned.
    if (Arg.isValid()) return QMetaObject::invokeMethod(w, Method, Q_ARG(int, Arg.toInt()));
    return QMetaObject::invokeMethod(w, Method);
}

void HideToolWindow(const QString& FormName) {
    if (QWidget* w = FindToolWindow(FormName)) w->hide();
}
