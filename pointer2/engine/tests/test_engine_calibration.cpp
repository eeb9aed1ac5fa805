// Manual and automatic calibration flows, end to end against the simulated unit.
#include "pointer2/engine/tests/engine_rig.h"

#include "pointer2/windows/tests/lang_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace vx::p2;
using p2test::EngineRig;
using vx::inject::InputRecord;

namespace {

// A user who holds the pen on the target the calibration window shows, and lifts it for a few
// frames whenever the window moves on to the next target.
class CalibratingUser {
  public:
    explicit CalibratingUser(EngineRig& rig) : rig_(rig) {
        rig.scene.setPens([this](int64_t) { return step(); });
    }
    ~CalibratingUser() {
        EngineRig* rig = &rig_;
        rig_.scene.setPens([rig](int64_t) { return rig->pen.spots(); });
    }
    int targetsHeld() const { return held_; }

  private:
    std::vector<simunit::PenSpot> step() {
        if (!rig_.window.shown() || rig_.window.state() != calibdisplay::ManualTarget) return {};
        const int index = rig_.window.targetIndex();
        if (index != lastIndex_) {
            lastIndex_ = index;
            liftFrames_ = 3;
            ++held_;
        }
        if (liftFrames_ > 0) {
            --liftFrames_;
            return {};
        }
        const cv::Point2f t = rig_.window.currentTarget();
        return {{t.x, t.y}};
    }
    EngineRig& rig_;
    int lastIndex_ = -1;
    int liftFrames_ = 0;
    std::atomic<int> held_{0};
};

// A unit whose header the start wizard wrote (third lens, ceiling mounting) but that holds no
// calibration yet.
void startUncalibrated(EngineRig& rig) {
    std::array<uint8_t, 100> header{};
    header[0] = 2;
    header[1] = 1;
    rig.link.sim().setUserArea(header);
    rig.engine->modeCommand(1, 0);
    ASSERT_TRUE(rig.engine->calibrationMissing());
    ASSERT_EQ(rig.link.config.settings().LensSelect, 2);
}

// Last move message of contact 0 after the pen touched (x, y) for a while.
cv::Point2d trackedPoint(EngineRig& rig, double x, double y) {
    rig.sink.clear();
    rig.pen.touch(x, y);
    EXPECT_TRUE(rig.pumpUntil([&] {
        for (const InputRecord& r : rig.sink.records())
            if (r.kind == InputRecord::Pen && r.lParam == 10) return true;
        return false;
    }));
    EXPECT_TRUE(rig.pumpFrames(8));
    rig.pen.lift();
    EXPECT_TRUE(rig.pumpFrames(4));
    cv::Point2d last(-1e9, -1e9);
    for (const InputRecord& r : rig.sink.records())
        if (r.kind == InputRecord::Pen && r.message == 1150 && r.lParam == 10)
            last = {double((r.wParam >> 16) & 0xFFFF), double(r.wParam & 0xFFFF)};
    return last;
}

TEST(EngineCalibration, ManualCalibrationByAUserHoldingThePen) {
    EngineRig rig;
    rig.engine->setEventTarget(EngineRig::kBoard, false);
    startUncalibrated(rig);
    {
        CalibratingUser user(rig);
        rig.engine->startManualCalibration();
        ASSERT_TRUE(rig.pumpUntil([&] { return rig.tracking(); }, 60));
        EXPECT_EQ(user.targetsHeld(), 16);
    }
    const PointerSettings& s = rig.link.config.settings();
    EXPECT_EQ(s.CalibAction, 2);
    EXPECT_EQ(rig.link.config.unit(0).CornerCount, 16);
    EXPECT_FALSE(rig.window.shown());

    // The unit keeps the calibration: decoded here without the program's own decoder.
    const auto stored = rig.link.sim().userArea();
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[1], 1);
    EXPECT_EQ(stored[3], 16);
    EXPECT_EQ(stored[4], 2);
    const auto got = p2test::decodeStoredPoints(stored);
    const auto want = p2test::decodeStoredPoints(p2test::groundTruthUserArea(rig.camera, 2));
    for (int i = 0; i < 16; ++i)
        EXPECT_LT(cv::norm(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]), 1.5)
            << i << ": " << got[static_cast<size_t>(i)] << " vs " << want[static_cast<size_t>(i)];

    // Points between the targets are tracked where the pen is.
    for (const cv::Point2d p : {cv::Point2d(250, 180), cv::Point2d(640, 400), cv::Point2d(1000, 250),
                                cv::Point2d(300, 620), cv::Point2d(900, 700), cv::Point2d(1150, 500)}) {
        const cv::Point2d t = trackedPoint(rig, p.x, p.y);
        EXPECT_LT(cv::norm(t - p), 3.0) << p << " tracked at " << t;
    }
}

TEST(EngineCalibration, AutomaticCalibrationOnALitScene) {
    EngineRig rig;
    startUncalibrated(rig);
    rig.engine->startAutoCalibration();
    const bool reached = rig.pumpUntil([&] { return rig.tracking(); }, 60);
    ASSERT_TRUE(reached) << "flow " << rig.engine->flowType() << " retries " << rig.engine->retryCount()
                         << " last " << rig.engine->lastCommand() << " mode " << rig.engine->readerMode()
                         << " boxes " << rig.link.boxes.texts.size() << " frames "
                         << rig.link.sim().framesSent();
    EXPECT_EQ(rig.link.boxes.texts.size(), 0);
    EXPECT_EQ(rig.link.config.settings().CalibAction, 3);
    EXPECT_EQ(rig.link.config.unit(0).CornerCount, 16);
    EXPECT_EQ(rig.link.sim().userArea()[4], 3);
    EXPECT_EQ(rig.window.automaticPreparations(), 1);
    // The dots' centres shift a little from where pens are seen; the result must still be usable.
    rig.engine->setEventTarget(EngineRig::kBoard, false);
    const cv::Point2d t = trackedPoint(rig, 640, 400);
    EXPECT_LT(cv::norm(t - cv::Point2d(640, 400)), 15.0) << t;
}

// The texts the failure box uses, under marks the test can tell apart.
const QByteArray kFailureTexts = "[CONFIGURATION]\r\nC13=Cancel\r\nC14=OK, calibrate\r\nC15=Manual\r\n"
                                 "[MESSAGEBOX]\r\nM13=thirteen\r\nM14=Calibrate by hand\r\nM15=fifteen\r\n";

// The box as the user sees it: caption, text and the one button.
void expectFailureBox(QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), "Main window");
    EXPECT_EQ(box->text(), "Calibrate by hand");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "OK, calibrate");
}

TEST(EngineCalibration, AutomaticCalibrationWithTheProjectorOffFailsFiveTimes) {
    p2test::LanguageFolder texts(kFailureTexts);
    EngineRig rig;
    startUncalibrated(rig);
    rig.screen.setProjectorOn(false);
    std::atomic<int> closed{0};
    QObject::connect(rig.engine.get(), &lucetra2maincontrol::failureBoxClosed, [&] { ++closed; });
    rig.engine->startAutoCalibration();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.engine->messageBox() != nullptr; }, 90));
    EXPECT_EQ(rig.window.automaticPreparations(), 5);
    expectFailureBox(rig.engine->messageBox());
    // OK on the box starts a manual calibration.
    rig.engine->messageBox()->buttons()[0]->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rig.engine->messageBox(), nullptr);
    EXPECT_EQ(rig.engine->flowType(), 1);
    EXPECT_EQ(rig.engine->lastCommand(), 9);
}

TEST(EngineCalibration, ACalibrationStartedElsewhereClosesTheFailureBox) {
    p2test::LanguageFolder texts(kFailureTexts);
    EngineRig rig;
    startUncalibrated(rig);
    std::atomic<int> closed{0};
    QObject::connect(rig.engine.get(), &lucetra2maincontrol::failureBoxClosed, [&] { ++closed; });
    for (const int command : {9, 10}) {
        rig.engine->failAutoCalibration(0);
        expectFailureBox(rig.engine->messageBox());
        QPointer<QMessageBox> box = rig.engine->messageBox();
        // The tray's manual or automatic calibration: the box goes, its answer is not acted on.
        if (command == 9)
            rig.engine->startManualCalibration();
        else
            rig.engine->startAutoCalibration();
        EXPECT_EQ(rig.engine->messageBox(), nullptr) << command;
        EXPECT_TRUE(box.isNull() || !box->isVisible()) << command;
        EXPECT_EQ(rig.engine->lastCommand(), command);
        EXPECT_EQ(closed, 0);
        rig.engine->stopReader();
    }
}

// The pictures the alignment view receives, by kind: camera images (colour) and run records
// (grey, one entry per grey level).
struct AlignPictures {
    explicit AlignPictures(lucetra2maincontrol& engine) {
        QObject::connect(&engine, &lucetra2maincontrol::updateAlignImage, [this](const QImage& image) {
            (image.format() == QImage::Format_Indexed8 ? runRecords : cameraImages)++;
        });
    }
    std::atomic<int> cameraImages{0}, runRecords{0};
};

TEST(EngineViews, AlignmentViewsSwitchStreamTypesBothWays) {
    EngineRig rig;
    startUncalibrated(rig);
    AlignPictures pictures(*rig.engine);
    rig.engine->startAlignmentView(0, 1);
    ASSERT_TRUE(rig.pumpUntil([&] { return pictures.cameraImages >= 2; }));
    // The engineer mode's pen analysis (run records), then back to the camera's picture.
    rig.engine->setAlignmentViewMode(0, 4, true);
    ASSERT_TRUE(rig.pumpUntil([&] { return pictures.runRecords >= 2; }));
    const int before = pictures.cameraImages;
    rig.engine->setAlignmentViewMode(0, 0, true);
    ASSERT_TRUE(rig.pumpUntil([&] { return pictures.cameraImages >= before + 2; }))
        << "no camera picture after the run records";
    // And once more to the finger analysis and back.
    rig.engine->setAlignmentViewMode(0, 5, true);
    const int records = pictures.runRecords;
    ASSERT_TRUE(rig.pumpUntil([&] { return pictures.runRecords >= records + 2; }));
    rig.engine->stopReader();
}

TEST(EngineViews, TheRunRecordViewOfTheAlignmentKeyShowsPictures) {
    EngineRig rig;
    startUncalibrated(rig);
    AlignPictures pictures(*rig.engine);
    rig.engine->startAlignmentView(0, 0);
    ASSERT_TRUE(rig.pumpUntil([&] { return pictures.runRecords >= 2; }));
    EXPECT_EQ(pictures.cameraImages, 0);
    rig.engine->stopReader();
}

} // namespace
