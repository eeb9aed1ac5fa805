/*
 * Runs the recording-type dialog, the camera's own dialogs and the draggable preview window
 * against simulated devices. The fixture fills global device lists and settings before a dialog is
 * constructed, because the dialog reads them then and again when a test starts. Button clicks
 * start and stop the camera and microphone tests, and the event loop is run for a while so that
 * pictures and sound levels can arrive. Modal dialogs and message boxes are answered by installed
 * callbacks, which keeps the run unattended.
 */
#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/capture_dialogs.h"
#include "whiteboard/widgets/preview_video.h"
#include "whiteboard/widgets/sel_rec_type.h"

#include "platform/testing/qt_app.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include "platform/msgbox.h"

#include "platform/testing/event_pump.h"

#include <gtest/gtest.h>

namespace {

struct SelRecTypeTest : ::testing::Test {
    // The environment variables must be in place before a dialog looks for devices or profiles.
    // Device numbers in the settings are indexes into the two lists, so 0 picks the only entry of
    // each.
    void SetUp() override {
        vx::testing::TestApp();
        qputenv("VANTORIX_CAPTURE_TEST", "1");
        // The shipped profiles stand beside the program.
        qputenv("VANTORIX_HOME", qgetenv("VX_SOURCE_DIR") + "/assets");
        AudioDeviceList = {"Test Microphone"};
        VideoDeviceList = {"Test Camera"};
        ConfigInfo = TInfo{};
        ConfigInfo.AudioDevice = 0;
        ConfigInfo.VideoDevice = 0;
        ConfigInfo.VideoProfile = DefaultVideoProfile;
    }
    // Environment and lists belong to the whole process, so they are cleared for the tests that
    // follow. The settings need no such step, as each set-up rebuilds them.
    void TearDown() override {
        qunsetenv("VANTORIX_CAPTURE_TEST");
        qunsetenv("VANTORIX_HOME");
        AudioDeviceList.clear();
        VideoDeviceList.clear();
    }
};

} // namespace

TEST_F(SelRecTypeTest, TestLayoutFollowsTheChoiceAndStopsReturnToTheSmallForm) {
    TfrmSelRecType dlg;
    // The form's height tells the layout: 182 without a test, 596 with the camera test, 296 with
    // the sound test alone.
    EXPECT_EQ(dlg.height(), 182);
    EXPECT_EQ(dlg.Sel, 0) << "nothing chosen yet";
    EXPECT_TRUE(dlg.lblMicDevice->text().endsWith("Test Microphone"));
    dlg.Select(dlg.rbVideo);
    EXPECT_EQ(dlg.Sel, 2);
    dlg.btnTestClick();
    EXPECT_EQ(dlg.height(), 596);
    EXPECT_EQ(dlg.grpAudioTest->y(), 487);
    ASSERT_NE(dlg.VideoCap, nullptr);
    // Pictures and levels arrive through the event loop; without this wait both counters would
    // still be at their start.
    vx::testing::RunEventsFor(400);
    EXPECT_GT(dlg.pnlPreview->PicturesShown(), 3) << "the camera test shows the picture";
    EXPECT_GT(dlg.pbVolume->value(), 30) << "the microphone test moves the meter";
    // Kept to compare after video is chosen a second time: the size must not be appended to the
    // text again.
    const QString label = dlg.lbl1->text();
    // Switching the choice while testing stops the camera and lays out the sound test.
    dlg.Select(dlg.rbAudio);
    EXPECT_EQ(dlg.Sel, 1);
    EXPECT_EQ(dlg.height(), 296);
    EXPECT_EQ(dlg.grpAudioTest->y(), 160);
    // The camera is gone while the testing flag stays set, so the flag alone does not tell whether
    // a capture object exists.
    EXPECT_EQ(dlg.VideoCap, nullptr);
    EXPECT_TRUE(dlg.bTesting);
    dlg.Select(dlg.rbVideo);
    EXPECT_EQ(dlg.lbl1->text(), label) << "the profile's size is shown once";
    EXPECT_TRUE(label.endsWith("(320 x 240)")) << label.toStdString();
    dlg.btnTestClick();
    EXPECT_EQ(dlg.height(), 182);
    EXPECT_FALSE(dlg.bTesting);
    EXPECT_EQ(dlg.VideoCap, nullptr);
}

TEST_F(SelRecTypeTest, WithoutASoundDeviceOnlyCancelIsLeft) {
    ConfigInfo.AudioDevice = 3; // no such entry
    TfrmSelRecType dlg;
    // Index 3 lies outside a list of one entry. The constructor writes -1 back into the shared
    // settings, so later readers see "no device" and not a bad index.
    EXPECT_EQ(ConfigInfo.AudioDevice, -1);
    for (QRadioButton* rb : {dlg.rbAudio, dlg.rbVideo, dlg.rbScreen})
        EXPECT_FALSE(rb->isEnabled());
    EXPECT_TRUE(dlg.btnCancel->isEnabled());
}

// The camcorder test: the DV camera's picture shows and its own sound moves the level bar, with no
// microphone test beside it.
TEST_F(SelRecTypeTest, CamcorderTestShowsThePictureAndItsOwnSoundLevel) {
    VideoDeviceList = {"Test Camera", "Test DV Camera"};
    ConfigInfo.VideoDevice = 1;
    ConfigInfo.UseDVAudio = true;
    ConfigInfo.VideoProfile = QStringLiteral("Profile DV 360x240 500K.prx");
    TfrmSelRecType dlg;
    ASSERT_TRUE(dlg.rbVideo->isEnabled()) << "a DV profile suits the camcorder";
    dlg.rbVideo->click();
    dlg.btnTest->click();
    ASSERT_NE(dlg.VideoCap, nullptr);
    EXPECT_TRUE(dlg.VideoCap->IsDV());
    vx::testing::RunEventsFor(800);
    EXPECT_GT(dlg.pnlPreview->PicturesShown(), 5);
    EXPECT_EQ(dlg.pnlPreview->Picture().size(), QSize(360, 240)) << "half the DV picture";
    EXPECT_FALSE(dlg.bTesting) << "no microphone test beside the camcorder's sound";
    // A timer feeds the level bar from the camcorder's sound here, in place of the microphone
    // test. It has to stop together with the camera.
    EXPECT_TRUE(dlg.tmrDV->isActive());
    EXPECT_GT(dlg.pbVolume->value(), 50) << "the camcorder's tone moves the bar";
    EXPECT_TRUE(dlg.lbl1->text().endsWith("(360 x 240)")) << dlg.lbl1->text().toStdString();
    dlg.btnTest->click();
    EXPECT_EQ(dlg.VideoCap, nullptr);
    EXPECT_FALSE(dlg.tmrDV->isActive());

    // Without the camcorder's sound the microphone is tested as with any camera.
    ConfigInfo.UseDVAudio = false;
    // The same dialog is used again, which shows that the sound choice is read at each start and
    // not just at construction.
    dlg.btnTest->click();
    vx::testing::RunEventsFor(300);
    EXPECT_TRUE(dlg.bTesting);
    EXPECT_FALSE(dlg.tmrDV->isActive());
    dlg.btnTest->click();
}

// A frame is two 16-bit samples, or 4 bytes, so 250 bytes hold 62 whole frames (248 bytes).
// Averaging those gives 10000; averaging all 100 frames would give 6200.
TEST_F(SelRecTypeTest, LevelMessagesAreMeasuredOnTheirFirst250BytesAndDroppedWhileBusy) {
    TfrmSelRecType dlg;
    // 100 stereo frames: the first 62 loud, the rest silent; only the loud part is looked at.
    QByteArray block(400, '\0');
    auto* s = reinterpret_cast<int16_t*>(block.data());
    for (int i = 0; i < 62 * 2; ++i)
        s[i] = 10000;
    dlg.WMAudioLevel(block);
    EXPECT_EQ(dlg.volumeAvgL, 10000);
    // Set by hand to imitate a block that arrives during processing. Dropping it resets the level
    // to 0 and does not keep the previous 10000.
    dlg.Busy = true;
    dlg.WMAudioLevel(block);
    EXPECT_EQ(dlg.volumeAvgL, 0) << "a block that comes while one is looked at is dropped";
    dlg.Busy = false;
    // One byte is less than a single sample, so there is nothing to average and the level must be
    // 0.
    dlg.WMAudioLevel(block.left(1));
    EXPECT_EQ(dlg.volumeAvgL, 0);
}

// The camera's input and settings dialogs, reached from the camera test's buttons.
TEST_F(SelRecTypeTest, CameraInputAndSettingsDialogsChangeTheCamera) {
    TfrmSelRecType dlg;
    dlg.rbVideo->click();
    EXPECT_FALSE(dlg.btnCamSettings->isEnabled()) << "only while the camera test runs";
    dlg.btnTest->click();
    ASSERT_NE(dlg.VideoCap, nullptr);
    ASSERT_TRUE(dlg.btnCamInput->isEnabled());
    ASSERT_TRUE(dlg.btnCamSettings->isEnabled());

    QStringList offered;
    // The callback runs in place of the user and receives the open dialog. Casting to a reference
    // throws if another kind of dialog appears, so a wrong one cannot pass unnoticed.
    CaptureDialogAnswerer = [&](QDialog& d) {
        auto& input = dynamic_cast<TfrmCameraInput&>(d);
        for (int i = 0; i < input.cbInput->count(); ++i)
            offered << input.cbInput->itemText(i);
        input.cbInput->setCurrentIndex(2);
        input.btnOk->click();
        return d.result();
    };
    dlg.btnCamInput->click();
    EXPECT_EQ(offered, (QStringList{"Video Composite", "S-Video", "Video USB"}));
    EXPECT_EQ(dlg.VideoCap->RoutedIndex(), 2);

    CaptureDialogAnswerer = [&](QDialog& d) {
        auto& settings = dynamic_cast<TfrmCameraSettings&>(d);
        EXPECT_EQ(settings.Editors.size(), 2u);
        settings.findChild<QSlider*>("Brightness")->setValue(40);
        return int(QDialog::Accepted);
    };
    dlg.btnCamSettings->click();
    // The value is read from the camera's controls and not from the dialog, which proves that the
    // slider reached the device.
    const TCaptureDevice camera = ListCaptureDevices(TDeviceCategory::Video)[0];
    EXPECT_EQ(CameraControls(camera)[0].Value, 40) << "applied while the dialog is open";
    CaptureDialogAnswerer = [&](QDialog& d) {
        dynamic_cast<TfrmCameraSettings&>(d).btnDefault->click();
        return int(QDialog::Accepted);
    };
    dlg.btnCamSettings->click();
    EXPECT_EQ(CameraControls(camera)[0].Value, 0);
    // The callbacks capture locals of this test by reference, so the hook must be emptied before
    // they go out of scope.
    CaptureDialogAnswerer = nullptr;

    QString box;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        box = r.text;
        return vx::IDOK;
    });
    dlg.VideoCap->EnableFlipDlg();
    vx::SetMessageAnswerer(nullptr);
    EXPECT_EQ(box, QString::fromUtf8(FlipFilterMissingText));
    dlg.btnTest->click();
    // Leaves the camera on input 0, since the test had routed it to input 2.
    SelectCameraInput(camera, 0);
}

TEST(PreviewVideo, DraggingMovesByTheMouseOffset) {
    vx::testing::TestApp();
    TfrmPreviewVideo p;
    EXPECT_TRUE(p.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    p.move(100, 100);
    // The press point is the anchor. Moving to (25, 15) is an offset of (15, -5) from (10, 20), so
    // the window goes from (100, 100) to (115, 95).
    p.FormMouseDown(10, 20);
    p.FormMouseMove(25, 15);
    EXPECT_EQ(p.pos(), QPoint(115, 95));
    // Ends the drag. Were the anchor still active, the next move would shift the window by (40,
    // 30).
    p.FormMouseUp();
    p.FormMouseMove(50, 50);
    EXPECT_EQ(p.pos(), QPoint(115, 95)) << "no drag after the release";
}
