// The camera link: command bytes, the open sequence, firmware versions, reader threads, register
// replies and their time-out, and a missing driver.
#include "platform/msgbox.h"
#include "pointer1/tests/p1_rig.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>

using namespace p1test;

namespace {

// Apart from a parser test and the one without a driver, the tests run the engine against
// simulated units and judge it by what each unit saw: its packet log, its open count and whether
// it streams. Opening writes packets of its own, so a test of later traffic clears the log first.
// Answers stands in for the user: while one lives, message boxes are recorded and answered with
// IDOK, and its destructor removes the answerer, which points to the object.
struct Answers {
    Answers() {
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            texts.push_back(r.text);
            return vx::IDOK;
        });
    }
    ~Answers() { vx::SetMessageAnswerer({}); }
    QStringList texts;
};

std::vector<std::array<uint8_t, 4>> packetsOf(const simunit::SimUnit1& u) {
    std::vector<std::array<uint8_t, 4>> out;
    for (const auto& p : u.packets())
        out.push_back({p.command, p.sub, p.address, p.value});
    return out;
}

} // namespace

TEST(P1Link, CommandKindsWriteTheirPacketsAndUnknownKindsWriteNothing) {
    Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    struct Case {
        int kind;
        std::array<uint8_t, 4> packet;
    };
    // Kinds share command bytes and differ in the last byte: 2 and 3 are command 7 with 1 and 0,
    // while 6 to 9 are command 6 with 0, 1, 3 and 5.
    const Case cases[] = {{2, {7, 0, 0, 1}}, {3, {7, 0, 0, 0}}, {4, {1, 0, 0, 1}}, {5, {1, 0, 0, 0}},
                          {6, {6, 0, 0, 0}}, {7, {6, 0, 0, 1}}, {8, {6, 0, 0, 3}}, {9, {6, 0, 0, 5}}};
    for (const Case& c : cases) {
        rig.units[0]->clearLog();
        EXPECT_TRUE(rig.engine.link().SendCommand(0, c.kind)) << c.kind;
        ASSERT_EQ(packetsOf(*rig.units[0]).size(), 1u) << c.kind;
        EXPECT_EQ(packetsOf(*rig.units[0])[0], c.packet) << c.kind;
    }
    rig.units[0]->clearLog();
    EXPECT_FALSE(rig.engine.link().SendCommand(0, 1));
    EXPECT_FALSE(rig.engine.link().SendCommand(0, 10));
    EXPECT_TRUE(rig.units[0]->packets().empty());
    // The image size follows the command even when the unit is gone.
    rig.units[0]->faults.unplugged = true;
    // True means here that the kind is known, not that the unit received the packet.
    EXPECT_TRUE(rig.engine.link().SendCommand(0, 7));
    EXPECT_EQ(rig.engine.link().GetCameras()[0].imageWidth, 640);
    EXPECT_EQ(rig.engine.link().GetCameras()[0].imageHeight, 480);
}

TEST(P1Link, OpenQuietsEveryCameraTwiceAndSetsTheBridgeUp) {
    Rig rig(Edition::lucetra(), 2);
    ASSERT_TRUE(rig.engine.OpenCameras());
    for (const auto& u : rig.units) {
        EXPECT_EQ(u->opens(), 3); // two quieting passes, then the open that stays
        EXPECT_EQ(u->baudRate(), 460800u);
        EXPECT_EQ(u->readTimeoutMs(), 300u);
        const auto packets = packetsOf(*u);
        // Each quieting pass wrote one packet; the open that stays added none.
        ASSERT_EQ(packets.size(), 2u);
        for (const auto& p : packets)
            EXPECT_EQ(p, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    }
    const auto& cams = rig.engine.link().GetCameras();
    EXPECT_EQ(cams[1].index, 1);
    EXPECT_EQ(cams[1].status, 2);
    EXPECT_EQ(cams[0].locationId, 0x201u);
}

TEST(P1Link, ThreeCamerasAreRefused) {
    Rig rig(Edition::lucetra(), 3);
    EXPECT_FALSE(rig.engine.OpenCameras());
    EXPECT_TRUE(rig.engine.HasOpenFailed());
    // The refusal comes before any unit is opened, so none gets even the quieting packet.
    for (const auto& u : rig.units)
        EXPECT_EQ(u->opens(), 0);
}

TEST(P1Link, FirmwareVersionTable) {
    struct Case {
        uint8_t minor;
        bool silent, minorSilent;
        const char* text;
        bool setOk, minorsValid;
        double version;
    };
    // The minor byte is shown as hex digits: 0x23 gives 1.23, but 0x2A gives 1.2a, which is no
    // number and fails the set. 0x0F and 0xFF both become 1.0, which passes but marks the minor as
    // invalid. A silent minor leaves "1.", which still reads as 1.0.
    const Case cases[] = {
        {0x23, false, false, "1.23", true, true, 1.23}, {0x22, false, false, "1.22", true, true, 1.22},
        {0x0F, false, false, "1.0", true, false, 1.0},  {0xFF, false, false, "1.0", true, false, 1.0},
        {0x2A, false, false, "1.2a", false, true, 0.0}, {0x23, true, false, "", false, true, 0.0},
        {0x23, false, true, "1.", true, true, 1.0},
    };
    for (const Case& c : cases) {
        Rig rig(Edition::lucetra(), 1, c.minor);
        rig.units[0]->faults.silent = c.silent;
        rig.units[0]->faults.minorSilent = c.minorSilent;
        // Opening succeeds even with a silent unit, so the fault shows only when the version is
        // read.
        ASSERT_TRUE(rig.engine.OpenCameras());
        EXPECT_EQ(rig.engine.link().ReadFirmwareVersion(0), c.text) << int(c.minor);
        EXPECT_EQ(rig.engine.ReadFirmwareVersions(), c.setOk) << int(c.minor);
        EXPECT_EQ(rig.engine.HasOpenFailed(), !c.setOk);
        if (c.setOk) {
            EXPECT_EQ(rig.engine.AllMinorsValid(), c.minorsValid) << int(c.minor);
            EXPECT_DOUBLE_EQ(rig.engine.GetFirmwareVersion(0), c.version);
        } else {
            EXPECT_EQ(rig.engine.link().GetCameras()[0].status, -1);
        }
    }
}

TEST(P1Link, ASilentCameraTimesOutInsteadOfHoldingTheProgram) {
    Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    rig.units[0]->faults.silent = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.engine.link().ReadRegister(0, 0, 4, 100).has_value());
    // Two seconds is only an upper bound: it proves that the read gives up, not after how long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // At this level a missing reply comes back as 0, not as an empty optional.
    EXPECT_EQ(rig.engine.AccessRegister(12, 0, 4, 0), 0);
}

TEST(P1Link, RegisterReplyNeedsTheSecondByteTwo) {
    vx::p1::RegisterReplyParser p;
    // Two complete replies of seven bytes: the first has '1' as its second byte, so its 9 is
    // dropped, and the second has '2' and yields 77. While no value is ready, feed returns a
    // negative number.
    const std::vector<uint8_t> bytes = {'$', '1', 0, 0, 0, 9, '&', '$', '2', 0, 0, 0, 77, '&'};
    std::vector<int> values;
    for (uint8_t b : bytes)
        if (const int v = p.feed(b); v >= 0) values.push_back(v);
    EXPECT_EQ(values, std::vector<int>{77});
}

TEST(P1Link, ReaderThreadsFollowTheFirmwareOfBothCameras) {
    struct Case {
        std::vector<uint8_t> minors;
        int readers;
    };
    // Two readers need minor 0x23 in both cameras; one 0x22, in either place, brings it down to
    // one reader, although both cameras still stream.
    const Case cases[] = {{{0x23, 0x23}, 2}, {{0x23, 0x22}, 1}, {{0x22, 0x23}, 1}, {{0x23}, 1}};
    for (const Case& c : cases) {
        Rig rig(Edition::lucetra(), static_cast<int>(c.minors.size()));
        for (size_t i = 0; i < c.minors.size(); ++i)
            rig.units[i]->setFirmwareMinor(c.minors[i]);
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.engine.StartTracking());
        EXPECT_EQ(rig.engine.link().runningReaders(), c.readers);
        for (const auto& u : rig.units)
            EXPECT_TRUE(u->streaming());
        rig.engine.StopCameras();
        EXPECT_EQ(rig.engine.link().runningReaders(), 0);
        for (const auto& u : rig.units)
            EXPECT_FALSE(u->streaming());
    }
}

TEST(P1Link, StartTrackingSendsTheSensorSequenceThenSpotMode) {
    Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    rig.units[0]->clearLog();
    ASSERT_TRUE(rig.engine.StartTracking());
    rig.engine.StopCameras();
    // The log is read after StopCameras, so the last {1, 0, 0, 0} is the stop and not part of the
    // start. Before it, {6, 0, 0, 0} and {1, 0, 0, 1} are the packets that SendCommand writes for
    // kinds 6 and 4.
    const std::vector<std::array<uint8_t, 4>> expected = {
        {1, 0, 0, 0},    {1, 0, 0, 1}, {2, 0, 0, 128}, {3, 0, 166, 36}, {3, 0, 155, 0}, {3, 0, 156, 255},
        {3, 0, 19, 136}, {3, 0, 1, 4}, {3, 0, 3, 4},   {3, 0, 2, 4},    {3, 0, 16, 80}, {3, 0, 8, 0},
        {3, 0, 0, 20},   {6, 0, 0, 0}, {1, 0, 0, 1},   {1, 0, 0, 0}};
    EXPECT_EQ(packetsOf(*rig.units[0]), expected);
}

TEST(P1Link, WithoutTheDriverEveryCallSaysWhichEntryIsMissing) {
    // Must exist before the engine, whose constructor already reports the library that failed to
    // load.
    Answers answers;
    RecordingHost host;
    FakeWindows windows;
    vx::inject::RecordingSink sink;
    CPenOutput pens(sink, 4, 1280, 800);
    CTrackingEngine engine(Edition::lucetra(), nullptr, host, windows, pens);
    ASSERT_EQ(answers.texts, QStringList{"Error: Can't Load ft8u232.dll"});
    EXPECT_FALSE(engine.OpenCameras());
    EXPECT_TRUE(answers.texts.contains("FT_ListDevices is not valid!"));
    const uint8_t byte = 0;
    EXPECT_FALSE(engine.link().Write(0, &byte, 1));
}
