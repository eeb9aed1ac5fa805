/*
 * Plays the link's numbered mode sequences against a simulated sensor and compares the packets
 * that arrive, with their times, to tables written by hand. Golden builds the expected side and
 * keeps its own running clock; runKind() records the actual side in the same form, so the two
 * vectors compare directly. The kinds in the big table run after kind 3, because some registers
 * are left out when they already hold the wanted byte, and the tables count on the state kind 3
 * leaves. The other tests look at single rules: resending, clamping, gain steps and the kind
 * chosen for a view mode.
 */
#include "pointer2/link/alignment_view.h"
#include "pointer2/link/gain_table.h"
#include "pointer2/tests/support/link_fixture.h"

#include <gtest/gtest.h>

using p2test::LinkRig;

namespace {

// One packet as the tests compare it. The time is part of the equality, so a packet with the right
// content that goes out 10 ms late still fails.
struct Pk {
    // Milliseconds since the sequence began, not the reading of the rig's clock.
    int64_t t;
    int cmd, sub, addr, val;
    bool operator==(const Pk&) const = default;
};

// googletest finds this operator through the namespace of Pk and uses it for failure messages;
// without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Pk& p) {
    return os << "{t " << p.t << ": " << p.cmd << "," << p.sub << "," << p.addr << "," << p.val << "}";
}

// Expected packets written out by hand, with the waits between them.
class Golden {
  public:
    // Stamps the packet with the current time and only then adds the delay, so a delay is the wait
    // after a packet. stop() therefore puts its packets at 0 and 10 and leaves the clock at 120.
    Golden& pk(int cmd, int sub, int addr, int val, int delay) {
        v_.push_back({t_, cmd, sub, addr, val});
        t_ += delay;
        return *this;
    }
    // Command 3 is the register write; the tests below filter the log by that number.
    Golden& reg(int addr, int val, int delay = 10) { return pk(3, 0, addr, val, delay); }
    // Moves time on without a packet. A wait at the very end changes no time stamp and shows only
    // in end().
    Golden& wait(int ms) {
        t_ += ms;
        return *this;
    }
    // Stream off, acknowledge, drain (100 ms).
    Golden& stop() { return pk(1, 0, 0, 0, 10).pk(2, 0, 0, 255, 10).wait(100); }
    Golden& format(int v) { return pk(6, 0, 0, v, 10); }
    Golden& streamOn() { return pk(1, 0, 0, 1, 10); }
    // Register 172 is written before and after 142 to 147 with the same byte, so the block is
    // eight packets and 80 ms long.
    Golden& pen172() {
        return reg(172, 0x7F).reg(142, 78).reg(143, 1).reg(144, 8).reg(145, 16).reg(146, 31).reg(147, 1).reg(
            172, 0x7F);
    }
    const std::vector<Pk>& packets() const { return v_; }
    // Includes the wait after the last packet, which the time stamps in packets() cannot show.
    int64_t end() const { return t_; }

  private:
    std::vector<Pk> v_;
    int64_t t_ = 0;
};

// Runs one sequence on unit 0. Clearing the log and subtracting the start time keep an earlier run
// on the same rig out of the result, and the elapsed time also covers waits after the last packet.
std::vector<Pk> runKind(LinkRig& rig, int kind, int64_t* elapsed) {
    rig.sim().clearLog();
    const int64_t t0 = rig.clock.nowMs();
    rig.link().runModeSequence(0, kind);
    *elapsed = rig.clock.nowMs() - t0;
    std::vector<Pk> out;
    for (const simunit::Packet& p : rig.sim().packets())
        out.push_back({p.timeMs - t0, p.command, p.sub, p.address, p.value});
    return out;
}

// The start-up programming every other kind follows.
Golden kind3() {
    // The stop part ends at 120 ms, format and wait at 140, register 100 at 160 and the 172 block
    // at 240. The 25 single register writes that follow take 10 ms each, so the end is at 490 ms.
    Golden g;
    g.stop().format(0);
    g.wait(10).reg(100, 0xBB, 20);
    g.pen172();
    g.reg(99, 0x30);
    g.reg(20, 0x40).reg(19, 0x88).reg(0, 0).reg(1, 64).reg(2, 64).reg(3, 64).reg(16, 255).reg(8, 1);
    g.reg(62, 0x00);
    for (int r = 53; r <= 60; ++r)
        g.reg(r, 128);
    g.reg(71, 24).reg(73, 96).reg(74, 0).reg(70, 0x01);
    g.reg(166, 0x20).reg(155, 0).reg(156, 32);
    return g;
}

struct GoldenCase {
    const char* name;
    int kind;
    int lens, calib; // configuration during the kind (start-up ran with the defaults)
    Golden expected;
};

std::vector<GoldenCase> goldenCases() {
    // Registers 70, 99, 100 and 166 are listed only where their byte differs from what kind 3
    // sent: kind 4 changes 100 from 0xBB to 0xBF, but leaves out 99, which already holds 0x30.
    // Registers 8, 16 and 156 are listed even when their byte stays the same.
    std::vector<GoldenCase> c;
    // Defaults: LensSelect 2, CalibAction 0, Gain_Alignment 31, Gain_Finger 7 (set), Gain_AutoCal 40 (set).
    c.push_back({"0 stop", 0, 2, 0, Golden().pk(1, 0, 0, 0, 0).pk(2, 0, 0, 255, 10).wait(100)});
    // Register 0 carries the gain; 31 is the Gain_Alignment setting.
    c.push_back({"4 alignment image", 4, 2, 0,
                 Golden()
                     .stop()
                     .format(1)
                     .wait(10)
                     .reg(100, 0xBF, 20)
                     .pen172()
                     .reg(0, 31)
                     .reg(16, 255)
                     .reg(8, 1)
                     .reg(156, 32)
                     .streamOn()});
    // Register 0 gets 15 here, the gain a fresh link reports. Kind 14 below sends the same
    // registers but puts the Gain_AutoCal setting, 40, into register 0.
    c.push_back({"5 automatic calibration image", 5, 2, 0,
                 Golden()
                     .stop()
                     .format(1)
                     .wait(10)
                     .reg(172, 0x2F)
                     .reg(142, 255)
                     .reg(143, 1)
                     .reg(144, 8)
                     .reg(145, 16)
                     .reg(146, 31)
                     .reg(147, 1)
                     .reg(172, 0x2F)
                     .reg(0, 15)
                     .reg(16, 255)
                     .reg(8, 1)
                     .reg(156, 32)
                     .streamOn()});
    // Register 99 goes from 0x30 to 0xF0 and 166 from 0x20 to 0x24, so both have to be sent.
    c.push_back({"6 manual calibration image", 6, 2, 0,
                 Golden()
                     .stop()
                     .format(1)
                     .wait(10)
                     .pen172()
                     .reg(99, 0xF0)
                     .reg(0, 0)
                     .reg(16, 0)
                     .reg(8, 1)
                     .reg(166, 0x24)
                     .reg(156, 32)
                     .streamOn()});
    // The register part shared by kinds 7, 8, 12, 15 and 17. The auto return type drops the
    // reference that reg() yields, so the caller gets a copy and not a reference to the parameter
    // g, which ends with the call.
    const auto profile4 = [](Golden g) {
        return g.wait(10).pen172().reg(0, 0).reg(16, 0).reg(8, 1).reg(156, 32);
    };
    // Kinds 7, 8 and 12 differ only in the format packet: 4, 1 and 0.
    c.push_back({"7 pen tracking", 7, 2, 0, profile4(Golden().stop().format(4)).streamOn()});
    c.push_back({"8 threshold image, pen", 8, 2, 0, profile4(Golden().stop().format(1)).streamOn()});
    c.push_back({"12 laser check", 12, 2, 0, profile4(Golden().stop().format(0)).streamOn()});
    c.push_back(
        {"17 engineer view 2, stream change", 17, 2, 0, profile4(Golden().stop().format(1)).streamOn()});
    // Starts from an empty Golden: no stop, format or stream packet, only register writes, the
    // first one at 10 ms.
    c.push_back({"15 engineer views 2 and 4", 15, 2, 0, profile4(Golden())});
    // The same idea for kinds 10, 11, 16 and 18. The 7 in register 0 is the Gain_Finger setting.
    const auto profile7 = [](Golden g) {
        return g.wait(10)
            .reg(172, 0x2F)
            .reg(142, 8)
            .reg(143, 31)
            .reg(144, 6)
            .reg(145, 8)
            .reg(146, 255)
            .reg(147, 0)
            .reg(172, 0x2F)
            .reg(0, 7)
            .reg(16, 255)
            .reg(8, 1)
            .reg(156, 32);
    };
    c.push_back({"10 laser tracking", 10, 2, 0, profile7(Golden().stop().format(4)).streamOn()});
    c.push_back({"11 threshold image, laser", 11, 2, 0, profile7(Golden().stop().format(1)).streamOn()});
    c.push_back(
        {"18 engineer view 3, stream change", 18, 2, 0, profile7(Golden().stop().format(1)).streamOn()});
    c.push_back({"16 engineer views 3 and 5", 16, 2, 0, profile7(Golden())});
    c.push_back(
        {"13 engineer view 0", 13, 2, 0,
         Golden().wait(10).reg(100, 0xBF, 20).pen172().reg(0, 31).reg(16, 255).reg(8, 1).reg(156, 32)});
    c.push_back({"14 engineer view 1", 14, 2, 0,
                 Golden()
                     .wait(10)
                     .reg(172, 0x2F)
                     .reg(142, 255)
                     .reg(143, 1)
                     .reg(144, 8)
                     .reg(145, 16)
                     .reg(146, 31)
                     .reg(147, 1)
                     .reg(172, 0x2F)
                     .reg(0, 40)
                     .reg(16, 255)
                     .reg(8, 1)
                     .reg(156, 32)});
    // No registers at all: four packets, with the end at 140 ms.
    c.push_back({"19 alignment run records", 19, 2, 0, Golden().stop().format(4).streamOn()});
    // After a manual calibration with the TU lens: registers 99, 70 and 166 follow.
    c.push_back({"7 pen tracking, lens 1, manual", 7, 1, 2,
                 Golden()
                     .stop()
                     .format(4)
                     .wait(10)
                     .pen172()
                     .reg(99, 0xF0)
                     .reg(0, 0)
                     .reg(16, 0)
                     .reg(8, 1)
                     .reg(70, 0x00)
                     .reg(166, 0x24)
                     .reg(156, 32)
                     .streamOn()});
    // After an automatic calibration with lens 0: 99 and 166 already hold what it needs, and
    // lens 0 leaves register 70 alone.
    c.push_back(
        {"10 laser tracking, lens 0, automatic", 10, 0, 3, profile7(Golden().stop().format(4)).streamOn()});
    // An empty table still checks something: the kind must send no packet and let no time pass.
    for (int unused : {1, 2, 9, 20})
        c.push_back({"unused kind", unused, 2, 0, Golden()});
    return c;
}

TEST(ModeSequences, StartUpProgrammingSendsEveryGroup) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    int64_t elapsed = 0;
    const Golden g = kind3();
    EXPECT_EQ(runKind(rig, 3, &elapsed), g.packets());
    EXPECT_EQ(elapsed, g.end());
    // Kind 3 sends no stream-on packet, so the stream stays off after start-up.
    EXPECT_FALSE(rig.sim().streaming());
    // The sensor and the shadow agree afterwards.
    const auto& regs = rig.config.unit(0).registers;
    for (int r : {19, 20, 62, 70, 99, 100, 166, 172})
        EXPECT_EQ(rig.sim().reg(r), regs.value(r)) << r;
}

TEST(ModeSequences, EveryKindAfterStartUpMatchesItsTable) {
    for (const GoldenCase& c : goldenCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a new rig, since register values left by one kind would change which
        // writes the next one needs.
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        // 7 and 40 differ from each other and from the 31 of Gain_Alignment, so a kind that used
        // the wrong setting would show in register 0.
        rig.config.settings().Gain_Finger = 7;
        rig.config.settings().Gain_AutoCal = 40;
        int64_t elapsed = 0;
        runKind(rig, 3, &elapsed);
        rig.config.settings().LensSelect = c.lens;
        rig.config.settings().CalibAction = c.calib;
        EXPECT_EQ(runKind(rig, c.kind, &elapsed), c.expected.packets());
        EXPECT_EQ(elapsed, c.expected.end());
    }
}

TEST(ModeSequences, ProfileThreeSendsRegister99OnlyOnce) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    int64_t elapsed = 0;
    runKind(rig, 3, &elapsed);
    // Drops the start-up write of register 99, which would otherwise be counted too.
    rig.sim().clearLog();
    // The first call changes register 99 from 0x30 to 0xF0 and sends it; the second finds the byte
    // already in place.
    rig.link().applyRegisterProfile(0, 3);
    rig.link().applyRegisterProfile(0, 3);
    int writes99 = 0;
    for (const auto& p : rig.sim().packets())
        writes99 += p.command == 3 && p.address == 99;
    EXPECT_EQ(writes99, 1);
    EXPECT_EQ(rig.sim().reg(99), 0xF0);
}

TEST(ModeSequences, ARegisterThatDidNotArriveIsSentAgainByTheNextProfile) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    rig.sim().rejectRegisterWrites(99, 10); // every try of the start-up write fails
    int64_t elapsed = 0;
    runKind(rig, 3, &elapsed);
    EXPECT_EQ(rig.sim().reg(99), 0); // never arrived
    // The shadow holds the wanted byte but marks it as not delivered. Comparing bytes alone would
    // find no difference, and the register would never be sent.
    EXPECT_TRUE(rig.config.unit(0).registers.isUnsent(99));

    // Profile 1 leaves register 99's byte as it is, yet the sensor still needs it.
    const auto log = runKind(rig, 4, &elapsed);
    EXPECT_EQ(rig.sim().reg(99), 0x30);
    EXPECT_FALSE(rig.config.unit(0).registers.isUnsent(99));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Pk& p) { return p.cmd == 3 && p.addr == 99; }),
              1);

    // Once it arrived, it is not sent again.
    const auto again = runKind(rig, 4, &elapsed);
    EXPECT_EQ(
        std::count_if(again.begin(), again.end(), [](const Pk& p) { return p.cmd == 3 && p.addr == 99; }), 0);
}

TEST(ModeSequences, GainSettingsOutsideAByteAreClampedNotWrapped) {
    // Keeping only the low eight bits would give 44 for 300, 0 for 256 and 251 for -5.
    const std::pair<int, int> cases[] = {{300, 255}, {256, 255}, {-5, 0}, {200, 200}};
    for (const auto& [setting, sent] : cases) {
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        rig.config.settings().Gain_Alignment = setting;
        rig.link().runModeSequence(0, 13);
        EXPECT_EQ(rig.sim().reg(0), sent) << setting;
    }
}

TEST(AutoCalGain, TableAndSteps) {
    // Indexes 0 to 31 map to themselves. Then every 16 indexes start from a new base, 0x30 at 32,
    // 0x70 at 48 and 0xF0 at 64, so the code jumps from 31 to 48 in one step. Indexes outside 0 to
    // 79 take the nearest end.
    const std::pair<int, int> table[] = {{-1, 0},    {0, 0},     {31, 31},   {32, 0x30}, {47, 0x3F},
                                         {48, 0x70}, {63, 0x7F}, {64, 0xF0}, {79, 0xFF}, {85, 0xFF}};
    for (const auto& [index, code] : table)
        EXPECT_EQ(vx::p2::GainTable::at(index), code) << index;

    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    auto& link = rig.link();
    EXPECT_EQ(link.currentGain(), 15);
    // The offset is added to the index given later: 30 + 55 = 85. The index itself is kept past
    // the table's end at 79; only the lookup is limited.
    link.addGainOffset(55);
    rig.sim().clearLog();
    const int64_t t0 = rig.clock.nowMs();
    link.setAutoCalGain(30, true, 0); // index 85: the last entry
    EXPECT_EQ(link.gainStepIndex(), 85);
    EXPECT_EQ(link.currentGain(), 0xFF);
    EXPECT_EQ(rig.clock.nowMs(), t0); // sent without a delay
    EXPECT_EQ(rig.sim().reg(0), 0xFF);

    link.clearGainOffset();
    // With false the index moves to 10, but the log still holds just the one packet from the call
    // above.
    link.setAutoCalGain(10, false, 0);
    EXPECT_EQ(rig.sim().packets().size(), 1u); // not sent
    link.lowerAutoCalGain(0);                  // index 10 - 16 stops at 0
    EXPECT_EQ(link.gainStepIndex(), 0);
    EXPECT_EQ(rig.sim().reg(0), 0);

    link.addGainOffset(4);
    // With an offset of 4 the index is 59, so the reset itself starts from 55. 59 is 11 past 48,
    // which gives 0x70 + 11 = 123.
    link.resetAutoCalGain(0); // index 59
    EXPECT_EQ(link.currentGain(), 112 + 11);
    EXPECT_EQ(rig.sim().reg(0), 123);
    // 59 - 16 = 43, which is 11 past 32.
    link.lowerAutoCalGain(0); // 43
    EXPECT_EQ(rig.sim().reg(0), 0x30 + 11);
}

TEST(AlignmentView, ViewModesChooseTheSameStreamOrAStreamChange) {
    // The first column holds kinds that only write registers, the second those that stop the
    // stream, set a format and start it again. Modes 2 and 4 share kind 15, but their stream
    // changes differ: kind 17 sets format 1 and kind 7 sets format 4. Modes 3 and 5 do the same
    // with 16, 18 and 10.
    const int kinds[6][2] = {{13, 4}, {14, 5}, {15, 17}, {16, 18}, {15, 7}, {16, 10}};
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(vx::p2::alignmentViewKind(mode, true), kinds[mode][0]);
        EXPECT_EQ(vx::p2::alignmentViewKind(mode, false), kinds[mode][1]);
    }
    EXPECT_EQ(vx::p2::alignmentViewKind(6, true), -1);
    EXPECT_EQ(vx::p2::alignmentViewKind(-1, false), -1);

    // View mode 4 while the view shows images: a full change to run records (kind 7).
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    int64_t elapsed = 0;
    runKind(rig, 3, &elapsed);
    vx::p2::AlignmentStreamState state;
    vx::p2::setAlignmentViewMode(rig.link(), state, 0, 4, true);
    EXPECT_EQ(state.requested.load(), 1);
    EXPECT_FALSE(state.changeInProgress.load());
    EXPECT_EQ(rig.sim().outputFormat(), 4);
    EXPECT_TRUE(rig.sim().streaming());

    // The reader took the run records over; view 5 then only changes registers (kind 16).
    state.current = 1;
    rig.sim().clearLog();
    vx::p2::setAlignmentViewMode(rig.link(), state, 0, 5, true);
    const auto log = rig.sim().packets();
    // none_of is true for an empty list, so an empty log has to be ruled out first.
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(
        std::none_of(log.begin(), log.end(), [](const simunit::Packet& p) { return p.command != 3; }));
    // Unknown view modes send nothing.
    rig.sim().clearLog();
    vx::p2::setAlignmentViewMode(rig.link(), state, 0, 9, true);
    EXPECT_TRUE(rig.sim().packets().empty());
}

} // namespace
