#include "whiteboard/media/capture_devices.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/preview_video.h"
#include "whiteboard/widgets/sel_rec_type.h"

#include "platform/testing/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include "platform/testing/event_pump.h"

#include <gtest/gtest.h>

namespace {

struct SelRecTypeTest : ::testing::Test {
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
    EXPECT_EQ(dlg.height(), 182);
    EXPECT_EQ(dlg.Sel, 0) << "nothing chosen yet";
    EXPECT_TRUE(dlg.lblMicDevice->text().endsWith("Test Microphone"));
    dlg.Select(dlg.rbVideo);
    EXPECT_EQ(dlg.Sel, 2);
    dlg.btnTestClick();
    EXPECT_EQ(dlg.height(), 596);
    EXPECT_EQ(dlg.grpAudioTest->y(), 487);
    ASSERT_NE(dlg.VideoCap, nullptr);
    vx::testing::RunEventsFor(400);
    EXPECT_GT(dlg.pnlPreview->PicturesShown(), 3) << "the camera test shows the picture";
    EXPECT_GT(dlg.pbVolume->value(), 30) << "the microphone test moves the meter";
    const QString label = dlg.lbl1->text();
    // Switching the choice while testing stops the camera and lays out the sound test.
    dlg.Select(dlg.rbAudio);
    EXPECT_EQ(dlg.Sel, 1);
    EXPECT_EQ(dlg.height(), 296);
    EXPECT_EQ(dlg.grpAudioTest->y(), 160);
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
    EXPECT_EQ(ConfigInfo.AudioDevice, -1);
    for (QRadioButton* rb : {dlg.rbAudio, dlg.rbVideo, dlg.rbScreen})
        EXPECT_FALSE(rb->isEnabled());
    EXPECT_TRUE(dlg.btnCancel->isEnabled());
}

TEST(PreviewVideo, DraggingMovesByTheMouseOffset) {
    vx::testing::TestApp();
    TfrmPreviewVideo p;
    EXPECT_TRUE(p.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    p.move(100, 100);
    p.FormMouseDown(10, 20);
    p.FormMouseMove(25, 15);
    EXPECT_EQ(p.pos(), QPoint(115, 95));
    p.FormMouseUp();
    p.FormMouseMove(50, 50);
    EXPECT_EQ(p.pos(), QPoint(115, 95)) << "no drag after the release";
}
