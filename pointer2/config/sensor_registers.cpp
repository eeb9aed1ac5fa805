/*
 * Keeps a copy of each shadowed register's byte and works out whether a change has to be sent. A
 * setter takes the current byte through value, alters its fields, mostly with applyFlag, and hands
 * the result to commit, which stores it. Nothing is sent here: when a setter returns true the
 * caller does the write, then reports the outcome with markSent or markUnsent.
 */
#include "pointer2/config/sensor_registers.h"

namespace vx::p2 {

namespace {

// The position in this table is the slot used for kInitial, bytes_ and unsent_, so all four must
// keep the same order and length.
constexpr int kAddress[8] = {19, 20, 62, 70, 99, 100, 166, 172};
constexpr uint8_t kInitial[8] = {0x8B, 0x40, 0xE2, 0x00, 0xF0, 0xBF, 0x20, 0xFF};

// Sets or clears every bit of `mask` from a flag argument; below 0 leaves them.
uint8_t applyFlag(uint8_t byte, uint8_t mask, int arg) {
    if (arg < 0) return byte;
    // Only 1 sets the bits; 0, 2 or any larger number clears them.
    return arg == 1 ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

} // namespace

void SensorRegisters::reset() {
    for (int i = 0; i < 8; ++i) {
        bytes_[i] = kInitial[i];
        unsent_[i] = false;
    }
}

int SensorRegisters::slot(int reg) {
    for (int i = 0; i < 8; ++i)
        if (kAddress[i] == reg) return i;
    return -1;
}

// `reg` must be one of the shadowed addresses, as the slot is used unchecked. The unsent mark is
// not cleared here, so setters keep returning true until markSent.
bool SensorRegisters::commit(int reg, uint8_t next) {
    const int i = slot(reg);
    const bool changed = next != bytes_[i] || unsent_[i];
    bytes_[i] = next;
    return changed;
}

uint8_t SensorRegisters::value(int reg) const {
    const int i = slot(reg);
    return i < 0 ? 0 : bytes_[i];
}

void SensorRegisters::markUnsent(int reg) {
    if (const int i = slot(reg); i >= 0) unsent_[i] = true;
}

void SensorRegisters::markSent(int reg) {
    if (const int i = slot(reg); i >= 0) unsent_[i] = false;
}

bool SensorRegisters::isUnsent(int reg) const {
    const int i = slot(reg);
    return i >= 0 && unsent_[i];
}

bool SensorRegisters::setReg19(int bits654, int bit2, int bit1, int bit0) {
    uint8_t b = value(kReg19);
    // The three bits move as one: 1 turns 0x8B into 0xFB, 0 turns that back into 0x8B.
    b = applyFlag(b, 0x70, bits654);
    b = applyFlag(b, 0x04, bit2);
    b = applyFlag(b, 0x02, bit1);
    b = applyFlag(b, 0x01, bit0);
    return commit(kReg19, b);
}

bool SensorRegisters::setReg20(int bit7, int bits654Value) {
    uint8_t b = value(kReg20);
    b = applyFlag(b, 0x80, bit7);
    // Unlike the flags, this field holds a number: 5 turns 0x40 into 0x50. Only its low three bits
    // count, so 8 stores 0.
    if (bits654Value >= 0) b = static_cast<uint8_t>((b & ~0x70) | ((bits654Value & 0x07) << 4));
    return commit(kReg20, b);
}

bool SensorRegisters::setReg62(int a) {
    uint8_t b = value(kReg62);
    if (a >= 0) {
        // The whole byte is replaced: 0xE2 for 1, 0x00 for any other argument from 0 up.
        const bool on = a == 1;
        b = static_cast<uint8_t>((b & ~0xFF) | (on ? 0xE0 : 0x00) | (on ? 0x02 : 0x00));
    }
    return commit(kReg62, b);
}

bool SensorRegisters::setReg70(int bit0) {
    return commit(kReg70, applyFlag(value(kReg70), 0x01, bit0));
}

bool SensorRegisters::setReg99(int bits76) {
    return commit(kReg99, applyFlag(value(kReg99), 0xC0, bits76));
}

bool SensorRegisters::setReg100(int bit2, int bits10) {
    uint8_t b = value(kReg100);
    b = applyFlag(b, 0x04, bit2);
    b = applyFlag(b, 0x03, bits10);
    return commit(kReg100, b);
}

bool SensorRegisters::setReg166(int bit2) {
    return commit(kReg166, applyFlag(value(kReg166), 0x04, bit2));
}

bool SensorRegisters::setReg172(int bit7, int bit6, int bit5, int bit4) {
    // Bits 3 to 0 are out of reach of this setter: four zeros turn 0xFF into 0x0F.
    uint8_t b = value(kReg172);
    b = applyFlag(b, 0x80, bit7);
    b = applyFlag(b, 0x40, bit6);
    b = applyFlag(b, 0x20, bit5);
    b = applyFlag(b, 0x10, bit4);
    return commit(kReg172, b);
}

} // namespace vx::p2
