/*
 * Edits the sensor settings of the shared configuration and tells the rest of the program through
 * two signals when a unit has to follow. Sliders show their number while they move, but a setting
 * is stored when the handle is released. A gain is announced only if the current display mode uses
 * it, so mode_ decides which changes cause an engModeCamUpDate. Its last argument separates a
 * change of mode (true) from new values within the same mode (false). Register writes bypass the
 * configuration and go out through engModeCamParamSend.
 */
#include "pointer2/windows/engineermode.h"

#include "pointer2/screen/screen_geometry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace vx::p2 {

namespace {

// The expression is built on the first call and shared by later ones. Unlike the input fields'
// validator it demands at least one digit.
const QRegularExpression& registerPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    return pattern;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, h);
    return l;
}

} // namespace

bool EngineerMode::validRegisterText(const QString& text) {
    return registerPattern().match(text).hasMatch();
}

EngineerMode::EngineerMode(PointerConfig& config, int device, QWidget* parent)
    : QDialog(parent), config_(config), device_(device) {
    // The form has to exist before anything else here: the placement uses its size, and
    // loadFromConfig and the connections use its widgets.
    setupForm();
    setWindowFlags(Qt::WindowStaysOnTopHint);
    QRect rects[2];
    screenRectsByLeft(rects);
    // The mask keeps the index within the two rectangles: devices 0 and 1 take their own, and
    // device 2 would take the first again.
    const QRect screen = rects[device & 1];
    // The window sits near the bottom right corner, 8 pixels in. With a right edge of 1919 and a
    // width of 338 its left side is at 1573.
    setGeometry(screen.right() - width() - 8, screen.bottom() - height() - 8, width(), height());
    loadFromConfig();
    for (size_t i = 0; i < 5; ++i)
        connect(ui_.sliders[i], &QSlider::valueChanged, ui_.displays[i],
                qOverload<int>(&QLCDNumber::display));
    connect(ui_.sliders[0], &QSlider::sliderReleased, this, &EngineerMode::valueAlignmentGain);
    connect(ui_.sliders[1], &QSlider::sliderReleased, this, &EngineerMode::valueFingerModeGain);
    connect(ui_.sliders[2], &QSlider::sliderReleased, this, &EngineerMode::valueAutoCalGain);
    connect(ui_.sliders[3], &QSlider::sliderReleased, this, &EngineerMode::valueFingerTh_Apar);
    connect(ui_.sliders[4], &QSlider::sliderReleased, this, &EngineerMode::valueFingerTh_Bplus);
    // The radio buttons are connected by clicked, which setChecked does not emit. Selecting a
    // button from code therefore never runs chooseMode a second time.
    connect(ui_.radios[0], &QRadioButton::clicked, this, &EngineerMode::clickDisp_AV);
    connect(ui_.radios[1], &QRadioButton::clicked, this, &EngineerMode::clickDisp_ACal);
    connect(ui_.radios[2], &QRadioButton::clicked, this, &EngineerMode::clickDisp_Pen_MCal);
    connect(ui_.radios[3], &QRadioButton::clicked, this, &EngineerMode::clickDisp_Finger);
    connect(ui_.radios[4], &QRadioButton::clicked, this, &EngineerMode::clickDisp_Pen_Analysis);
    connect(ui_.radios[5], &QRadioButton::clicked, this, &EngineerMode::clickDisp_Finger_Analysis);
    connect(ui_.pushButtonSend, &QPushButton::clicked, this, &EngineerMode::clickSend);
    connect(ui_.pushButton, &QPushButton::clicked, this, &EngineerMode::clickOk);
    connect(ui_.pushButtonReset, &QPushButton::clicked, this, &EngineerMode::clickReset);
    connect(ui_.chkTrackingSave, &QCheckBox::clicked, this, &EngineerMode::clickSaveTracking);
    // The first mode is set directly rather than through chooseMode, so the constructor emits
    // nothing; enterAlignmentView announces the mode.
    mode_ = AV_ALIGNMENT;
    ui_.radios[0]->setChecked(true);
}

EngineerMode::~EngineerMode() = default;

void EngineerMode::setupForm() {
    setObjectName(QStringLiteral("EngineerMode"));
    setWindowTitle(QStringLiteral("Engineer Mode"));
    resize(338, 414);
    struct Row {
        const char *label, *slider, *display;
        QString text;
        int labelY, labelH, y, max;
    };
    // The row order is a contract: the slots read slider(0) to slider(4) by these positions, and
    // loadFromConfig fills them in the same order. The fourth row is a percentage and ends at 100,
    // the others span one byte.
    const Row rows[5] = {
        {"label_7", "hSlideAlignmentViewGain", "numObjAlignmentViewGain",
         QStringLiteral("[ Alignment View ] - GAIN"), 20, 16, 40, 255},
        {"label_6", "hSlideFingerModeGain", "numObjFingerModeGain", QStringLiteral("[ Finger Mode ] - GAIN"),
         70, 20, 90, 255},
        {"label_9", "hSlideAutoCalibrationGain", "numObjAutoCalGain",
         QStringLiteral("[ Auto Calibration ] - GAIN"), 120, 16, 140, 255},
        {"label_10", "hSlideFingerThA", "numObjFingerThA",
         QStringLiteral("[ Finger Mode Th = A * Image + B  ] : A [Image %]"), 170, 20, 190, 100},
        {"label_11", "hSlideFingerThB", "numObjFingerThB",
         QStringLiteral("[ Finger Mode Th = A * Image + B  ] : B [0-255] 254 Clip"), 220, 16, 240, 255},
    };
    for (size_t i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        label(this, r.label, r.text, 10, r.labelY, 311, r.labelH);
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(r.slider));
        s->setGeometry(9, r.y, 231, 25);
        s->setRange(0, r.max);
        s->setPageStep(1);
        ui_.sliders[i] = s;
        auto* d = new QLCDNumber(this);
        d->setObjectName(QLatin1String(r.display));
        d->setGeometry(260, r.y, 65, 25);
        d->setFrameShape(QFrame::Box);
        d->setFrameShadow(QFrame::Raised);
        d->setSegmentStyle(QLCDNumber::Filled);
        ui_.displays[i] = d;
    }
    auto* group = new QGroupBox(QStringLiteral("Display"), this);
    group->setObjectName(QStringLiteral("groupBox_2"));
    group->setGeometry(10, 269, 201, 51);
    struct Radio {
        const char* name;
        const char* text;
        int x, y, w;
    };
    // The order must follow ALIGNMENT_VIEW_MODE, because chooseMode uses the mode's value as the
    // index. The positions are relative to the group box, and sharing it as parent makes the
    // buttons exclude one another.
    const Radio radios[6] = {
        {"radioDisp_AV", "AV", 10, 10, 51},         {"radioDisp_ACal", "ACal", 10, 30, 51},
        {"radioDisp_PT", "PT_MCal", 70, 10, 71},    {"radioDisp_FT", "FT", 70, 30, 71},
        {"radioDisp_PTBin", "PT_Bin", 140, 10, 61}, {"radioDisp_FTBin", "FT_Bin", 140, 30, 61}};
    for (size_t i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QLatin1String(radios[i].text), group);
        r->setObjectName(QLatin1String(radios[i].name));
        r->setGeometry(radios[i].x, radios[i].y, radios[i].w, 16);
        ui_.radios[i] = r;
    }
    ui_.chkTrackingSave = new QCheckBox(QStringLiteral("Save Tracking"), this);
    ui_.chkTrackingSave->setObjectName(QStringLiteral("chkTrackingSave"));
    ui_.chkTrackingSave->setGeometry(220, 280, 101, 20);
    label(this, "label_3", QStringLiteral("CMOS Reg Set"), 10, 330, 91, 16);
    label(this, "label_4", QStringLiteral("Address (HEX)"), 10, 350, 91, 16);
    label(this, "label_8", QStringLiteral("Value (HEX)"), 10, 380, 91, 16);
    // A register and its value are one byte each: the fields take one or two hex digits.
    auto* validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), this);
    ui_.lineEditAddr = new QLineEdit(this);
    ui_.lineEditAddr->setObjectName(QStringLiteral("lineEditAddr"));
    ui_.lineEditAddr->setGeometry(100, 350, 51, 20);
    // An empty field passes this validator, so that the text can be deleted while typing;
    // clickSend turns it away later.
    ui_.lineEditAddr->setValidator(validator);
    ui_.lineEditValue = new QLineEdit(this);
    ui_.lineEditValue->setObjectName(QStringLiteral("lineEditValue"));
    ui_.lineEditValue->setGeometry(100, 380, 51, 20);
    ui_.lineEditValue->setValidator(validator);
    auto button = [this](const char* name, const char* text, int x, int y, int w, int h) {
        auto* b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, h);
        // In a dialog, push buttons are auto-default, and Enter in one of the text fields would
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    ui_.pushButtonSend = button("pushButtonSend", "Send", 160, 339, 50, 61);
    ui_.pushButtonReset = button("pushButtonReset", "Reset", 240, 330, 80, 30);
    ui_.pushButton = button("pushButton", "OK", 240, 370, 80, 30);
}

int EngineerMode::slider(int i) const {
    return ui_.sliders[static_cast<size_t>(i)]->value();
}

// Copies the settings into the controls without emitting either of the window's signals, so a
// caller that wants the unit to follow has to announce it, as clickReset does.
void EngineerMode::loadFromConfig() {
    const PointerSettings& s = config_.settings();
    const int values[5] = {s.Gain_Alignment, s.Gain_Finger, s.Gain_AutoCal, s.FingerTh_parA,
                           s.FingerTh_plusB};
    for (size_t i = 0; i < 5; ++i) {
        ui_.sliders[i]->setValue(values[i]);
        // The number is read back from the slider, which limits it to its range: a stored
        // threshold A of 120 shows as 100. The setting itself keeps 120 until the slider is
        // released.
        ui_.displays[i]->display(ui_.sliders[i]->value());
    }
    ui_.chkTrackingSave->setChecked(false);
    // Saving of tracking images is switched off at each load. setChecked does not emit clicked, so
    // the setting has to be cleared here as well as the box.
    config_.settings().debug = false;
}

// Announces the alignment view even if it is already the current mode, which chooseMode would not
// do.
void EngineerMode::enterAlignmentView() {
    mode_ = AV_ALIGNMENT;
    ui_.radios[0]->setChecked(true);
    emit engModeCamUpDate(device_, AV_ALIGNMENT, true);
}

void EngineerMode::valueAlignmentGain() {
    config_.settings().Gain_Alignment = slider(0);
    if (mode_ == AV_ALIGNMENT) emit engModeCamUpDate(device_, AV_ALIGNMENT, false);
}

void EngineerMode::valueFingerModeGain() {
    config_.settings().Gain_Finger = slider(1);
    // Both finger displays use this gain, so the signal carries whichever of the two is current.
    // In other modes the value is only stored.
    if (mode_ == AV_FINGER || mode_ == AV_FINGER_ANALYSIS) emit engModeCamUpDate(device_, mode_, false);
}

void EngineerMode::valueAutoCalGain() {
    config_.settings().Gain_AutoCal = slider(2);
    if (mode_ == AV_AUTO_CALIBRATION) emit engModeCamUpDate(device_, AV_AUTO_CALIBRATION, false);
}

// The two thresholds are only stored in the settings; no signal is emitted for them.
void EngineerMode::valueFingerTh_Apar() {
    config_.settings().FingerTh_parA = slider(3);
}

void EngineerMode::valueFingerTh_Bplus() {
    config_.settings().FingerTh_plusB = slider(4);
}

void EngineerMode::chooseMode(ALIGNMENT_VIEW_MODE mode) {
    ui_.radios[static_cast<size_t>(mode)]->setChecked(true);
    // A click on the button already chosen must not announce a mode change.
    if (mode == mode_) return;
    mode_ = mode;
    emit engModeCamUpDate(device_, mode, true);
}

void EngineerMode::clickSend() {
    address_ = ui_.lineEditAddr->text().trimmed();
    value_ = ui_.lineEditValue->text().trimmed();
    // Only a whole byte address and value reach the unit; anything else would be cut to a
    // byte on its way into the command packet and change another register.
    if (!validRegisterText(address_) || !validRegisterText(value_)) return;
    emit engModeCamParamSend(device_, address_, value_);
}

// The controls are reloaded before the signal, so that window and settings agree when receivers
// run. The mode stays as it was, hence false; saving of tracking images ends up off.
void EngineerMode::clickReset() {
    config_.resetSensorParameters();
    loadFromConfig();
    emit engModeCamUpDate(device_, mode_, false);
}

void EngineerMode::clickSaveTracking() {
    config_.settings().debug = ui_.chkTrackingSave->isChecked();
}

void EngineerMode::clickOk() {
    hide();
    // Releases the native window only. The object and its widgets remain, so form() stays valid
    // and the dialog can be shown again.
    destroy();
}

} // namespace vx::p2
