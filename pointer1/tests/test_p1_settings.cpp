// The settings file of both editions (key order, section names, number forms, calibration round
// trip), the choice of language and its files, and the update check against a local server.
#include "platform/inifile.h"
#include "pointer1/shell/language.h"
#include "pointer1/shell/settings_file.h"
#include "pointer1/shell/update_check.h"
#include "pointer1/tests/http_test_server.h"
#include "pointer1/tests/p1_rig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx::p1;

namespace {

// The tests work on files in temporary folders, so no real settings are touched. Settings go
// through an engine on a simulated camera: one rig saves, and the file is checked as text, through
// TIniFile or by loading it into a second rig. The language tests choose a row first and then the
// file for its code, and the update tests fetch their lists from a local server whose request log
// shows what was asked for. keyLines reads the raw lines instead of using an ini reader, because
// the order of the keys is part of what is checked.
QStringList keyLines(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        // "Save=1" becomes "Save", a section line stays whole and blank lines vanish; the values
        // do not matter here.
        if (!l.isEmpty()) out << (l.contains('=') ? l.section('=', 0, 0) : l);
    }
    return out;
}

// A failed ASSERT_TRUE leaves only this helper, not the calling test, which then goes on without
// the file. The QFile closes at the end of the function, so the bytes are on disk before the
// caller reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(P1Settings, SaveWritesTheKeysInOrderAndTheCurrentModelsSectionOfEachEdition) {
    struct Case {
        const Edition* edition;
        int model;
        QStringList lines;
    };
    const QStringList state = {"[State]",      "Save",       "Check Ceiling", "Check Rear",
                               "Lens Angles",  "Scribora",   "Start Program", "Select Server",
                               "Radio Server", "LanguageID", "[Device]",      "Count"};
    // Model 1 stores nine values, v0 to v8, one for each element of the homography; model 0 stores
    // thirteen, p0 to p12.
    QStringList v, p;
    for (int i = 0; i < 9; ++i)
        v << QStringLiteral("v%1").arg(i);
    for (int i = 0; i < 13; ++i)
        p << QStringLiteral("p%1").arg(i);
    // The editions differ in two ways: orbelle puts a [Firmware] section in front, and it names
    // the section by kind first and size last with an E, where lucetra starts with the size. The
    // other model's section must not appear, since the whole list is compared.
    const Case cases[] = {
        {&Edition::lucetra(), 1, state + QStringList{"[1280_800_Vector0]"} + v},
        {&Edition::lucetra(), 0, state + QStringList{"[1280_800_Param0]"} + p},
        {&Edition::orbelle(), 0,
         QStringList{"[Firmware]", "Version"} + state + QStringList{"[Param0_1280_800E]"} + p},
        {&Edition::orbelle(), 1,
         QStringList{"[Firmware]", "Version"} + state + QStringList{"[Vector0_1280_800E]"} + v},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        p1test::Rig rig(*c.edition, 1);
        ASSERT_TRUE(rig.open());
        rig.engine.settings().model = c.model;
        const SettingsFile file(*c.edition, dir.filePath("Config.ini"));
        ASSERT_TRUE(file.save(rig.engine, ProgramSettings{}, 1280, 800));
        EXPECT_EQ(keyLines(file.path()), c.lines) << c.edition->name << " model " << c.model;
    }
}

TEST(P1Settings, SectionNamesAndStoredNumbersReadAsTheProgramAlwaysReadThem) {
    const SettingsFile plain(Edition::lucetra(), "x"), vision(Edition::orbelle(), "x");
    EXPECT_EQ(plain.vectorSection(1024, 768, 0), "1024_768_Vector0");
    EXPECT_EQ(plain.paramSection(1280, 1024, 1), "1280_1024_Param1");
    EXPECT_EQ(vision.vectorSection(1280, 1024, 0), "Vector0_1280_1024E");
    EXPECT_EQ(vision.paramSection(1024, 768, 0), "Param0_1024_768E");
    // At most four digits are taken, so a fifth is lost. Text without a leading number gives 0,
    // and reading stops at the first character that does not fit, here the semicolon.
    EXPECT_EQ(SettingsFile::leadingInt("12345"), 1234);
    EXPECT_EQ(SettingsFile::leadingInt("x"), 0);
    EXPECT_EQ(SettingsFile::leadingInt(" 7;"), 7);
    EXPECT_DOUBLE_EQ(SettingsFile::leadingDouble("0.123456789012345678901234567890", 5),
                     0.1234567890123456789012345678);
    // The second argument is the fallback for text that holds no number.
    EXPECT_DOUBLE_EQ(SettingsFile::leadingDouble("", 5), 5);

    QTemporaryDir dir;
    // One file serves both editions. Its values exceed a plain 0 or 1 where the editions read them
    // differently, and Select Server has five digits to run into the four-digit limit.
    writeFile(dir.filePath("c.ini"), "[Firmware]\nVersion=35\n[State]\nSave=1\nScribora=2\nStart Program=3\n"
                                     "Select Server=12345\nLens Angles=1\n");
    struct Case {
        const Edition* edition;
        int scribora, startProgram, spare;
    };
    // lucetra keeps 2 and 3 as they are, while orbelle reads both as 1. Only orbelle takes the
    // firmware version, 35, into spare[0]; for lucetra it stays 0.
    for (const Case& c : {Case{&Edition::lucetra(), 2, 3, 0}, Case{&Edition::orbelle(), 1, 1, 35}}) {
        DialogSettings s;
        ProgramSettings p;
        SettingsFile(*c.edition, dir.filePath("c.ini")).load(s, p, false);
        EXPECT_TRUE(s.save);
        EXPECT_EQ(s.model, 1);
        EXPECT_EQ(s.scribora, c.scribora) << c.edition->name;
        EXPECT_EQ(p.startProgram, c.startProgram) << c.edition->name;
        EXPECT_EQ(p.selectServer, 1234);
        EXPECT_EQ(s.spare[0], c.spare);
    }
    // The group the camera keeps is not read from the file when it comes from the camera.
    DialogSettings s;
    ProgramSettings p;
    SettingsFile(Edition::lucetra(), dir.filePath("c.ini")).load(s, p, true);
    // The file says Save=1, so false shows that the key was skipped, while Select Server is still
    // taken from the same section.
    EXPECT_FALSE(s.save);
    EXPECT_EQ(p.selectServer, 1234);
}

TEST(P1Settings, CalibrationComesBackForItsScreenSizeAndOtherSectionsStay) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    // Planted before the save, so that the test can tell a file that is updated from one that is
    // written anew.
    writeFile(path, "[1280_800_Param0]\np0=7\n");
    p1test::Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    rig.engine.settings().model = 1;
    const std::array<double, 9> h{0.5, 0.01, 10.25, -0.02, 0.75, 3.5, 0.0001, -0.0002, 1.0};
    ASSERT_TRUE(rig.engine.homography(0).setH(h));
    const SettingsFile file(Edition::lucetra(), path);
    ASSERT_TRUE(file.save(rig.engine, {}, 1280, 800));
    const vx::TIniFile ini(path);
    // v2 is the third element, 10.25, written with a fixed number of decimals instead of the
    // shortest form.
    EXPECT_EQ(ini.ReadString("1280_800_Vector0", "v2", ""), "10.250000000000000000");
    EXPECT_EQ(ini.ReadString("1280_800_Param0", "p0", ""), "7"); // the other model's section stays

    // A second rig that was never given the matrix, so what it holds after loading can only have
    // come from the file.
    p1test::Rig again(Edition::lucetra(), 1);
    ASSERT_TRUE(again.open());
    file.loadCalibration(again.engine, 1280, 800, 1);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(again.engine.homography(0).h()[i], h[i], 1e-15);
    const auto mapped = again.engine.homography(0).MapPoint(320, 240);
    // The loaded matrix must also map points, not just hold the right numbers.
    ASSERT_TRUE(mapped.has_value());
    // A size never calibrated keeps the values in use.
    file.loadCalibration(again.engine, 1920, 1080, 1);
    // An exact comparison, stricter than the tolerance above: the failed lookup must not replace
    // even one element with a default.
    EXPECT_EQ(again.engine.homography(0).h(), rig.engine.homography(0).h());
    EXPECT_TRUE(file.hasLensSection(1, 1280, 800));
    EXPECT_FALSE(file.hasLensSection(1, 1024, 768));
}

TEST(P1Language, TheChoiceFollowsTheSettingThenTheSystem) {
    struct Case {
        int languageId;
        QLocale::Language system;
        const char* code;
    };
    // Setting 0 means the system's language, and Swedish, which has no row of its own, ends at
    // ENU. Any other setting wins over the system: 14 gives PLK on a German one. An unknown
    // setting such as 99 goes to ENU and does not fall back to the system's German.
    const Case cases[] = {{0, QLocale::German, "DEU"},  {0, QLocale::Swedish, "ENU"},
                          {14, QLocale::German, "PLK"}, {2, QLocale::English, "CHS"},
                          {99, QLocale::German, "ENU"}, {0, QLocale::Korean, "KOR"},
                          {17, QLocale::English, "ESN"}};
    for (const Case& c : cases)
        EXPECT_STREQ(languageRow(chooseLanguage(c.languageId, c.system)).code, c.code) << c.languageId;
    // The setting's number and the result are different things: 14 is what the file stores, and
    // the result is the index of a row.
    EXPECT_EQ(chooseLanguage(14, QLocale::English), kPolishIndex);

    QTemporaryDir dir;
    writeFile(dir.filePath("ENG.lng"), "[TRAY ICON MENU]\nT1=from ENG\n");
    writeFile(dir.filePath("ENU.lng"), "[TRAY ICON MENU]\nT1=from ENU\n");
    // The name is in small letters on purpose: the code PLK must find it, and the path comes back
    // with the name as it is on disk.
    writeFile(dir.filePath("plk.lng"), "[TRAY ICON MENU]\nT1=Polski\n");
    // There is no file for CHS, so a substitute is taken: ENG.lng while it exists, and ENU.lng
    // once it has been removed below.
    EXPECT_TRUE(LanguageTexts::fileFor(dir.path(), "CHS").endsWith("ENG.lng"));
    EXPECT_TRUE(LanguageTexts::fileFor(dir.path(), "PLK").endsWith("plk.lng"));
    QFile::remove(dir.filePath("ENG.lng"));
    EXPECT_TRUE(LanguageTexts::fileFor(dir.path(), "CHS").endsWith("ENU.lng"));

    // Without a [MESSAGEBOX] section the built-in questions stand in; every other text is empty.
    LanguageTexts plain, vision;
    plain.load(Edition::lucetra(), dir.filePath("ENU.lng"));
    vision.load(Edition::orbelle(), dir.filePath("ENU.lng"));
    EXPECT_EQ(plain.text("T1"), "from ENU");
    // The same question has a different key in each edition, M11 here and M10 in orbelle, so a key
    // must be looked up together with its edition.
    EXPECT_EQ(plain.text("M11"), "The setting was changed. Will you proceed for calibration?");
    EXPECT_TRUE(plain.text("M9").startsWith("Due to changing of model-selection"));
    EXPECT_EQ(vision.text("M10"), "The setting was changed. Will you proceed for calibration?");
    EXPECT_TRUE(vision.text("M9").startsWith("Due to changing of option-selection"));
    // M13 has no built-in text, and the result is an empty string instead of the key's name.
    EXPECT_TRUE(plain.text("M13").isEmpty());
    EXPECT_EQ(languageKeys(Edition::lucetra()).size(), 56);
    EXPECT_EQ(languageKeys(Edition::orbelle()).size(), 56);
}

TEST(P1Language, TheShippedEnglishFilesHoldEveryKey) {
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        // The source folder is fixed when the test is compiled, so the test reads the language
        // files of the source tree and needs that tree when it runs.
        const QString file =
            QStringLiteral(VX_SOURCE_DIR_DEFAULT "/assets/Language/%1/ENU.lng").arg(QLatin1String(e->name));
        ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
        const vx::TIniFile ini(file);
        for (const QString& key : languageKeys(*e)) {
            // Checked apart from the text, because ReadString with an empty default gives the same
            // result for a missing key and an empty one.
            EXPECT_TRUE(ini.ValueExists(languageSection(key), key)) << e->name << " " << qPrintable(key);
            EXPECT_FALSE(ini.ReadString(languageSection(key), key, "").isEmpty()) << qPrintable(key);
        }
    }
}

TEST(P1Update, OnlyAPartGreaterThanTheProgramsCountsAsNew) {
    const FileVersion current{1, 2, 7, 43};
    struct Case {
        const char* text;
        bool isNew;
    };
    for (const Case& c : {Case{"1.2.7.44", true}, Case{"1.2.7.43", false}, Case{"1.3.0.0", true},
                          Case{"1.1.9.0", true}, Case{"", false}, Case{"1.2", false}, Case{"0.0.0.0", false}})
        EXPECT_EQ(isNewVersion(current, c.text), c.isNew) << c.text;
    EXPECT_EQ(formatVersion(current), "1.2.7.43");
}

// Each test gets its own fixture, and with it a fresh server and an empty folder, so neither pages
// nor downloads carry over.
struct UpdateServer : ::testing::Test {
    p1test::HttpTestServer server;
    QTemporaryDir temp;
    // Gives a complete request for the built-in folder; a test changes only the fields it is
    // about.
    UpdateRequest request() {
        UpdateRequest r;
        r.builtInFolder = server.base() + "Lucetra/";
        r.languageCode = "ENU";
        r.tempFolder = temp.path();
        r.current = {1, 2, 7, 43};
        r.serverListFile = serverListFileName(Edition::lucetra());
        r.upgradeFile = upgradeFileName(Edition::lucetra());
        return r;
    }
};

TEST_F(UpdateServer, TheListIsReadAndTheChosenFolderIsChecked) {
    // The list has one section per language code, and its entries count from 1. The two upgrade
    // files differ only in the last part, 44 against the program's own 43, so isNew tells which
    // folder was really read.
    server.serve("/Lucetra/LucetraServer.inf",
                 "[ENU]\r\nCount=2\r\nAlias1=School\r\nServer1=" + server.base().toUtf8() +
                     "school/\r\nAlias2=Home\r\nServer2=" + server.base().toUtf8() + "home/\r\n");
    server.serve("/school/LucetraUpgrade.inf", "[Update]\r\nNewVersion=1.2.7.44\r\n");
    server.serve("/Lucetra/LucetraUpgrade.inf", "[Update]\r\nNewVersion=1.2.7.43\r\n");
    UpdateRequest r = request();
    // 1 picks Server1, the school folder.
    r.selectServer = 1;
    const UpdateResult a = runUpdateCheck(r);
    EXPECT_EQ(a.serverCount, 2);
    EXPECT_EQ(a.aliases, (QStringList{"School", "Home"}));
    EXPECT_TRUE(a.checked);
    EXPECT_TRUE(a.isNew);
    EXPECT_EQ(a.newVersion, "1.2.7.44");
    EXPECT_EQ(a.checkedFolder, server.base() + "school/");
    EXPECT_TRUE(QFile::exists(temp.filePath("LucetraUpgrade.inf")));

    // 0 stands for the built-in folder, whose version equals the program's: the check succeeds and
    // finds nothing new.
    r.selectServer = 0;
    const UpdateResult b = runUpdateCheck(r);
    EXPECT_TRUE(b.checked);
    EXPECT_FALSE(b.isNew);

    // An entry the list does not fill is an empty address: nothing is fetched.
    r.selectServer = 3;
    // Counted beforehand because the log still holds the requests of the two checks above.
    const size_t before = server.requests().size();
    const UpdateResult c = runUpdateCheck(r);
    EXPECT_FALSE(c.checked);
    EXPECT_EQ(server.requests().size(), before + 1); // the list only
}

TEST_F(UpdateServer, AListWithoutCountOrNoServerLeavesTheBuiltInFolder) {
    // The list arrives but has no section for ENU, so no servers are counted and the choice of
    // server 1 has nothing to point to.
    server.serve("/Lucetra/LucetraServer.inf", "[KOR]\r\nCount=1\r\n");
    server.serve("/Lucetra/LucetraUpgrade.inf", "[Update]\r\nNewVersion=2.0.0.0\r\n");
    UpdateRequest r = request();
    r.selectServer = 1;
    const UpdateResult a = runUpdateCheck(r);
    EXPECT_EQ(a.serverCount, 0);
    EXPECT_EQ(a.checkedFolder, r.builtInFolder);
    EXPECT_TRUE(a.isNew);

    // The server answers but has no such files. A failed download leaves checked false and is not
    // reported as a file error.
    r.builtInFolder = server.base() + "missing/";
    const UpdateResult b = runUpdateCheck(r);
    EXPECT_FALSE(b.checked);
    EXPECT_FALSE(b.fileError);
    // Here the connection itself is expected to fail, as no server of this test listens on that
    // port; the outcome is the same as for a missing file.
    r.builtInFolder = "http://127.0.0.1:1/";
    EXPECT_FALSE(runUpdateCheck(r).checked);
    r.builtInFolder = "file:///etc/";
    EXPECT_FALSE(runUpdateCheck(r).checked); // only http and https are fetched
}
