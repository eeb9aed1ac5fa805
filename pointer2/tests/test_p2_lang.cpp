/*
 * Checks how LanguageTables picks a language file and hands out its texts. ProgramHome builds a
 * program folder in a temporary directory and points VANTORIX_HOME at it; load() then fills tables
 * shared by the whole process, and the static accessors read from them. Because that state is
 * shared, the home must exist before load() is called, and the tests load again before they read.
 */
#include "pointer2/lang/language_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vx::p2::LanguageTables;

namespace {

// A program folder with a language folder of the given name and files.
class ProgramHome {
  public:
    // The object must outlive the load() calls that are to read from it, as the destructor unsets
    // the variable and the temporary folder goes with it.
    explicit ProgramHome(const char* folderName = "Language/Lucetra2") {
        QDir(dir_.path()).mkpath(QLatin1String(folderName));
        lang_ = dir_.filePath(QLatin1String(folderName));
        qputenv("VANTORIX_HOME", dir_.path().toUtf8());
    }
    ~ProgramHome() {
        qunsetenv("VANTORIX_HOME");
        // Tests change the default locale; the C locale is put back so that later ones do not
        // depend on it.
        QLocale::setDefault(QLocale::c());
    }
    void write(const char* name, const QByteArray& text) {
        QFile f(lang_ + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A language file whose every text names its file and key.
    void writeLanguage(const char* name, const char* tag) {
        // The tray section is complete, but the others get just a few keys, so the tests can also
        // ask for an index whose key is missing.
        QByteArray t;
        t += "[TRAY ICON MENU]\r\n";
        for (int i = 1; i <= 11; ++i)
            t += QByteArray("T") + QByteArray::number(i) + "=" + tag + " T" + QByteArray::number(i) + "\r\n";
        t += "[CONFIGURATION]\r\nC1=" + QByteArray(tag) + " C1\r\nC28=" + tag + " C28\r\n";
        t += "[CALIBRATION WINDOW]\r\nCW1=" + QByteArray(tag) + " CW1\r\nCW3=" + tag + " CW3\r\n";
        t += "[MESSAGEBOX]\r\nM14=" + QByteArray(tag) + " M14\r\nM20=" + tag + " M20\r\n";
        t += "[Upkeeper]\r\n2107=" + QByteArray(tag) + " update\r\n";
        write(name, t);
    }

  private:
    QTemporaryDir dir_;
    QString lang_;
};

TEST(LanguageTables, TextsByIndexFromTheChosenFile) {
    ProgramHome home;
    home.writeLanguage("KOR.lng", "ko");
    home.writeLanguage("ENU.lng", "en");
    // Language numbers in files and settings start at 1, indices at 0, so L1, L7, L15 and L23 fill
    // names 0, 6, 14 and 22. The escapes are UTF-8 bytes.
    home.write("LangIndex.lng",
               "[Language]\r\nL1=\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9\r\nL7=English\r\n"
               "L15=\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\r\nL23=Svenska\r\n");
    LanguageTables::load(15); // index 14: Korean
    EXPECT_EQ(LanguageTables::currentIndex(), 14);
    EXPECT_FALSE(LanguageTables::isRightToLeft());
    EXPECT_EQ(LanguageTables::trayText(0), "ko T1");
    EXPECT_EQ(LanguageTables::trayText(10), "ko T11");
    // Index 11 is one past the last tray text; an index out of range gives an empty text, as a
    // missing key does.
    EXPECT_EQ(LanguageTables::trayText(11), "");
    EXPECT_EQ(LanguageTables::trayText(-1), "");
    EXPECT_EQ(LanguageTables::configText(0), "ko C1");
    EXPECT_EQ(LanguageTables::configText(27), "ko C28");
    EXPECT_EQ(LanguageTables::configText(1), ""); // missing key
    EXPECT_EQ(LanguageTables::configText(28), "");
    EXPECT_EQ(LanguageTables::calibText(0), "ko CW1");
    EXPECT_EQ(LanguageTables::calibText(2), "ko CW3");
    EXPECT_EQ(LanguageTables::calibText(3), "");
    EXPECT_EQ(LanguageTables::messageText(13), "ko M14");
    EXPECT_EQ(LanguageTables::messageText(19), "ko M20");
    EXPECT_EQ(LanguageTables::messageText(20), "");
    EXPECT_EQ(LanguageTables::updateText(0), "ko update");
    EXPECT_EQ(LanguageTables::updateText(1), "");
    EXPECT_EQ(LanguageTables::languageName(0),
              QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"));
    EXPECT_EQ(LanguageTables::languageName(14), QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
    EXPECT_EQ(LanguageTables::languageName(22), "Svenska");
    EXPECT_EQ(LanguageTables::languageName(23), "");
}

TEST(LanguageTables, TheSystemLocaleChoosesWhenNoLanguageIsSet) {
    struct Case {
        const char* locale;
        int index;
    };
    const Case cases[] = {
        {"zh_HK", 3},  {"zh_TW", 3},  {"zh_Hant_TW", 3}, {"zh_MO", 3}, // traditional characters
        {"zh_CN", 2},  {"zh_SG", 2},  {"zh", 2},         {"fr_FR", 9}, {"fa_IR", 7},
        {"nb_NO", 16}, {"pt_BR", 18}, {"ar_EG", 0},      {"sw_KE", 6}, // not in the list: English
    };
    ProgramHome home;
    // A file is needed for each expected index, since a language without one would fall back to
    // English and report index 6.
    for (const char* f :
         {"ARA.lng", "CHS.lng", "CHT.lng", "FRA.lng", "FAR.lng", "NOR.lng", "PTB.lng", "ENU.lng"})
        home.writeLanguage(f, f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        for (int id : {0, -1, 24, 99}) { // no own setting, or one outside the list
            LanguageTables::load(id);
            EXPECT_EQ(LanguageTables::currentIndex(), c.index);
            // The files are tagged with their own names, so the text shows which file was read,
            // independently of the reported index.
            EXPECT_EQ(LanguageTables::trayText(0), LanguageTables::fileName(c.index) + " T1");
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("fa_IR")));
    LanguageTables::load(0);
    EXPECT_TRUE(LanguageTables::isRightToLeft());
    LanguageTables::load(1); // Arabic by setting
    EXPECT_TRUE(LanguageTables::isRightToLeft());
    LanguageTables::load(23); // Swedish: its file is missing, so English
    // The direction follows the language in use, not the one loaded before.
    EXPECT_FALSE(LanguageTables::isRightToLeft());
    EXPECT_EQ(LanguageTables::currentIndex(), 6);
    EXPECT_EQ(LanguageTables::trayText(0), "ENU.lng T1");
}

TEST(LanguageTables, MissingFilesGiveEnglishAndEmptyTexts) {
    {
        ProgramHome home("language/lucetra2"); // the folders are found without regard to case
        home.writeLanguage("enu.LNG", "en");
        LanguageTables::load(10); // French: missing
        EXPECT_EQ(LanguageTables::currentIndex(), 6);
        EXPECT_EQ(LanguageTables::trayText(1), "en T2");
        EXPECT_EQ(LanguageTables::languageName(6), ""); // no LangIndex.lng
    }
    {
        ProgramHome home;
        home.writeLanguage("KOR.lng", "ko");
        LanguageTables::load(15);
        // Checked first, so that there really is an old text which the next load could leave
        // behind.
        EXPECT_EQ(LanguageTables::trayText(0), "ko T1");
        LanguageTables::load(3); // Chinese (simplified) missing, and English too
        EXPECT_EQ(LanguageTables::currentIndex(), 6);
        EXPECT_EQ(LanguageTables::trayText(0), ""); // nothing of the previous language stays
        EXPECT_EQ(LanguageTables::messageText(13), "");
    }
}

} // namespace

TEST(LanguageTables, TheShippedEnglishFileHasEveryText) {
    // The English file shipped with the program, read from the source tree's asset folder.
    qputenv("VANTORIX_HOME", qgetenv("VX_SOURCE_DIR") + "/assets");
    LanguageTables::load(7); // English
    // Unset before the checks, as the variable belongs to the whole process and this test has no
    // ProgramHome to clean up.
    qunsetenv("VANTORIX_HOME");
    EXPECT_EQ(LanguageTables::currentIndex(), 6);
    // The limits 11, 28, 3 and 20 in these loops are the same indices at which the first test gets
    // empty texts, so the loops reach the end of each table.
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(LanguageTables::trayText(i).isEmpty()) << "T" << i + 1;
    for (int i = 0; i < 28; ++i)
        EXPECT_FALSE(LanguageTables::configText(i).isEmpty()) << "C" << i + 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(LanguageTables::calibText(i).isEmpty()) << "CW" << i + 1;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(LanguageTables::messageText(i).isEmpty()) << "M" << i + 1;
    EXPECT_EQ(LanguageTables::languageName(6), "English");
    EXPECT_EQ(LanguageTables::languageName(14), QString::fromUtf8("한국어"));
}
