// Programming the image sensor: register profiles, the mode sequences that switch the unit
// between its operating modes, and the gain steps of the automatic calibration.
#include "pointer2/config/pointer_config.h"
#include "pointer2/link/device_link.h"
#include "pointer2/link/gain_table.h"

#include <algorithm>

namespace vx::p2 {

namespace {

// A flag argument from a configuration choice: `onValue` gives 1, `offValue` 0, anything
// else leaves the field unchanged.
int choice(int setting, int offValue, int onValue) {
    // offValue is tested first, so it would win if both values were equal.
    if (setting == offValue) return 0;
    if (setting == onValue) return 1;
    return -1;
}

} // namespace

bool DeviceLink::sendRegister(int unit, int reg, uint8_t value, int delayMs) {
    return sendCommand(unit, cmd::WriteRegister, 0, reg, value, delayMs);
}

bool DeviceLink::sendShadow(int unit, int reg, int delayMs) {
    // The byte comes from the register copy in the configuration, so the matching setter has to
    // run before this call.
    SensorRegisters& regs = config_.unit(unit).registers;
    const bool ok = sendRegister(unit, reg, regs.value(reg), delayMs);
    // A register that did not arrive is sent again by the next profile, even when its
    // byte does not change in between.
    if (ok)
        regs.markSent(reg);
    else
        regs.markUnsent(reg);
    return ok;
}

void DeviceLink::group100(int unit, int profile) {
    sleep(10);
    SensorRegisters& regs = config_.unit(unit).registers;
    // Profile 0 sends the register regardless of what the copy says, which brings sensor and copy
    // into step. Other profiles send only when the setter reports a need, a pattern the groups
    // below share.
    if (profile == 0) {
        regs.setReg100(0, 1);
        sendShadow(unit, 100, 20);
    } else if (regs.setReg100(profile == 1 ? 1 : 0, 1)) {
        sendShadow(unit, 100, 20);
    }
}

void DeviceLink::group172(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    // Each table goes to registers 142 to 147 in order, so for kLaser register 142 gets 8 and
    // register 147 gets 0.
    static constexpr uint8_t kPen[6] = {78, 1, 8, 16, 31, 1};
    static constexpr uint8_t kAutoCal[6] = {255, 1, 8, 16, 31, 1};
    static constexpr uint8_t kLaser[6] = {8, 31, 6, 8, 255, 0};
    const uint8_t* values = nullptr;
    switch (profile) {
    case 0:
    case 1:
    case 3:
    case 4:
        // The setter's result is ignored because this group is sent in full for each profile it
        // handles.
        regs.setReg172(0, 1, 1, 1);
        values = kPen;
        break;
    case 2:
        regs.setReg172(0, 0, 1, 0);
        values = kAutoCal;
        break;
    case 7:
        regs.setReg172(0, 0, 1, 0);
        values = kLaser;
        break;
    default:
        return;
    }
    // Register 172 goes out before and after the six values. Both sends carry the same byte, as
    // the copy does not change in between.
    sendShadow(unit, 172);
    for (int i = 0; i < 6; ++i)
        sendRegister(unit, 142 + i, values[i]);
    sendShadow(unit, 172);
}

void DeviceLink::group99(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    const int calib = config_.settings().CalibAction;
    switch (profile) {
    case 0:
        regs.setReg99(0);
        sendShadow(unit, 99);
        break;
    case 1:
    case 2:
        if (regs.setReg99(0)) sendShadow(unit, 99);
        break;
    case 3:
        if (regs.setReg99(1)) sendShadow(unit, 99);
        break;
    case 4:
    case 7:
        // CalibAction 2 sets the flag and 3 clears it; another value passes -1, which keeps the
        // current state.
        if (regs.setReg99(choice(calib, 3, 2))) sendShadow(unit, 99);
        break;
    default:
        break;
    }
}

void DeviceLink::groupGain(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    // Both setters must run, so their results are kept apart first: joining the calls with ||
    // would skip register 19 whenever register 20 had changed.
    const bool changed20 = regs.setReg20(0, 4);
    const bool changed19 = regs.setReg19(0, 0, 0, 0);
    const bool changed = changed20 || changed19;
    const PointerSettings& s = config_.settings();

    // The registers 0 (gain), 1..3, 16 and 8 of each profile.
    int gain = 0, level = 64, reg16 = 255;
    // Cases state only what differs from the defaults: profile 4 ends with gain 0, level 64 and
    // register 16 at 0.
    switch (profile) {
    case 0:
        gain = 0;
        break;
    case 1:
        gain = s.Gain_Alignment;
        break;
    case 2:
        // Uses the gain left by the last gain call, so that call has to come before the profile is
        // applied.
        gain = currentGain_;
        break;
    case 3:
        level = 32;
        reg16 = 0;
        break;
    case 4:
        reg16 = 0;
        break;
    case 7:
        gain = s.Gain_Finger;
        break;
    default:
        return;
    }
    // Registers 20, 19 and 1 to 3 are written only in this block. When it runs for a profile other
    // than 0, the block below repeats registers 0, 16 and 8.
    if (profile == 0 || changed) {
        sendShadow(unit, 20);
        sendShadow(unit, 19);
        sendRegister(unit, 0, packetByte(gain));
        for (int reg = 1; reg <= 3; ++reg)
            sendRegister(unit, reg, packetByte(level));
        sendRegister(unit, 16, packetByte(reg16));
        sendRegister(unit, 8, 1);
    }
    // These registers are sent directly, without a copy to compare, so they go out for each
    // profile; otherwise an edited gain setting would not reach the sensor while registers 19 and
    // 20 stayed the same.
    if (profile != 0) {
        sendRegister(unit, 0, packetByte(gain));
        sendRegister(unit, 16, packetByte(reg16));
        sendRegister(unit, 8, 1);
    }
}

void DeviceLink::group62(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    const bool changed = regs.setReg62(0);
    // Registers 53 to 60 follow register 62: they are rewritten for profile 0 or when register 62
    // has to be sent.
    if (profile != 0 && !changed) return;
    sendShadow(unit, 62);
    for (int reg = 53; reg <= 60; ++reg)
        sendRegister(unit, reg, 128);
}

void DeviceLink::group70(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    if (profile == 0) {
        // Profile 0 sets the flag whatever the lens. Later profiles follow LensSelect: 2 sets it,
        // 1 clears it, and other values keep it.
        regs.setReg70(1);
        sendRegister(unit, 71, 24);
        sendRegister(unit, 73, 96);
        sendRegister(unit, 74, 0);
        sendShadow(unit, 70);
    } else if (regs.setReg70(choice(config_.settings().LensSelect, 1, 2))) {
        sendShadow(unit, 70);
    }
}

void DeviceLink::group166(int unit, int profile) {
    SensorRegisters& regs = config_.unit(unit).registers;
    const int calib = config_.settings().CalibAction;
    switch (profile) {
    case 0:
        regs.setReg166(0);
        sendShadow(unit, 166);
        sendRegister(unit, 155, 0);
        sendRegister(unit, 156, 32);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 7: {
        // Profiles 1 and 2 pass 0 and profile 3 passes 1. Profiles 4 and 7 pass 1 for CalibAction
        // 2, 0 for 3, and otherwise -1.
        const int arg = profile <= 2 ? 0 : profile == 3 ? 1 : choice(calib, 3, 2);
        if (regs.setReg166(arg)) sendShadow(unit, 166);
        sendRegister(unit, 156, 32);
        break;
    }
    default:
        break;
    }
}

// Runs the groups in a fixed order and blocks while they settle. Profile 0 sends 33 registers with
// 10 ms each, plus 30 ms around register 100, so it waits 360 ms even without retries.
void DeviceLink::applyRegisterProfile(int unit, int profile) {
    if (unit < 0 || unit > 1) return;
    group100(unit, profile);
    group172(unit, profile);
    group99(unit, profile);
    groupGain(unit, profile);
    group62(unit, profile);
    group70(unit, profile);
    group166(unit, profile);
}

void DeviceLink::stopStream(int unit) {
    setStream(unit, false, 10);
}

void DeviceLink::runModeSequence(int unit, int kind) {
    // Stream-changing kinds: output format and profile, then the stream on again
    // (profile -1: no register changes).
    struct Change {
        int kind, format, profile;
        bool streamOn;
    };
    // Kind 7, for example, stops the stream, selects format 4, applies profile 4 and restarts the
    // stream. Kind 3 leaves the stream off, and kind 19 changes only the format.
    static constexpr Change kChanges[] = {
        {3, 0, 0, false}, {4, 1, 1, true},  {5, 1, 2, true},  {6, 1, 3, true},
        {7, 4, 4, true},  {8, 1, 4, true},  {10, 4, 7, true}, {11, 1, 7, true},
        {12, 0, 4, true}, {17, 1, 4, true}, {18, 1, 7, true}, {19, 4, -1, true},
    };
    if (kind == 0) {
        setStream(unit, false, 0);
        return;
    }
    for (const Change& c : kChanges) {
        if (c.kind != kind) continue;
        // The stream is stopped and drained before the format changes, so that bytes of the old
        // format do not mix with the new ones.
        stopStream(unit);
        setOutputFormat(unit, c.format, 10);
        if (c.profile >= 0) applyRegisterProfile(unit, c.profile);
        if (c.streamOn) setStream(unit, true, 10);
        return;
    }
    // Same-stream kinds of the engineer views: new registers, then the stale bytes out.
    int profile = -1;
    switch (kind) {
    case 13:
        profile = 1;
        break;
    case 14:
        // Loads the configured gain before profile 2 picks it up; kind 5 applies the same profile
        // with whatever gain is current.
        setCurrentGain(config_.settings().Gain_AutoCal);
        profile = 2;
        break;
    case 15:
        profile = 4;
        break;
    case 16:
        profile = 7;
        break;
    // Kinds found neither here nor in the table, such as 9, do nothing.
    default:
        return;
    }
    applyRegisterProfile(unit, profile);
    // The stream is still running and may never read empty, so the drain stops after 20 reads.
    drainInput(unit, 0, 20);
}

void DeviceLink::setCurrentGain(int code) {
    currentGain_ = packetByte(code);
}

void DeviceLink::setAutoCalGain(int step, bool send, int unit) {
    // The index is stored unclamped and only the table lookup limits it: step 75 with offset 10
    // stores 85 and gives entry 79, code 255.
    gainStepIndex_ = step + gainOffset_;
    currentGain_ = GainTable::at(gainStepIndex_);
    // Sent without a settling delay, unlike the two gain calls below, which wait 10 ms.
    if (send) sendRegister(unit, 0, currentGain_, 0);
}

void DeviceLink::lowerAutoCalGain(int unit) {
    // One table segment or half of the first down, stopping at 0: index 55 (code 119) becomes 39
    // (code 55). The offset is already part of the index and is not added again.
    gainStepIndex_ = std::max(gainStepIndex_ - 16, 0);
    currentGain_ = GainTable::at(gainStepIndex_);
    sendRegister(unit, 0, currentGain_);
}

void DeviceLink::resetAutoCalGain(int unit) {
    // The starting step includes the offset: with offset -8 the index is 47 and the code 63.
    gainStepIndex_ = gainOffset_ + 55;
    currentGain_ = GainTable::at(gainStepIndex_);
    sendRegister(unit, 0, currentGain_);
}

} // namespace vx::p2
