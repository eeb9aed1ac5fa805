/*
 * Helpers that reach tool windows and their controls by name, so callers need no pointers or
 * window headers. Each call searches the application's top-level widgets again through
 * FindToolWindow, then looks for the named child. A window or control that is not found makes the
 * call do nothing, or return null, 0 or false. The picture functions at the top load resources
 * into labels and buttons.
 */
#include "whiteboard/widgets/tool_windows.h"

#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/ezrgnbtn.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaObject>
#include <QWidget>

// The result tells whether the picture exists, even when Image is null. A missing picture clears
// the label, so no old one stays on show.
bool LoadPngResource(QLabel* Image, const QString& ResName) {
    const QImage picture = FindPngResource(ResName);
    if (Image) {
        if (picture.isNull())
            Image->clear();
        else
            Image->setPixmap(QPixmap::fromImage(picture));
    }
    return !picture.isNull();
}

void SetButtonImages(TPngImageButton* Button, const QString& Normal, const QString& Down,
                     const QString& Disable, const QString& Over) {
    if (!Button) return;
    // Taken before SetPngNormal, because the size must be the one from before the face changed.
    const QSize keep = Button->size();
    const QImage normal = FindPngResource(Normal);
    Button->SetPngNormal(normal);
    // A face that is missing must not shrink the button out of its bar.
    if (normal.isNull()) Button->setFixedSize(keep);
    Button->SetPngPress(FindPngResource(Down));
    // An empty name keeps the current disabled picture, while the other three faces are always
    // replaced.
    if (!Disable.isEmpty()) Button->SetPngDisable(FindPngResource(Disable));
    Button->SetPngEnter(FindPngResource(Over));
    Button->update();
}

// Matches the object name or the class name with a leading T: "frmTiffImport" also finds a window
// of class TfrmTiffImport. The first match wins. Hidden windows are found too, as Qt lists them
// among the top-level widgets.
QWidget* FindToolWindow(const QString& FormName) {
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

// Tries a picture button first, then a TEzRgnBtn of the same name. A result of 0 can mean a tag of
// 0 or no such button.
int ToolWindowButtonTag(const QString& FormName, const QString& ButtonName) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) return b->Tag;
    QWidget* w = FindToolWindow(FormName);
    auto* r = w ? w->findChild<TEzRgnBtn*>(ButtonName) : nullptr;
    return r ? r->Tag : 0;
}

void SetToolWindowButtonDown(const QString& FormName, const QString& ButtonName, bool Down) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) b->SetDown(Down);
}

void SetToolWindowButtonEnabled(const QString& FormName, const QString& ButtonName, bool On) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) b->SetEnabled(On);
    // The round bar's ring buttons keep their own enabled flag: disabled, they still report their
    // release, which the page buttons act on.
    if (QWidget* w = FindToolWindow(FormName))
        if (auto* r = w->findChild<TEzRgnBtn*>(ButtonName)) r->SetEnabled(On);
}

void SetToolWindowItemEnabled(const QString& FormName, const QString& ItemName, bool On) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    if (QAction* a = w->findChild<QAction*>(ItemName)) a->setEnabled(On);
    // A submenu's entry in its parent menu is its menuAction, so that is what gets switched.
    if (QMenu* m = w->findChild<QMenu*>(ItemName)) m->menuAction()->setEnabled(On);
}

void SetToolWindowItemVisible(const QString& FormName, const QString& ItemName, bool On) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    if (QAction* a = w->findChild<QAction*>(ItemName)) a->setVisible(On);
    if (QMenu* m = w->findChild<QMenu*>(ItemName)) m->menuAction()->setVisible(On);
}

// Qt ignores setChecked on an action that is not checkable.
void SetToolWindowItemChecked(const QString& FormName, const QString& ItemName, bool On) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    if (QAction* a = w->findChild<QAction*>(ItemName)) a->setChecked(On);
}

void SetToolWindowButtonVisible(const QString& FormName, const QString& ButtonName, bool On) {
    if (TPngImageButton* b = ToolWindowButton(FormName, ButtonName)) b->setVisible(On);
}

void LoadToolWindowPicture(const QString& FormName, const QString& ImageName, const QString& ResName) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return;
    if (QLabel* l = w->findChild<QLabel*>(ImageName)) LoadPngResource(l, ResName);
}

// Calls a method by name through Qt's meta-object, so it must be a slot, a signal or marked
// Q_INVOKABLE; inherited ones count. Looking for the name first makes an absent method a plain
// false, without the warning that invokeMethod would print.
bool CallToolWindow(const QString& FormName, const char* Method, const QVariant& Arg) {
    QWidget* w = FindToolWindow(FormName);
    if (!w) return false;
    const QMetaObject* mo = w->metaObject();
    bool found = false;
    for (int i = 0; i < mo->methodCount() && !found; ++i)
        found = mo->method(i).name() == Method;
    if (!found) return false;
    // A valid Arg is always passed as one int, so the method must have a form that takes an int;
    // otherwise invokeMethod returns false. A value that cannot be converted arrives as 0.
    if (Arg.isValid()) return QMetaObject::invokeMethod(w, Method, Q_ARG(int, Arg.toInt()));
    return QMetaObject::invokeMethod(w, Method);
}

// The window is hidden, not closed, so its closeEvent does not run and later calls still find it.
void HideToolWindow(const QString& FormName) {
    if (QWidget* w = FindToolWindow(FormName)) w->hide();
}
