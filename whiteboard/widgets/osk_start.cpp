/*
 * Starts the on-screen keyboard for a window and reports a failure according to who caused the
 * start. AttachOsk ties a dialog's button, text fields and end to it; the fields get there through
 * an event filter that watches for focus.
 */
#include "whiteboard/widgets/osk_start.h"

#include "platform/msgbox.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/trace.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QWidget>

bool StartOsk(QWidget* Owner, TOskRequest Request) {
    if (RunOsk()) return true;
    const QString text =
        QStringLiteral("The on-screen keyboard \"%1\" could not be started.").arg(OskProgram());
    if (Request == TOskRequest::Asked)
        vx::ShowMessageBox(Owner, QStringLiteral("Scribora 4"), text, vx::MB_ICONWARNING | vx::MB_OK);
    else
        TraceLine(text);
    return false;
}

namespace {

class TOskOnFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::FocusIn) {
            auto* field = qobject_cast<QWidget*>(Watched);
            StartOsk(field ? field->window() : nullptr, TOskRequest::TextField);
        }
        // Returning false lets the field handle its focus event as usual.
        return false;
    }
};

} // namespace

void AttachOsk(QDialog* Dialog, QAbstractButton* Button, std::initializer_list<QWidget*> Fields) {
    Button->setEnabled(true);
    QObject::connect(Button, &QAbstractButton::clicked, Dialog,
                     [Dialog] { StartOsk(Dialog, TOskRequest::Asked); });
    // Each filter is a child of its field and is deleted with it.
    for (QWidget* field : Fields)
        field->installEventFilter(new TOskOnFocus(field));
    QObject::connect(Dialog, &QDialog::finished, Dialog, [] { CloseOsk(); });
}
