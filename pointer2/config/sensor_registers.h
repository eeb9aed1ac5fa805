// Shadow of the eight image-sensor registers whose bits the program changes, one block per
// camera unit, so that a register is sent only when its packed byte changes.
#pragma once

#include <cstdint>

namespace vx::p2 {

class SensorRegisters {
  public:
    // Register addresses of the shadowed registers.
    static constexpr int kReg19 = 19, kReg20 = 20, kReg62 = 62, kReg70 = 70, kReg99 = 99, kReg100 = 100,
                         kReg166 = 166, kReg172 = 172;

    SensorRegisters() { reset(); }

    // Back to the values the sensor has after power-up.
    void reset();

    // Setters take one argument per field; an argument below 0 leaves its field as it is,
    // otherwise a flag becomes (argument == 1). Each returns whether the register must be
    // sent: its packed byte changed, or an earlier write of it failed (see markUnsent).
    bool setReg19(int bits654, int bit2, int bit1, int bit0);
    bool setReg20(int bit7, int bits654Value);
    bool setReg62(int a); // bits 7..5 = a, bits 4..2 cleared, bits 1..0 = 2a
    bool setReg70(int bit0);
    bool setReg99(int bits76);
    bool setReg100(int bit2, int bits10);
    bool setReg166(int bit2);
    bool setReg172(int bit7, int bit6, int bit5, int bit4);

    // The packed byte of a shadowed register (0 for any other address).
    uint8_t value(int reg) const;

    // A write of `reg` failed: the sensor may still hold the old byte, so the next setter
    // call for it reports a change even when the byte stays the same.
    void markUnsent(int reg);
    // A write of `reg` arrived: the sensor and the shadow agree again.
    void markSent(int reg);
    bool isUnsent(int reg) const;

  private:
    static int slot(int reg);
    bool commit(int reg, uint8_t next);

    uint8_t bytes_[8] = {};
    bool unsent_[8] = {};
};

} // namespace vx::p2
