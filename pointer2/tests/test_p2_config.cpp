/*
 * Checks the sensor register shadows, the two ini files behind PointerConfig and the choice of
 * data folder. The file tests share a pattern: a temporary folder is filled with text or by one
 * PointerConfig, then another PointerConfig on the same folder shows what was kept. The general
 * settings are read as the object is built, whereas the tests call loadParams() for the
 * calibration parameters, so they can set live unit values before that call and see which survive
 * it. The folder test changes process-wide environment variables and puts them back.
 */
#include "pointer2/config/data_folder.h"
#include "pointer2/config/pointer_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vx::p2::PointerConfig;
using vx::p2::PointF;
using vx::p2::RoiRect;
using vx::p2::SensorRegisters;

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(SensorRegisters, SettersPackFieldsAndReportChanges) {
    SensorRegisters r;
    // A field of -1 is left alone, so four of them change nothing and the setter reports false.
    EXPECT_FALSE(r.setReg19(-1, -1, -1, -1));
    EXPECT_EQ(r.value(19), 0x8B);
    EXPECT_TRUE(r.setReg19(1, 1, 1, 1));
    EXPECT_EQ(r.value(19), 0xFF);
    EXPECT_TRUE(r.setReg19(0, 0, 0, 0));
    EXPECT_EQ(r.value(19), 0x88);   // bit 3 is no field of ours: it stays
    EXPECT_FALSE(r.setReg20(0, 4)); // already 0x40
    // The first field sits in bit 7 and the second in bits 6 to 4: 2 gives 0x20, and 1 with 7
    // gives 0x80 + 0x70 = 0xF0.
    EXPECT_TRUE(r.setReg20(-1, 2));
    EXPECT_EQ(r.value(20), 0x20);
    EXPECT_TRUE(r.setReg20(1, 7));
    EXPECT_EQ(r.value(20), 0xF0);
    EXPECT_FALSE(r.setReg62(1)); // 0xE2 is the flag set: bits 7..5 and 2 x 1 in bits 1..0
    EXPECT_TRUE(r.setReg62(0));
    EXPECT_EQ(r.value(62), 0x00);
    EXPECT_TRUE(r.setReg100(1, 0));
    EXPECT_EQ(r.value(100), 0xBC);
    EXPECT_TRUE(r.setReg99(0));
    EXPECT_EQ(r.value(99), 0x30);
    EXPECT_TRUE(r.setReg166(1));
    EXPECT_EQ(r.value(166), 0x24);
    EXPECT_TRUE(r.setReg172(0, 0, 0, 0));
    EXPECT_EQ(r.value(172), 0x0F);
    EXPECT_EQ(r.value(5), 0); // not a shadowed register

    // A register whose write failed reports a change until it is sent.
    EXPECT_FALSE(r.setReg70(0));
    r.markUnsent(70);
    EXPECT_TRUE(r.setReg70(0));
    // The unsent mark outlasts a repeated value and even a call that leaves the field alone;
    // markSent() is what ends it.
    EXPECT_TRUE(r.setReg70(-1));
    r.markSent(70);
    EXPECT_FALSE(r.setReg70(0));
}

TEST(PointerConfig, FreshSystemHasTheDefaults) {
    QTemporaryDir dir;
    PointerConfig c(dir.path());
    c.loadParams();
    const auto& s = c.settings();
    EXPECT_FALSE(s.configLoaded);
    EXPECT_FALSE(s.paramLoaded);
    EXPECT_EQ(s.LensSelect, 2);
    EXPECT_TRUE(s.CheckCeiling);
    EXPECT_FALSE(s.CheckRear);
    EXPECT_EQ(s.CalibAction, 0);
    EXPECT_EQ(s.Gain_Alignment, 31);
    EXPECT_EQ(s.Area_Count_H, 21);
    EXPECT_EQ(s.Area_Count_L, 213);
    for (int u = 0; u < 2; ++u) {
        EXPECT_EQ(c.unit(u).CornerCount, 0);
        EXPECT_EQ(c.unit(u).roi.width, 640);
        EXPECT_EQ(c.unit(u).roi.height, 480);
        EXPECT_EQ(c.unit(u).registers.value(19), 0x8B);
    }
    EXPECT_FALSE(c.isCalibrated(1));
    EXPECT_EQ(c.usableDeviceCount(), 0);
    EXPECT_FALSE(QFile::exists(c.configPath())); // reading creates nothing
}

TEST(PointerConfig, ConfigIniRoundTripKeepsForeignKeys) {
    QTemporaryDir dir;
    // Auto_Sensing and the [Other] section are content that the test does not change itself, so
    // they must come through the saves as they are.
    writeText(dir.filePath("config.ini"), "[Other]\r\nKeep=yes\r\n[Configuration]\r\nAuto_Sensing=3\r\n");
    {
        PointerConfig c(dir.path());
        EXPECT_TRUE(c.settings().configLoaded);
        EXPECT_EQ(c.settings().autoSensing, 3);
        auto& s = c.settings();
        s.deviceCount = 2;
        s.startProgram = true;
        s.radioServer = 1;
        s.selectServer = 4;
        s.LanguageID = 15;
        s.Pen_Touch_Mode = 1;
        s.Gain_Alignment = 40;
        s.Gain_Finger = 3;
        s.Gain_AutoCal = 22;
        s.FingerTh_parA = 120;
        s.FingerTh_plusB = 80;
        s.Area_Count_H = 1;
        s.Area_Count_L = 2;
        s.disValue = 3;
        s.pixThSkipF = 4;
        s.pixThX = 5;
        s.pixThY = 6;
        c.saveDeviceCount();
        c.saveProgramSettings();
        c.savePenMode();
        c.saveSensorParameters();
    }
    PointerConfig c(dir.path());
    const auto& s = c.settings();
    EXPECT_TRUE(s.startProgram);
    EXPECT_EQ(s.radioServer, 1);
    EXPECT_EQ(s.selectServer, 4);
    EXPECT_EQ(s.LanguageID, 15);
    EXPECT_EQ(s.Pen_Touch_Mode, 1);
    EXPECT_EQ(s.Gain_Alignment, 40);
    EXPECT_EQ(s.Gain_Finger, 3);
    EXPECT_EQ(s.Gain_AutoCal, 22);
    EXPECT_EQ(s.FingerTh_parA, 120);
    EXPECT_EQ(s.FingerTh_plusB, 80);
    EXPECT_EQ(s.Area_Count_H, 1);
    EXPECT_EQ(s.Area_Count_L, 2);
    EXPECT_EQ(s.disValue, 3);
    EXPECT_EQ(s.pixThSkipF, 4);
    EXPECT_EQ(s.pixThX, 5);
    EXPECT_EQ(s.pixThY, 6);
    EXPECT_EQ(s.deviceCount, 0); // written only, never read back
    EXPECT_EQ(s.autoSensing, 3);
    const QString text = readText(c.configPath());
    // Saved lines end in CR LF, and an empty text is written as a key with nothing after the
    // equals sign.
    EXPECT_TRUE(text.contains("[Device]\r\nCount=2\r\n"));
    EXPECT_TRUE(text.contains("Server_URL=\r\n"));
    EXPECT_TRUE(text.contains("[Other]\r\nKeep=yes\r\n"));
    EXPECT_FALSE(text.contains("Auto_Sensing=0")); // read only
}

TEST(PointerConfig, MissingKeysLeaveValuesAndTextReadsAsZero) {
    QTemporaryDir dir;
    // Lines end in LF alone here, and Gain_AutoCal is left out. Text that is no number reads as 0
    // and replaces the default 31, whereas a missing key leaves the default 15.
    writeText(dir.filePath("config.ini"), "[Sensor_Parameter]\nGain_Alignment=abc\nGain_Finger=12\n");
    PointerConfig c(dir.path());
    EXPECT_EQ(c.settings().Gain_Alignment, 0);
    EXPECT_EQ(c.settings().Gain_Finger, 12);
    EXPECT_EQ(c.settings().Gain_AutoCal, 15);
    // Goes back to the built-in values, not to those in the file: Gain_Finger turns from 12 to 0.
    c.resetSensorParameters();
    EXPECT_EQ(c.settings().Gain_Alignment, 31);
    EXPECT_EQ(c.settings().Gain_Finger, 0);
    EXPECT_EQ(c.settings().FingerTh_plusB, 96);
}

TEST(PointerConfig, ParamIniKeepsWholePixelsAndOnlyTheValidPoints) {
    QTemporaryDir dir;
    {
        PointerConfig c(dir.path());
        auto& s = c.settings();
        s.LensSelect = 0;
        s.CheckCeiling = false;
        s.CheckRear = true;
        s.CalibAction = 2;
        auto& u0 = c.unit(0);
        u0.CornerCount = 9;
        u0.serial = vx::p2::serialFromText("SER-0");
        for (int i = 0; i < 16; ++i) {
            u0.cameraPoints[i] = PointF{10.0f * i + 0.6f, 5.0f * i};
            u0.screenPoints[i] = PointF{100.0f + i, 200.0f + i};
        }
        // Chosen for the rounding: 100.6 is saved as 101, so fractions are not cut off, and 2.5 as
        // 2, so a half is not simply rounded up.
        u0.cameraPoints[1] = PointF{100.6f, 2.5f};
        u0.roi = RoiRect{4, 8, 600, 400};
        c.unit(1).CornerCount = 0;
        c.unit(1).serial = vx::p2::serialFromText("0123456789ABCDEFXYZ"); // longer than 16
        c.saveParams();
        const QString text = readText(c.paramPath());
        EXPECT_TRUE(text.contains("No1.X=101\r\nNo1.Y=2\r\n"));
        // Nine corners mean indices 0 to 8: point 8 has y = 5 x 8 = 40 and is the last one saved.
        // Unit 1 has no corners and gets no image section.
        EXPECT_TRUE(text.contains("No8.Y=40"));
        EXPECT_FALSE(text.contains("No9.X"));
        EXPECT_FALSE(text.contains("[USImage_1]"));
        EXPECT_TRUE(text.contains("SerialNumber1=SER-0\r\n"));
        EXPECT_TRUE(text.contains("SerialNumber2=0123456789ABCDEF\r\n"));
        EXPECT_TRUE(text.contains("ROIRect_0_width=600"));
    }
    PointerConfig c(dir.path());
    auto& u0 = c.unit(0);
    // A telltale value set before loading: finding -7 afterwards proves that the load skipped
    // index 12.
    u0.cameraPoints[12] = PointF{-7, -7}; // absent keys leave points as they are
    c.loadParams();
    EXPECT_TRUE(c.settings().paramLoaded);
    EXPECT_EQ(c.settings().LensSelect, 0);
    EXPECT_FALSE(c.settings().CheckCeiling);
    EXPECT_TRUE(c.settings().CheckRear);
    EXPECT_EQ(c.settings().CalibAction, 2);
    EXPECT_EQ(u0.CornerCount, 9);
    EXPECT_EQ(u0.cameraPoints[1].x, 101.0f);
    EXPECT_EQ(u0.cameraPoints[1].y, 2.0f);
    EXPECT_EQ(u0.screenPoints[8].y, 208.0f);
    EXPECT_EQ(u0.cameraPoints[12].x, -7.0f);
    EXPECT_EQ(u0.roi.x, 4);
    EXPECT_EQ(u0.roi.height, 400);
    // The serials from the file land in savedSerials, apart from the live unit serials, so the two
    // can be compared.
    EXPECT_EQ(vx::p2::serialText(c.settings().savedSerials[0]), "SER-0");
    EXPECT_EQ(vx::p2::serialText(c.settings().savedSerials[1]), "0123456789ABCDEF");
    EXPECT_TRUE(c.isCalibrated(1));
    EXPECT_FALSE(c.isCalibrated(2));
}

TEST(PointerConfig, IsCalibratedNeedsTheModelsPointCount) {
    QTemporaryDir dir;
    PointerConfig c(dir.path());
    struct Case {
        int lens, action, corners0, corners1, units;
        bool calibrated;
    };
    // The count must match exactly: lens 0 with action 2 wants 9, so 16 fails, and with action 3
    // it accepts 16. With two units both must match, and unit counts of 0 and 3 fail even though
    // the corners are right.
    const Case cases[] = {
        {0, 2, 9, 0, 1, true},   {0, 2, 16, 0, 1, false},  {0, 3, 16, 0, 1, true},   {2, 2, 16, 16, 2, true},
        {2, 2, 16, 9, 2, false}, {2, 2, 16, 16, 3, false}, {2, 2, 16, 16, 0, false},
    };
    for (const Case& k : cases) {
        c.settings().LensSelect = k.lens;
        c.settings().CalibAction = k.action;
        c.unit(0).CornerCount = k.corners0;
        c.unit(1).CornerCount = k.corners1;
        EXPECT_EQ(c.isCalibrated(k.units), k.calibrated) << k.lens << " " << k.action << " " << k.units;
    }
}

// Saves two calibrated units, serial "CAM-A" as number 1 and "CAM-B" as number 2.
void saveTwoUnits(const QString& folder) {
    PointerConfig c(folder);
    for (int u = 0; u < 2; ++u) {
        auto& r = c.unit(u);
        r.CornerCount = 16;
        r.serial = vx::p2::serialFromText(u == 0 ? "CAM-A" : "CAM-B");
        // The x value names its owner: point 3 is 1003 for the first unit and 2003 for the second,
        // so a mix-up shows in the number.
        for (int i = 0; i < 16; ++i)
            r.cameraPoints[i] = PointF{static_cast<float>(1000 * (u + 1) + i), 0};
        r.roi = RoiRect{u, u, 640, 480};
    }
    c.saveParams();
}

TEST(PointerConfig, MatchSerialOrderPutsTheUnitsBackInTheSavedOrder) {
    QTemporaryDir dir;
    saveTwoUnits(dir.path());
    PointerConfig c(dir.path());
    // The units came up the other way round this time.
    c.unit(0).serial = vx::p2::serialFromText("CAM-B");
    c.unit(0).linkIndex = 0;
    c.unit(1).serial = vx::p2::serialFromText("CAM-A");
    c.unit(1).linkIndex = 1;
    // Marks the registers of the unit that will move, to see that they travel with it.
    c.unit(1).registers.setReg70(1);
    c.loadParams();
    c.matchSerialOrder();
    EXPECT_EQ(vx::p2::serialText(c.unit(0).serial), "CAM-A");
    EXPECT_EQ(c.unit(0).linkIndex, 1); // still talks to the bridge it was opened on
    // Points and region belong to the saved place, so they stay put while serial, link index and
    // registers change places.
    EXPECT_EQ(c.unit(0).cameraPoints[3].x, 1003.0f);
    EXPECT_EQ(c.unit(0).registers.value(70), 0x01);
    EXPECT_EQ(vx::p2::serialText(c.unit(1).serial), "CAM-B");
    EXPECT_EQ(c.unit(1).linkIndex, 0);
    EXPECT_EQ(c.unit(1).cameraPoints[3].x, 2003.0f);
    EXPECT_EQ(c.unit(1).roi.x, 1);

    // Orders that are left alone.
    const std::pair<const char*, const char*> keep[] = {
        {"CAM-A", "CAM-B"}, // as saved
        {"CAM-A", "CAM-A"}, // R0 equals S1
        {"CAM-C", "CAM-A"}, // R0 is not S2
        {"CAM-B", "CAM-B"}, // R1 equals S2
        {"CAM-B", "CAM-C"}, // R1 is neither
    };
    for (const auto& [r0, r1] : keep) {
        PointerConfig k(dir.path());
        k.loadParams();
        k.unit(0).serial = vx::p2::serialFromText(r0);
        k.unit(1).serial = vx::p2::serialFromText(r1);
        k.unit(0).linkIndex = 0;
        k.unit(1).linkIndex = 1;
        // Without a full crosswise match of both serials nothing is exchanged. The link index
        // shows this even where the two live serials are equal and the texts could not tell.
        k.matchSerialOrder();
        EXPECT_EQ(vx::p2::serialText(k.unit(0).serial), r0) << r0 << "/" << r1;
        EXPECT_EQ(k.unit(0).linkIndex, 0);
    }
}

TEST(DataFolder, SystemFolderFirstThenTheUsersConfiguration) {
    QTemporaryDir system, home;
    // A null value means the variable was not set; the restore loop needs that to unset it again
    // rather than leave it empty.
    const QByteArray oldData = qgetenv("XDG_DATA_DIRS"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_DIRS", (system.path() + ":/usr/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // The first entry of the list can be written to, so it is taken, and the folder is created on
    // the way.
    EXPECT_EQ(vx::p2::dataFolder(), system.path() + "/Vantorix/Lucetra 2");
    EXPECT_TRUE(QDir(system.path() + "/Vantorix/Lucetra 2").exists());
    // No folder can be made under /proc, even by root, so the user's configuration folder is
    // taken.
    qputenv("XDG_DATA_DIRS", "/proc/vantorix-not-writable");
    EXPECT_EQ(vx::p2::dataFolder(), home.path() + "/Vantorix/Lucetra 2");
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_DIRS", oldData}, std::pair{"XDG_CONFIG_HOME", oldConfig}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

} // namespace
