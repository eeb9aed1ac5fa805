// The settings and calibration points the first-generation program keeps in camera 0.
#include "platform/numeric.h"
#include "pointer1/calib/calib_registers.h"
#include "pointer1/engine/tracking_engine.h"

namespace vx::p1 {

// AccessRegister does not wait by itself, so each caller here pauses before every register access.
void CTrackingEngine::pause() {
    link_.clock().sleepMs(kRegisterPauseMs);
}

// Works on camera 0 only. A write returns 0, and so does a read without an answer, so a caller
// cannot tell a missing answer from a stored 0.
int CTrackingEngine::AccessRegister(int type, int bank, int address, int value) {
    if (type == cmd::RegWrite) {
        link_.WritePacket(0, registerWritePacket(bank, address, value));
        return 0;
    }
    if (type == cmd::RegRead) return link_.ReadRegister(0, bank, address).value_or(0);
    return 0;
}

// Sends just the mounting, model and calibration flags, a subset of what WriteSettingsToCamera
// sends. Streaming is switched off before the first register write. False means that this edition
// keeps no settings in the camera, and nothing was sent.
bool CTrackingEngine::WriteModeToCamera() {
    if (!edition_.settingsInCamera) return false;
    link_.SendCommand(0, kind::StreamingOff);
    const DialogSettings& s = settings_;
    for (const auto& [reg, value] :
         {std::pair{5, int{s.ceiling}}, {7, s.model}, {11, int{s.rear}}, {4, int{s.save}}}) {
        pause();
        AccessRegister(cmd::RegWrite, 0, reg, value);
    }
    return true;
}

bool CTrackingEngine::WriteSettingsToCamera() {
    if (!edition_.settingsInCamera) return false;
    link_.SendCommand(0, kind::StreamingOff);
    const DialogSettings& s = settings_;
    // The register numbers must match those in ReadSettingsFromCamera; the three spare values live
    // in registers 2, 3 and 6.
    const std::pair<int, int> regs[] = {{2, s.spare[0]},  {3, s.spare[1]},     {6, s.spare[2]},
                                        {4, int{s.save}}, {5, int{s.ceiling}}, {7, s.model},
                                        {8, s.scribora},  {11, int{s.rear}}};
    for (const auto& [reg, value] : regs) {
        pause();
        AccessRegister(cmd::RegWrite, 0, reg, value);
    }
    return true;
}

// Stops the reader first, because the register answers come over the same link, and leaves it
// stopped on return.
bool CTrackingEngine::ReadSettingsFromCamera() {
    link_.StopReading();
    DialogSettings& s = settings_;
    auto read = [this](int reg) {
        pause();
        return AccessRegister(cmd::RegRead, 0, reg, 0);
    };
    const int limit = edition_.register3Limit;
    if (edition_.readsAllSettingRegs) {
        s.spare[0] = read(2);
        const int r3 = read(3), r6 = read(6);
        // With a limit of 2, a read-back of 2 is kept and a 5 becomes 0. Register 6 is held to the
        // same limit.
        s.spare[1] = r3 > limit ? 0 : r3;
        s.spare[2] = r6 > limit ? 0 : r6;
        s.save = read(4) != 0;
        s.ceiling = read(5) != 0;
        s.model = read(7);
        s.scribora = read(8);
        s.rear = read(11) != 0;
    } else {
        // Registers 6 and 7 are not read here: spare[2] keeps its present value and the model is
        // set to 0. Any nonzero register 8 counts as 1.
        s.spare[0] = read(2);
        const int r3 = read(3);
        s.spare[1] = r3 > limit ? 0 : r3;
        s.save = read(4) != 0;
        s.ceiling = read(5) != 0;
        s.rear = read(11) != 0;
        s.scribora = read(8) != 0 ? 1 : 0;
        s.model = 0;
    }
    return true;
}

// Sends camera 0's measured points, not the solved mapping, so whoever reads them back has to
// solve again. The lens model's float coordinates go out as whole pixels.
bool CTrackingEngine::WriteCalibrationToCamera() {
    if (!edition_.settingsInCamera) return false;
    std::vector<IntPoint> points;
    if (settings_.model == 1) {
        const auto& m = homography_[0].measured();
        points.assign(m.begin(), m.end());
    } else {
        for (const auto& p : lens_[0].measured())
            points.push_back({vx::TruncToInt(p.x), vx::TruncToInt(p.y)});
    }
    for (const RegisterWrite& w : calibrationRegisterWrites(points, firmwareNew(), settings_.model)) {
        pause();
        AccessRegister(cmd::RegWrite, w.bank, w.address, w.value);
    }
    return true;
}

bool CTrackingEngine::ReadCalibrationFromCamera() {
    // The model fixes both the number of points, 9 or 16, and the object that receives them. This
    // only stores points; RecomputeCalibration turns them into a mapping.
    const int model = edition_.alwaysLensModel ? 0 : settings_.model;
    const int count = model == 1 ? CHomographyCalib::kPoints : CLensModelCalib::kPoints;
    for (int cam = 0; cam < cameraCount_ && cam < 2; ++cam) {
        const auto points =
            readCalibrationRegisters(count, firmwareNew(), model, [this](int bank, int address) {
                pause();
                return AccessRegister(cmd::RegRead, bank, address, 0);
            });
        for (int i = 0; i < count; ++i) {
            const IntPoint p = points[static_cast<size_t>(i)];
            if (model == 1)
                homography_[static_cast<size_t>(cam)].setMeasured(i, p);
            else
                lens_[static_cast<size_t>(cam)].setMeasured(i, static_cast<float>(p.x),
                                                            static_cast<float>(p.y));
        }
    }
    return true;
}

void CTrackingEngine::RecomputeCalibration() {
    if (edition_.alwaysLensModel || settings_.model == 0) {
        lens_[0].Solve();
        return;
    }
    // Storing each point onto itself looks redundant, but setMeasured also renews the point's lens
    // correction, which has to be current before Solve.
    for (int i = 0; i < CHomographyCalib::kPoints; ++i)
        homography_[0].setMeasured(i, homography_[0].measured()[static_cast<size_t>(i)]);
    homography_[0].Solve();
}

} // namespace vx::p1
