/*
 * Turns language identifiers from the configuration, the system and the locale into texts, fonts
 * and file codes, and compares them with fixed expectations. The file-based tests write small .lng
 * files into a temporary program folder, call ChooseLanguage, then read the outcome through
 * LangText and the global LanguageID. Both hold process-wide state, so the fixture clears them
 * between tests. The last test ties the built-in key table to the English file in the source tree,
 * first by bytes and then by parsed texts.
 */
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lang_tables.h"
#include "whiteboard/documents/language.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The source tree: from the test environment, else as the build knew it.
QString SourceDir() {
    const QString env = qEnvironmentVariable("VX_SOURCE_DIR");
    // An empty variable counts the same as an unset one, since both come back as an empty string.
    return env.isEmpty() ? QStringLiteral(VX_TEST_SOURCE_DIR) : env;
}

// Writes the byte-order mark, then each 16-bit unit low byte first, so U+D604 becomes 04 D6. QChar
// is already a UTF-16 unit, so surrogate pairs need no special case.
QByteArray Utf16LE(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// A program folder of its own for one test: VANTORIX_HOME points at it while the test runs.
class ProgramFolderTest : public ::testing::Test {
  protected:
    // The Language folder has to exist before a file is written, because opening a QFile does not
    // create directories. The reset drops texts loaded by an earlier test.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir(home_.path()).mkpath("Language"));
        setenv("VANTORIX_HOME", home_.path().toLocal8Bit().constData(), 1);
        ResetLangTexts();
    }
    // Runs even after a failed assertion in the test body, so a failure does not leave the next
    // test with a foreign folder or language.
    void TearDown() override {
        unsetenv("VANTORIX_HOME");
        ResetLangTexts();
        LanguageID = 0;
    }
    // Opening for writing truncates, so a second call with the same name replaces the content. The
    // file closes on return, which puts the bytes on disk before ChooseLanguage reads them.
    void WriteLanguageFile(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(home_.path()).filePath("Language/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir home_;
};

using LanguageFiles = ProgramFolderTest;

} // namespace

TEST_F(LanguageFiles, UnicodeFileReplacesPresentKeysOnly) {
    // The name is spelled kor.LNG here and KOR.lng in the next test, so on a case-sensitive file
    // system this passes only if the lookup ignores case.
    WriteLanguageFile("kor.LNG", Utf16LE(QString::fromUtf8(
                                     "[Messages]\r\n"
                                     "103=\ud604\uc7ac \uac15\uc758\ub97c \uc800\uc7a5\ud560\uae4c\uc694?\r\n"
                                     "104=\r\n"
                                     "[messages]\r\n"
                                     "9999=ignored\r\n")));
    ChooseLanguage(1042, 1033);
    EXPECT_EQ(LanguageID, 1042);
    EXPECT_EQ(LangText("Messages", 103),
              QStringLiteral("\ud604\uc7ac \uac15\uc758\ub97c \uc800\uc7a5\ud560\uae4c\uc694?"));
    EXPECT_EQ(LangText("Messages", 104), "") << "a present empty key gives an empty text";
    EXPECT_EQ(LangText("Messages", 105), "Existing file name, overwrite?") << "an absent key keeps English";
    // The file has no Hint section, so this is the built-in default, which a partial translation
    // must leave alone.
    EXPECT_EQ(LangText("Hint", 961), "Intelligente Mode");
    EXPECT_EQ(LangText("Nowhere", 1), "");
}

TEST_F(LanguageFiles, MissingEmptyOrGarbageFilesGiveEnglish) {
    // The explicit lengths matter: without them each literal would end at its first zero byte. The
    // nine bytes of the second entry end on the low half of "s", leaving an incomplete UTF-16
    // unit.
    const QByteArray files[] = {
        QByteArray(),                                           // empty
        QByteArray("\xFF\xFE[\0M\0e\0s", 9),                    // UTF-16 cut inside the first header
        QByteArray("\x00\x01\x02[Messages\x00]\n103\n=\n", 19), // garbage
    };
    for (const QByteArray& bytes : files) {
        WriteLanguageFile("KOR.lng", bytes);
        ChooseLanguage(1042, 1033);
        EXPECT_EQ(LangText("Messages", 103), "Do you want to save current lecture?");
    }
    QFile::remove(QDir(home_.path()).filePath("Language/KOR.lng"));
    ChooseLanguage(1042, 1033);
    EXPECT_EQ(LanguageID, 1042) << "the setting stays in effect for fonts and the like";
    EXPECT_EQ(LangText("Messages", 103), "Do you want to save current lecture?");
}

// Which file is read, how the identifier folds, and the font it gives.
TEST_F(LanguageFiles, IdentifierTables) {
    // Each file holds its own code as text 1 of Common, so that one text tells which file was
    // loaded.
    for (const char* code : {"ENU", "KOR", "JPN", "FAR", "ARA", "ESN", "NON", "MNN", "CHS", "CHT", "DEU"})
        WriteLanguageFile(QString(code) + ".lng", QByteArray("[Common]\r\n1=") + code + "\r\n");
    struct Case {
        // A nonzero config wins over system, as 1043 does over 1042; with config 0 the system
        // value counts, as in the first case.
        int config, system;
        int languageId; // unfolded, in effect for the run
        int folded;
        const char* file; // what the catalogue came from
        // The font follows the unfolded identifier: 1025 and 3073 both fold to 1025, yet only the
        // first is right to left.
        const char* font;
        int size, charset;
        bool rtl;
    } cases[] = {
        {0, 2057, 2057, 1033, "ENU", "Tahoma", 8, 0, false},
        {1043, 1042, 1043, 1033, "ENU", "Tahoma", 8, 1, false},
        {2067, 0, 2067, 1033, "ENU", "Tahoma", 8, 1, false},
        {0, 2128, 2128, 1033, "ENU", "Tahoma", 8, 1, false},
        {1104, 0, 1104, 1104, "MNN", "Tahoma", 8, 1, false},
        {1065, 0, 1065, 1065, "FAR", "Tahoma", 8, 1, true},
        {1025, 0, 1025, 1025, "ARA", "Tahoma", 8, 1, true},
        {3073, 0, 3073, 1025, "ARA", "Tahoma", 8, 1, false},
        {1042, 0, 1042, 1042, "KOR", "Tahoma", 8, 0, false},
        {1041, 0, 1041, 1041, "JPN", "MS UI Gothic", 9, 128, false},
        {4100, 0, 4100, 2052, "CHS", "simsun", 9, 1, false},
        {5124, 0, 5124, 1028, "CHT", "Tahoma", 8, 1, false},
        {1034, 0, 1034, 3082, "ESN", "Tahoma", 8, 1, false},
        {2058, 0, 2058, 3082, "ESN", "Tahoma", 8, 1, false},
        {1044, 0, 1044, 2068, "NON", "Tahoma", 8, 1, false},
        {3079, 0, 3079, 1031, "DEU", "Tahoma", 8, 1, false},
        {1036, 0, 1036, 1036, "ENU", "Tahoma", 8, 1, false}, // no FRA.lng: runs in English
        {1032, 0, 1032, 1033, "ENU", "Tahoma", 8, 1, false}, // not a supported language
        {18441, 0, 18441, 1033, "ENU", "Tahoma", 8, 0, false},
    };
    for (const Case& c : cases) {
        // Nothing is reset between cases, so each call must also replace the texts of the case
        // before it.
        ChooseLanguage(c.config, c.system);
        EXPECT_EQ(LanguageID, c.languageId) << c.config << "/" << c.system;
        EXPECT_EQ(FoldLanguageId(LanguageID), c.folded) << c.languageId;
        EXPECT_EQ(LangText("Common", 1), c.file) << c.languageId;
        const TLanguageFont f = LanguageFontFor(LanguageID);
        EXPECT_STREQ(f.Name, c.font) << c.languageId;
        EXPECT_EQ(f.Size, c.size) << c.languageId;
        EXPECT_EQ(f.Charset, c.charset) << c.languageId;
        EXPECT_EQ(f.RightToLeft, c.rtl) << c.languageId;
    }
    EXPECT_EQ(LanguageFileCode(1043), "ENU");
    // Asked directly, 2128 gives MNN, yet the run above loaded ENU for it because it folds to 1033
    // first.
    EXPECT_EQ(LanguageFileCode(2128), "MNN");
    EXPECT_EQ(LanguageFileCode(0), "ENU");
}

// A territory without an entry falls back to its language, so de_BE gives 1031 like de_DE; a
// language that is not supported, such as el_GR, gives 1033.
TEST(LanguageTables, SystemLanguageFromTheLocale) {
    struct Case {
        const char* locale;
        int id;
    } cases[] = {
        {"en_US.UTF-8", 1033}, {"en_GB", 2057}, {"en_IN", 16393}, {"en_NG", 1033}, {"ko_KR.UTF-8", 1042},
        {"ja_JP", 1041},       {"zh_CN", 2052}, {"zh_TW", 1028},  {"zh_HK", 3076}, {"zh_SG", 4100},
        {"de_AT", 3079},       {"de_BE", 1031}, {"es_ES", 3082},  {"es_MX", 2058}, {"es_US", 21514},
        {"nb_NO", 1044},       {"nn_NO", 2068}, {"pt_PT", 2070},  {"pt_BR", 1046}, {"nl_BE", 2067},
        {"sv_FI", 2077},       {"ar_EG", 3073}, {"fa_IR", 1065},  {"mn_MN", 1104}, {"el_GR", 1033},
        {"C", 1033},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdForLocale(QLocale(c.locale)), c.id) << c.locale;

    // An empty LC_ALL must count as unset. LC_MESSAGES then comes before LANG, and with neither
    // left the result is 1033.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemDefaultLanguageId(), 3084);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemDefaultLanguageId(), 1031);
    unsetenv("LANG");
    EXPECT_EQ(SystemDefaultLanguageId(), 1033);
    unsetenv("LC_ALL");
}

TEST(LanguageCatalogue, KeysAreUniqueAndTheEnglishFileMatchesTheCatalogue) {
    QSet<QString> seen;
    QSet<QString> sections;
    for (const TLangEntry& e : LangKeyTable()) {
        const QString name = QString("%1/%2").arg(e.Section).arg(e.Key);
        // Names are compared in lower case, so two entries that differ only in case count as
        // duplicates.
        EXPECT_FALSE(seen.contains(name.toLower())) << name.toStdString() << " twice";
        seen.insert(name.toLower());
        sections.insert(e.Section);
    }
    EXPECT_EQ(sections.size(), 19);

    QFile f(QDir(SourceDir()).filePath("assets/Language/ENU.lng"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "assets/Language/ENU.lng is missing";
    const QByteArray shipped = f.readAll();
    EXPECT_EQ(shipped, EnglishLanguageFileBytes())
        << "assets/Language/ENU.lng differs from the catalogue; rebuild it with build/tools/vx_make_enu_lng";

    // Read back as a language file, every text is the English default, blanks and quotes included.
    vx::TIniFile file;
    file.LoadFromBytes(shipped);
    EXPECT_EQ(file.Encoding(), vx::TIniEncoding::Utf16LE);
    // The count exposes extra keys, and also missing ones: the comparison below would not notice a
    // gap, since an absent key falls back to the same English text.
    int keys = 0;
    for (const QString& section : file.ReadSections())
        keys += file.ReadSection(section).size();
    EXPECT_EQ(keys, static_cast<int>(LangKeyTable().size())) << "no key more, none less";
    ResetLangTexts();
    LoadLangTexts(file);
    for (const TLangEntry& e : LangKeyTable())
        EXPECT_EQ(LangText(e.Section, e.Key), QString::fromUtf8(e.English)) << e.Section << "/" << e.Key;
    // These literals pin two delicate texts independently of the table, one with a trailing tab
    // and one with doubled quotes.
    EXPECT_EQ(LangText("Messages", 124), "Unable to delete all notes.\t");
    EXPECT_EQ(LangText("Messages", 112),
              "Characters such as \\ / ; * ? \"\" < > | can not be used for folder naming.");
}
