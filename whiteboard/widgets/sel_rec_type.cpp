/*
 * Offers the choice between sound, camera and screen recording, with a live test of the devices it
 * would use. The constructor builds the controls and switches off choices whose devices in
 * ConfigInfo are missing. A click on a choice or on Test leads to StopTest, LayoutAndStartTest or
 * both, and the latter starts the camera engine, the microphone test or the two together. Arriving
 * sound blocks only store levels in the volume fields; two timers read those fields and move the
 * bar. StopTest must run before another test starts and before the dialog goes, because it frees
 * the camera engine.
 */
#include "sel_rec_type.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/mic_test.h"
#include "whiteboard/media/sound_level.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/capture_dialogs.h"
#include "whiteboard/widgets/preview_video.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

// Empty in normal use. When a test sets it, ShowModal calls it instead of exec, so no event loop
// runs.
std::function<int(TfrmSelRecType&)> TfrmSelRecType::ModalAnswerer;

namespace {

// Each height must clear the lowest control of its layout: the buttons end at 156, the sound group
// at 160 + 100 = 260, and in the camera layout the sound group at 487 + 100 = 587.
constexpr int kSmallHeight = 182, kSoundTestHeight = 296, kCameraTestHeight = 596;

// Built on each call, so a profile changed in the settings is picked up by the next reader.
QString VideoProfilePath() {
    return QDir(vx::ProgramFolder()).filePath(QStringLiteral("Video Profiles/") + ConfigInfo.VideoProfile);
}

} // namespace

TfrmSelRecType::TfrmSelRecType(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmSelRecType"));
    InstallCaptureDialogs();
    // With CustomizeWindowHint only the listed parts of the frame are asked for: a title and no
    // close button, which leaves OK and Cancel as the visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int w = 428;
    gbSelRecType = new QGroupBox(this);
    gbSelRecType->setGeometry(8, 8, w - 16, 110);
    rbAudio = new QRadioButton(gbSelRecType);
    rbVideo = new QRadioButton(gbSelRecType);
    rbScreen = new QRadioButton(gbSelRecType);
    int y = 22;
    for (QRadioButton* rb : {rbAudio, rbVideo, rbScreen}) {
        rb->setGeometry(16, y, w - 48, 22);
        y += 28;
        // The signal is clicked, not toggled, so setChecked from code does not reach the handler;
        // Select calls it itself for that reason.
        connect(rb, &QRadioButton::clicked, this, [this, rb] { rbAudioClick(rb); });
    }
    // rbAudioClick copies this number into Sel, so the three values must stay in step with the
    // meanings of Sel.
    rbAudio->setProperty("Tag", 1);
    rbVideo->setProperty("Tag", 2);
    rbScreen->setProperty("Tag", 3);
    btnTest = new QPushButton(this);
    btnTest->setGeometry(8, 128, 110, 28);
    btnOk = new QPushButton(this);
    btnOk->setGeometry(w - 196, 128, 90, 28);
    btnCancel = new QPushButton(this);
    btnCancel->setGeometry(w - 98, 128, 90, 28);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });

    grpVideoTest = new QGroupBox(this);
    grpVideoTest->setGeometry(8, 168, w - 16, 312);
    pnlPreview = new TVideoView(grpVideoTest);
    pnlPreview->setGeometry((w - 16 - 320) / 2, 22, 320, 240);
    lbl1 = new QLabel(grpVideoTest);
    lbl1->setGeometry(8, 270, w - 32 - 176, 34);
    lbl1->setWordWrap(true);
    btnCamInput = new QPushButton(QStringLiteral("Input..."), grpVideoTest);
    btnCamInput->setGeometry(w - 16 - 176, 272, 82, 26);
    btnCamSettings = new QPushButton(QStringLiteral("Settings..."), grpVideoTest);
    btnCamSettings->setGeometry(w - 16 - 90, 272, 82, 26);
    // Both stay off until StartCameraTest has asked the engine whether the camera offers these
    // dialogs; StopTest turns them off again.
    btnCamInput->setEnabled(false);
    btnCamSettings->setEnabled(false);
    connect(btnCamInput, &QPushButton::clicked, this, [this] {
        if (VideoCap) VideoCap->EnableCrossBarDlg();
    });
    connect(btnCamSettings, &QPushButton::clicked, this, [this] {
        if (VideoCap) VideoCap->EnableVidCapFilterDlg();
    });
    grpVideoTest->hide();
    grpAudioTest = new QGroupBox(this);
    grpAudioTest->setGeometry(8, 160, w - 16, 100);
    grpAudioTest->hide(); // shown while a test runs
    lblInputTest = new QLabel(QStringLiteral("Level"), grpAudioTest);
    lblInputTest->setGeometry(8, 24, 60, 20);
    pbVolume = new QProgressBar(grpAudioTest);
    pbVolume->setGeometry(70, 24, w - 100, 20);
    pbVolume->setRange(0, 100);
    pbVolume->setTextVisible(false);
    lblMicDevice = new QLabel(grpAudioTest);
    lblMicDevice->setGeometry(8, 56, w - 32, 34);
    lblMicDevice->setWordWrap(true);
    // The bar is polled by timer rather than set by each sound block, so its repaint rate does not
    // depend on how fast blocks arrive. StartMicTest starts tmrAudio and StartCameraTest starts
    // tmrDV.
    tmrAudio = new QTimer(this);
    tmrAudio->setInterval(100);
    tmrDV = new QTimer(this);
    tmrDV->setInterval(100);
    // The level of the latest sound block, ten times a second.
    connect(tmrAudio, &QTimer::timeout, this,
            [this] { pbVolume->setValue(std::max(0, LevelMeterPosition(volumeAvgL) - 8)); });
    // A camcorder's level: the same scale, so speech moves the bar across its range.
    connect(tmrDV, &QTimer::timeout, this, [this] { pbVolume->setValue(LevelMeterPosition(volumeAvgL)); });

    setWindowTitle(LangText("SelRecType", 1700));
    gbSelRecType->setTitle(LangText("SelRecType", 1700));
    rbAudio->setText(LangText("SelRecType", 1701));
    rbVideo->setText(LangText("SelRecType", 1702));
    rbScreen->setText(LangText("SelRecType", 1703));
    btnTest->setText(LangText("SelRecType", 1704));
    grpVideoTest->setTitle(LangText("SelRecType", 1706));
    lbl1->setText(LangText("SelRecType", 1707) + QStringLiteral(": "));
    grpAudioTest->setTitle(LangText("SelRecType", 1709));
    lblMicDevice->setText(LangText("SelRecType", 1710) + QStringLiteral(": "));
    btnOk->setText(LangText("Common", 1));
    btnCancel->setText(LangText("Common", 2));
    // The catalogue's test texts come from the language file alone; without one the buttons
    // still say what they do.
    if (btnTest->text().isEmpty()) btnTest->setText(QStringLiteral("Test"));

    auto disableAll = [this] {
        for (QRadioButton* rb : {rbAudio, rbVideo, rbScreen})
            rb->setEnabled(false);
    };
    // An index of -1 means no device. An index outside the current list, such as 2 when only two
    // devices are present, is reset to -1 in the shared settings and treated the same way.
    if (ConfigInfo.AudioDevice == -1) {
        disableAll();
    } else if (ConfigInfo.AudioDevice >= 0 && ConfigInfo.AudioDevice < AudioDeviceList.size()) {
        lblMicDevice->setText(lblMicDevice->text() + AudioDeviceList[ConfigInfo.AudioDevice]);
    } else {
        lblMicDevice->clear();
        ConfigInfo.AudioDevice = -1;
        disableAll();
    }
    if (ConfigInfo.VideoDevice == -1) {
        rbVideo->setEnabled(false);
    } else if (rbAudio->isEnabled()) {
        // The same range check as for sound, reached only while the sound device is usable;
        // otherwise the stored camera index is left untouched.
        if (ConfigInfo.VideoDevice >= 0 && ConfigInfo.VideoDevice < VideoDeviceList.size()) {
            lbl1->setText(lbl1->text() + VideoDeviceList[ConfigInfo.VideoDevice]);
        } else {
            ConfigInfo.VideoDevice = -1;
            rbVideo->setEnabled(false);
        }
    }
    // Without a sound device every choice stays off: a camera lesson needs the microphone too.
    if (ConfigInfo.VideoDevice >= 0 && rbAudio->isEnabled()) {
        // The check has the last word on the camera choice: its result enables or disables the
        // button, and the callback shows the message for the key it is given.
        rbVideo->setEnabled(CheckDVProfile(IsDVVideoDevice, [this](int Key, const QString&) {
            vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), LangText("Messages", Key),
                               vx::MB_ICONERROR | vx::MB_OK);
        }));
    }
    resize(w, kSmallHeight);
}

// Runs while the child widgets still exist, which StopTest needs because it touches the timers and
// the camera buttons.
TfrmSelRecType::~TfrmSelRecType() {
    StopTest();
}

int TfrmSelRecType::ShowModal() {
    if (ModalAnswerer) return ModalAnswerer(*this);
    return exec();
}

// The button is checked first because LayoutAndStartTest looks at rbVideo, not at Sel, to pick the
// layout.
void TfrmSelRecType::Select(QRadioButton* Choice) {
    Choice->setChecked(true);
    rbAudioClick(Choice);
}

// StopTest leaves BtnTestTag alone, so a test that was running restarts for the new choice. Going
// from sound to camera during a test sets Sel to 2, stops the microphone, finds the tag still 1
// and starts the camera layout.
void TfrmSelRecType::rbAudioClick(QRadioButton* Sender) {
    QCoreApplication::processEvents();
    Sel = Sender->property("Tag").toInt();
    StopTest();
    if (BtnTestTag == 1) LayoutAndStartTest();
}

// Works as a toggle on BtnTestTag: 1 means the button reads Stop and a choice click restarts the
// test, 0 means the dialog is small and idle. The text falls back to English when the catalogue
// has none.
void TfrmSelRecType::btnTestClick() {
    if (BtnTestTag == 1) {
        StopTest();
        resize(width(), kSmallHeight);
        grpVideoTest->hide();
        grpAudioTest->hide();
        BtnTestTag = 0;
        btnTest->setText(LangText("SelRecType", 1704).isEmpty() ? QStringLiteral("Test")
                                                                : LangText("SelRecType", 1704));
    } else {
        BtnTestTag = 1;
        btnTest->setText(LangText("SelRecType", 1705).isEmpty() ? QStringLiteral("Stop")
                                                                : LangText("SelRecType", 1705));
        LayoutAndStartTest();
    }
}

// Screen recording shares the sound layout, since only its microphone can be tested. The sound
// group moves below the picture for a camera and back up otherwise.
void TfrmSelRecType::LayoutAndStartTest() {
    const bool camera = rbVideo->isChecked();
    if (camera) {
        grpVideoTest->show();
        resize(width(), kCameraTestHeight);
        grpAudioTest->move(grpAudioTest->x(), 487);
        // Uses the height just set by resize, so the tall layout is centred vertically: on a
        // screen 1080 high, y becomes (1080 - 596) / 2 = 242. The horizontal position is kept.
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(x(), (s->geometry().height() - height()) / 2);
    } else {
        grpVideoTest->hide();
        resize(width(), kSoundTestHeight);
        grpAudioTest->move(grpAudioTest->x(), 160);
    }
    grpAudioTest->show();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // StartCameraTest runs only for a camera. The microphone test follows in every case but one, a
    // camcorder that supplies its own sound.
    const bool camcorderSound = camera && StartCameraTest();
    if (!camcorderSound) StartMicTest();
    QGuiApplication::restoreOverrideCursor();
}

// Expects VideoCap to be null, as StopTest leaves it; a second engine would otherwise replace the
// pointer to the first while that still runs.
bool TfrmSelRecType::StartCameraTest() {
    VideoCap = new TVideoCap(this);
    VideoCap->VideoWindowHandle = pnlPreview;
    connect(VideoCap, &TVideoCap::FrameReady, pnlPreview, &TVideoView::ShowFrame);
    VideoCap->SetVideoDeviceIndex(ConfigInfo.VideoDevice);
    // The size is appended to the label text, so the flag keeps repeated tests from adding it
    // again and again.
    if (!FSizeShown) {
        int w = 0, h = 0;
        try {
            ReadProfileVideoSize(VideoProfilePath(), w, h);
        } catch (const std::exception&) {
        }
        lbl1->setText(lbl1->text() + QStringLiteral(" (%1 x %2)").arg(w).arg(h));
        FSizeShown = true;
    }
    // Asked after the device index is set, because the answers depend on the chosen camera.
    btnCamInput->setEnabled(VideoCap->IsCrossBar());
    btnCamSettings->setEnabled(VideoCap->IsVidCapFilter());
    // A camcorder with its own sound: that sound is measured, and no microphone test follows.
    const bool camcorderSound = VideoCap->IsDV() && ConfigInfo.UseDVAudio;
    try {
        if (camcorderSound) {
            // The dialog passes itself as the receiver of the sound, which comes back through
            // event and WMAudioLevel.
            VideoCap->StartPreview_DV(this, true);
            tmrDV->start();
        } else {
            VideoCap->StartPreview();
        }
    } catch (const std::exception& e) {
        vx::ShowMessageBox(this, QStringLiteral("Scribora 4"), QString::fromStdString(e.what()),
                           vx::MB_ICONERROR | vx::MB_OK);
    }
    // Returned even when the preview failed to start, so a camcorder with its own sound gets no
    // microphone test after the error message.
    return camcorderSound;
}

// The type is checked before the cast, which is valid only for TAudioLevelEvent. Other events go
// on to QDialog.
bool TfrmSelRecType::event(QEvent* e) {
    if (e->type() != TAudioLevelEvent::Kind) return QDialog::event(e);
    WMAudioLevel(static_cast<TAudioLevelEvent*>(e)->Samples);
    return true;
}

// Levels are cleared first, so a block shorter than 2 bytes drops the bar to its low end instead
// of freezing it.
void TfrmSelRecType::WMAudioLevel(const QByteArray& Samples) {
    volumeAvgL = volumeAvgR = volumePeakL = volumePeakR = 0;
    if (Busy || Samples.size() < 2) return;
    Busy = true;
    const TSoundLevels l = MeasureSoundLevels(Samples.left(250), 2);
    volumeAvgL = l.AvgL;
    volumeAvgR = l.AvgR;
    volumePeakL = l.PeakL;
    volumePeakR = l.PeakR;
    Busy = false;
}

// The MicTest object is created once and reused, so SoundBlock is connected once and a block is
// not measured twice after a restart. A failed start shows no box; its reason becomes the tooltip
// of the level label.
void TfrmSelRecType::StartMicTest() {
    tmrAudio->start();
    if (!MicTest) {
        MicTest = new TMicTest(this);
        connect(MicTest, &TMicTest::SoundBlock, this, &TfrmSelRecType::SoundLevel);
    }
    QString why;
    bTesting = MicTest->Start(ConfigInfo.AudioDevice, TempFolder + QStringLiteral("mictest.wav"), 600, &why);
    if (!bTesting) lblInputTest->setToolTip(why);
}

// Measures the whole block, and a dropped block keeps the previous levels, unlike in WMAudioLevel.
void TfrmSelRecType::SoundLevel(const QByteArray& Samples) {
    // A block that arrives while one is being looked at is dropped.
    if (Busy) return;
    Busy = true;
    const TSoundLevels l = MeasureSoundLevels(Samples, 2);
    volumeAvgL = l.AvgL;
    volumeAvgR = l.AvgR;
    volumePeakL = l.PeakL;
    volumePeakR = l.PeakR;
    Busy = false;
}

// May be called at any time, also twice in a row or with no test running. The preview is stopped
// before its engine is deleted, and the pointer is cleared so that the camera buttons' handlers
// skip it.
void TfrmSelRecType::StopTest() {
    tmrDV->stop();
    tmrAudio->stop();
    if (MicTest) MicTest->Stop();
    bTesting = false;
    if (VideoCap) {
        VideoCap->StopPreview();
        delete VideoCap;
        VideoCap = nullptr;
    }
    btnCamInput->setEnabled(false);
    btnCamSettings->setEnabled(false);
}

void TfrmSelRecType::closeEvent(QCloseEvent* e) {
    StopTest();
    QDialog::closeEvent(e);
}

// OK and Cancel both end here through accept and reject, so the test is stopped before exec
// returns to the caller.
void TfrmSelRecType::done(int r) {
    StopTest();
    QDialog::done(r);
}
