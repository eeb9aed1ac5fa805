/*
 * Shows the capture engine's dialogs on its request. InstallCaptureDialogs registers Show, which
 * builds the dialog for the wanted kind on the stack and runs it through Run, so a test can answer
 * in place of the user. The input dialog changes the camera when OK is pressed, while the settings
 * dialog sends each change to the camera at once and therefore has no Cancel. Both keep their own
 * copy of the device description.
 */
#include "capture_dialogs.h"

#include "whiteboard/media/video_cap.h"

#include "platform/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

// While this is empty, Run shows dialogs modally. Once it is set, exec() is not called for the
// dialogs and the function's return value is used as the result. The message boxes do not go
// through it.
std::function<int(QDialog&)> CaptureDialogAnswerer;

namespace {

const QString kCaption = QStringLiteral("Scribora 4");

int Run(QDialog& Dialog) {
    if (CaptureDialogAnswerer) return CaptureDialogAnswerer(Dialog);
    return Dialog.exec();
}

// Climbs the parent chain from Owner, itself included, to the first widget, as a dialog needs a
// widget for its parent. A null Owner or a chain without widgets gives null, and the dialog then
// has no parent.
QWidget* WindowOf(QObject* Owner) {
    for (QObject* o = Owner; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w;
    return nullptr;
}

void Show(TCaptureDialogKind Kind, QObject* Owner, const TCaptureDevice& Device) {
    QWidget* owner = WindowOf(Owner);
    switch (Kind) {
    case TCaptureDialogKind::CrossBar: {
        TfrmCameraInput dialog(owner, Device);
        Run(dialog);
        break;
    }
    case TCaptureDialogKind::VideoSettings: {
        TfrmCameraSettings dialog(owner, Device);
        Run(dialog);
        break;
    }
    case TCaptureDialogKind::FlipFilterMissing:
        vx::ShowMessageBox(owner, kCaption, QString::fromUtf8(FlipFilterMissingText),
                           vx::MB_ICONERROR | vx::MB_OK);
        break;
    }
}

} // namespace

void InstallCaptureDialogs() {
    // Stores the same function pointer on each call, which is why repeated calls do no harm.
    SetCaptureDialogShow(&Show);
}

// ---- Input choice --------------------------------------------------------------------------------

TfrmCameraInput::TfrmCameraInput(QWidget* Owner, const TCaptureDevice& Device)
    : QDialog(Owner), FDevice(Device) {
    setObjectName(QStringLiteral("frmCameraInput"));
    setWindowTitle(Device.Name);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbInput = new QComboBox(this);
    // CameraInputNames fills in the index of the input in use; 0 is the start value should it
    // leave the variable alone.
    int current = 0;
    cbInput->addItems(CameraInputNames(Device, &current));
    cbInput->setCurrentIndex(current);
    form->addRow(QStringLiteral("Video input:"), cbInput);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TfrmCameraInput::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCameraInput::btnOkClick() {
    // The list index is passed on as the input number, so the box must keep the order
    // CameraInputNames gave. On a refusal the dialog stays open for another choice.
    if (!SelectCameraInput(FDevice, cbInput->currentIndex())) {
        vx::ShowMessageBox(this, kCaption,
                           QStringLiteral("The camera did not switch to \"%1\".").arg(cbInput->currentText()),
                           vx::MB_ICONERROR | vx::MB_OK);
        return;
    }
    accept();
}

// ---- Picture controls ----------------------------------------------------------------------------

TfrmCameraSettings::TfrmCameraSettings(QWidget* Owner, const TCaptureDevice& Device)
    : QDialog(Owner), FDevice(Device), FControls(CameraControls(Device)) {
    setObjectName(QStringLiteral("frmCameraSettings"));
    setWindowTitle(Device.Name);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const TCameraControl& c : FControls) {
        QWidget* editor = nullptr;
        switch (c.Kind) {
        case TCameraControl::Boolean: {
            auto* box = new QCheckBox(this);
            box->setChecked(c.Value != 0);
            // The control is captured by value, so the handler does not depend on the loop
            // variable. The connection comes after setChecked, so showing the current value sends
            // nothing to the camera.
            connect(box, &QCheckBox::toggled, this, [this, c](bool on) { Apply(c, on ? 1 : 0); });
            editor = box;
            break;
        }
        case TCameraControl::Menu: {
            auto* list = new QComboBox(this);
            // Unnamed entries are left out, so a row number is not the camera's value; the value
            // travels as item data. With Minimum 1 and the names "A", "", "C", row 0 holds 1 and
            // row 1 holds 3.
            for (int i = 0; i < c.MenuItems.size(); ++i)
                if (!c.MenuItems[i].isEmpty()) list->addItem(c.MenuItems[i], c.Minimum + i);
            list->setCurrentIndex(list->findData(c.Value));
            // The activated signal comes from the user's choice and not from setCurrentIndex, so
            // the line above does not write to the camera.
            connect(list, &QComboBox::activated, this,
                    [this, c, list](int i) { Apply(c, list->itemData(i).toInt()); });
            editor = list;
            break;
        }
        case TCameraControl::Integer: {
            // A slider with a box beside it for the exact value; both apply at once.
            auto* row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto* slider = new QSlider(Qt::Horizontal, row);
            auto* spin = new QSpinBox(row);
            slider->setRange(c.Minimum, c.Maximum);
            slider->setSingleStep(c.Step);
            slider->setValue(c.Value);
            spin->setRange(c.Minimum, c.Maximum);
            spin->setSingleStep(c.Step);
            spin->setValue(c.Value);
            h->addWidget(slider, 1);
            h->addWidget(spin);
            // The two boxes drive each other without an endless loop, because valueChanged is
            // emitted only when the value really changes. Only the slider is connected to Apply,
            // so one change reaches the camera once, whichever box it came from.
            connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
            connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
            connect(slider, &QSlider::valueChanged, this, [this, c](int v) { Apply(c, v); });
            slider->setObjectName(c.Name);
            editor = row;
            break;
        }
        }
        editor->setProperty("ControlId", c.Id);
        // One editor is added per control, so Editors[i] belongs to FControls[i]; btnDefaultClick
        // relies on that.
        Editors.push_back(editor);
        form->addRow(c.Name + QLatin1Char(':'), editor);
    }
    if (FControls.empty())
        form->addRow(new QLabel(QStringLiteral("This camera has no settings to change."), this));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnDefault = new QPushButton(QStringLiteral("Default"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnDefault->setEnabled(!FControls.empty());
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmCameraSettings::btnDefaultClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmCameraSettings::Apply(const TCameraControl& Control, int Value) {
    SetCameraControl(FDevice, Control.Id, Value);
}

void TfrmCameraSettings::btnDefaultClick() {
    for (size_t i = 0; i < FControls.size(); ++i) {
        const TCameraControl& c = FControls[i];
        QWidget* editor = Editors[i];
        if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            box->setChecked(c.Default != 0);
        } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // A default that is not among the listed values gives index -1 and leaves the list
            // without a selection; the value is still sent below.
            list->setCurrentIndex(list->findData(c.Default));
        } else if (auto* slider = editor->findChild<QSlider*>()) {
            slider->setValue(c.Default);
        }
        // Sent explicitly, because setCurrentIndex on a list does not emit activated, and an
        // editor already at its default emits nothing.
        Apply(c, c.Default);
    }
}
