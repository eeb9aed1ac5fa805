/*
 * Drives DeviceLink against simulated units and checks what they received, when, and what the user
 * was told. The usual path is a fresh LinkRig, openAll(), an optional fault or queued output, one
 * link call, and then a look at the simulator's packet log and counters. Waits advance a virtual
 * clock, so times are exact and can be compared for equality without really waiting. Times and
 * write counts are taken as differences from a value noted after opening, which keeps the opening
 * itself out of the result.
 */
#include "pointer2/link/command_packet.h"
#include "pointer2/link/device_link.h"
#include "pointer2/tests/support/link_fixture.h"

#include <gtest/gtest.h>

using p2test::LinkRig;
using vx::p2::DeviceLink;

namespace {

// Compared letter for letter with the recorded box, including the space at the end.
const QString kReconnect = QStringLiteral("A projector was not able to be detected.\nPlease remove a USB "
                                          "cable, and connect after waiting for 10 seconds. ");

TEST(DeviceLinkOpen, PreparesTheBridgeAndRecordsTheUnit) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    const simunit::SimUnit& sim = rig.sim();
    EXPECT_EQ(sim.baudRate(), 460800u);
    EXPECT_EQ(sim.readTimeoutMs(), 1u);
    EXPECT_EQ(sim.writeTimeoutMs(), 1000u);
    EXPECT_EQ(sim.transferSize(), 65536u);
    EXPECT_LE(sim.latencyMs(), 2);
    EXPECT_EQ(sim.resets(), 2);
    EXPECT_EQ(sim.rxPurges(), 1);
    EXPECT_EQ(vx::p2::serialText(rig.config.unit(0).serial), "VXS00001");
    EXPECT_EQ(rig.config.unit(0).linkIndex, 0);
    EXPECT_EQ(rig.link().identifiedProduct(), 0x6014);
    EXPECT_TRUE(rig.boxes.texts.isEmpty());
    EXPECT_EQ(sim.eepromWordWrites(), 0);
}

TEST(DeviceLinkOpen, OnlyCameraUnitsAreIdentifiedAndTouched) {
    struct Case {
        uint16_t productId;
        bool listingHasIds;
        int counted;    // by countDevices
        int identified; // units adopted after the open
        int opens;      // times the bridge was opened
    };
    const Case cases[] = {
        {0x6014, true, 1, 1, 1},
        {0x6001, true, 0, 0, 0},  // filtered out before counting: never opened
        {0x6001, false, 1, 0, 1}, // must be opened to be asked, then left alone
        {0x6010, false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productId << " ids " << c.listingHasIds);
        LinkRig rig;
        rig.sim().faults.productId = c.productId;
        rig.sim().corruptChecksum(); // a bridge that is no unit must keep even a bad checksum
        rig.bus.setReportIds(c.listingHasIds);
        const int count = rig.link().countDevices();
        EXPECT_EQ(count, c.counted);
        const bool opened = rig.link().openDevices(count);
        // A failed open does not undo the identification: the camera unit is still counted as
        // adopted although openDevices() returned false for it.
        EXPECT_EQ(rig.link().adoptIdentifiedUnits(count), c.identified);
        EXPECT_EQ(rig.sim().opens(), c.opens);
        if (c.identified == 0) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(rig.sim().eepromWordWrites(), 0);
            EXPECT_FALSE(rig.sim().checksumValid());
            EXPECT_EQ(rig.sim().writeCalls(), 0);
            EXPECT_TRUE(rig.boxes.texts.isEmpty());
            EXPECT_FALSE(rig.link().sendCommand(0, 1, 0, 0, 1, 0));
        } else {
            EXPECT_FALSE(opened); // its checksum was repaired, which fails this open
            EXPECT_TRUE(rig.sim().checksumValid());
        }
    }
}

TEST(DeviceLinkOpen, OtherAdaptersOnTheBusNeitherCountNorBreakTheOpen) {
    LinkRig rig(0);
    simunit::SimUnit a(&rig.clock, "UNIT-A"), b(&rig.clock, "UNIT-B");
    rig.bus.attachForeign(0x6001);
    rig.bus.attach(&a);
    rig.bus.attachForeign(0x6010);
    rig.bus.attach(&b);
    EXPECT_EQ(rig.link().countDevices(), 2);
    std::vector<uint32_t> locations;
    // Preset to a wrong count, so the 2 below must have been written by the call.
    uint16_t n = 7;
    ASSERT_EQ(rig.link().listDevices(&locations, &n), 0);
    EXPECT_EQ(n, 2);
    // The units were attached second and fourth, which shows in the last digits: the foreign
    // adapters keep their places on the bus but are left out of the list.
    EXPECT_EQ(locations, (std::vector<uint32_t>{0x102, 0x104}));

    ASSERT_EQ(rig.openAll(), 2);
    EXPECT_EQ(rig.bus.foreignOpens(), 0);
    EXPECT_EQ(rig.bus.foreignWrites(), 0);
    EXPECT_EQ(vx::p2::serialText(rig.config.unit(0).serial), "UNIT-A");
    EXPECT_EQ(vx::p2::serialText(rig.config.unit(1).serial), "UNIT-B");
    // Index 1 is the second camera unit, not the second device on the bus; the format reaches b,
    // while a keeps -1.
    ASSERT_TRUE(rig.link().sendCommand(1, 6, 0, 0, 4, 0));
    EXPECT_EQ(b.outputFormat(), 4);
    EXPECT_EQ(a.outputFormat(), -1);
}

TEST(DeviceLinkOpen, BadChecksumIsRepairedOnceAndTheNextOpenSucceeds) {
    LinkRig rig;
    rig.sim().corruptChecksum();
    // The repair takes one word write but still fails this open, and the box asks for a reconnect.
    // The second open finds a valid checksum and neither writes nor shows a box.
    EXPECT_FALSE(rig.link().openDevices(1));
    EXPECT_EQ(rig.boxes.texts, QStringList{kReconnect});
    EXPECT_TRUE(rig.sim().checksumValid());
    EXPECT_EQ(rig.sim().eepromWordWrites(), 1);

    EXPECT_TRUE(rig.link().openDevices(1));
    EXPECT_EQ(rig.boxes.texts.size(), 1);
    EXPECT_EQ(rig.sim().eepromWordWrites(), 1);
}

TEST(DeviceLinkOpen, MoreUnitsAskedForThanAttachedFails) {
    LinkRig rig;
    EXPECT_FALSE(rig.link().openDevices(2));
}

TEST(DeviceLinkNoDriver, EveryOperationFailsWithItsNotice) {
    // Has to exist before the link, whose constructor already shows a notice.
    p2test::BoxRecorder boxes;
    QTemporaryDir dir;
    vx::p2::PointerConfig config(dir.path());
    simunit::SimClock clock;
    p2test::VirtualClock vclock(clock);
    DeviceLink link(config, nullptr, &vclock);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The driver did not install correctly.")});
    EXPECT_EQ(link.countDevices(), 0);
    EXPECT_FALSE(link.openDevices(1));
    EXPECT_FALSE(link.sendCommand(0, 1, 0, 0, 1, 0));
    EXPECT_FALSE(link.readUserArea());
    EXPECT_EQ(link.readFirmwareVersion(0), QString());
    // The list is compared in full and in order: one notice came from the constructor, and the
    // five calls after it added just two.
    EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("The driver did not install correctly."),
                                        QStringLiteral("FT_CreateDeviceInfoList is not valid!"),
                                        QStringLiteral("FT_EE_UARead is not valid!")}));
}

TEST(DeviceLinkSend, RetriesUpToTenTimesTenMillisecondsApart) {
    struct Case {
        int failures;
        bool sent;
        int64_t arrivesAt; // virtual ms after the call began
        int64_t returnsAt;
        int writeCalls;
    };
    // The waits lie between attempts: three failures cost 3 x 10 ms, the fourth attempt arrives at
    // 30, and the 25 ms delay ends the call at 55. Ten failures have nine waits between them, so
    // that call ends at 90 + 25 = 115, like the one with nine failures.
    const Case cases[] = {
        {0, true, 0, 25, 1},
        {3, true, 30, 55, 4},
        {9, true, 90, 115, 10},
        {10, false, -1, 115, 10}, // given up: the delay is still kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        rig.sim().faults.failWrites = c.failures;
        const int64_t t0 = rig.clock.nowMs();
        const int calls0 = rig.sim().writeCalls();
        EXPECT_EQ(rig.link().sendCommand(0, 3, 0, 0x42, 0x17, 25), c.sent);
        EXPECT_EQ(rig.clock.nowMs() - t0, c.returnsAt);
        EXPECT_EQ(rig.sim().writeCalls() - calls0, c.writeCalls);
        const auto log = rig.sim().packets();
        if (c.sent) {
            // The log was not cleared after opening, so a single entry also shows that opening
            // sent no packets.
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].timeMs - t0, c.arrivesAt);
            EXPECT_EQ(rig.sim().reg(0x42), 0x17);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST(DeviceLinkSend, StreamOffAcknowledgesAndDrainsWhatTheUnitStillSent) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    rig.link().setStream(0, true, 10);
    EXPECT_TRUE(rig.sim().streaming());
    // More than three reads of 65536 bytes (196608) can fetch, so emptying it takes repeated
    // reads.
    rig.sim().queueOutput(std::vector<uint8_t>(200000, 0x55));
    rig.sim().clearLog();
    const int64_t t0 = rig.clock.nowMs();
    rig.link().setStream(0, false, 10);
    EXPECT_FALSE(rig.sim().streaming());
    EXPECT_EQ(rig.sim().pendingOutput(), 0);
    const auto log = rig.sim().packets();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].command, 2);
    EXPECT_EQ(log[1].value, 255);
    EXPECT_EQ(log[1].timeMs - t0, 10);
    // The first delay puts the second packet at 10 ms; another 10 and then 100 ms make up the rest
    // of the call.
    EXPECT_EQ(rig.clock.nowMs() - t0, 10 + 10 + 100);

    rig.sim().queueOutput(std::vector<uint8_t>(200000, 0x55));
    rig.link().drainInput(0, 0, 2); // two reads of 64 KiB at most
    // 200000 - 131072 leaves 68928 bytes: the limit holds even though more is waiting.
    EXPECT_EQ(rig.sim().pendingOutput(), 200000 - 2 * 65536);
}

TEST(DeviceLinkFirmware, VersionBytesAreReadAsDecimalTexts) {
    struct Case {
        uint8_t major, minor;
        const char* text;
    };
    const Case cases[] = {
        {0x02, 0x05, "2.5"},
        {0x01, 0x10, "1.10"},
        {0x01, 0x23, "1.23"},
        // A hexadecimal text with a letter is not a decimal number: it reads as 0.
        {0x01, 0x2A, "1.0"},
        {0x0B, 0x23, "0.23"},
        {0xA1, 0xFF, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        rig.sim().setFirmware(c.major, c.minor);
        rig.sim().queueOutput({0x99, 0x98, 0x97}); // stale stream bytes must not count
        rig.sim().clearLog();
        EXPECT_EQ(rig.link().readFirmwareVersion(0), QString::fromLatin1(c.text));
        const auto log = rig.sim().packets();
        ASSERT_EQ(log.size(), 4u);
        // Pairs of command and value. The pair 2, 255 is the one that also ends a stream-off, and
        // the query, 9, comes last, once the stale bytes are out of the way.
        const int expected[4][2] = {{6, 0}, {1, 0}, {2, 255}, {9, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(log[i].command, expected[i][0]);
            EXPECT_EQ(log[i].value, expected[i][1]);
        }
    }
    // The two hexadecimal digits are read as a decimal number: 0x10 gives 10 and 0x99 gives 99,
    // while a letter in either place makes the whole byte 0.
    const std::pair<uint8_t, int> bytes[] = {{0x00, 0}, {0x09, 9}, {0x10, 10}, {0x99, 99},
                                             {0x0A, 0}, {0x2F, 0}, {0xB0, 0},  {0xFF, 0}};
    for (const auto& [b, v] : bytes)
        EXPECT_EQ(DeviceLink::firmwareByteValue(b), v) << int(b);
}

TEST(DeviceLinkFirmware, NoAnswerWithinTwentyPollsGivesAnEmptyText) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    rig.sim().faults.noFirmwareReply = true;
    const int64_t t0 = rig.clock.nowMs();
    EXPECT_EQ(rig.link().readFirmwareVersion(0), QString());
    // 10 + 10 + 10 + 100 before the query, then twenty polls 10 ms apart.
    EXPECT_EQ(rig.clock.nowMs() - t0, 130 + 200);
}

TEST(DeviceLinkThresholdMap, UploadIsOneWriteOf58560BytesEndingWithRow120) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    uint8_t map[120][160];
    // Neighbouring cells differ by 3 along a row and by 7 down a column, modulo 256, so swapped or
    // shifted cells show up.
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 160; ++c)
            map[r][c] = static_cast<uint8_t>(r * 7 + c * 3 + 1);
    // 80 blocks of 122 packets of 6 bytes: a head and 121 row packets, each of which carries two
    // columns, and 80 x 2 = 160.
    EXPECT_EQ(vx::p2::encodeThresholdMapUpload(&map[0][0], 160).size(), 58560u);

    rig.sim().clearLog();
    const int calls0 = rig.sim().writeCalls();
    ASSERT_TRUE(rig.link().uploadThresholdMap(0, &map[0][0], 160));
    EXPECT_EQ(rig.sim().writeCalls() - calls0, 1);
    EXPECT_EQ(rig.sim().framingErrors(), 0);
    const auto log = rig.sim().packets();
    ASSERT_EQ(log.size() * 6, 58560u);
    EXPECT_EQ(log.front().command, 16);
    EXPECT_EQ(log.front().value, 0);
    EXPECT_EQ(log[122].command, 16); // the second block's head
    EXPECT_EQ(log[122].value, 1);
    // In this row packet the higher column travels in the address and the lower in the value. Row
    // 120 has no source row of its own and repeats row 119.
    const simunit::Packet& last = log.back();
    EXPECT_EQ(last.command, 17);
    EXPECT_EQ(last.sub, 120);
    EXPECT_EQ(last.address, map[119][159]);
    EXPECT_EQ(last.value, map[119][158]);
    for (int r = 0; r < 121; ++r)
        for (int c = 0; c < 160; ++c)
            ASSERT_EQ(rig.sim().thresholdAt(r, c), map[r < 120 ? r : 119][c]) << r << "," << c;
}

} // namespace
