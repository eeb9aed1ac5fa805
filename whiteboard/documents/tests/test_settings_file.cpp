/*
 * Exercises reading and writing of the settings file Config.ini, mostly by planting exact bytes,
 * reading them into a fresh record, writing the record back and then looking at the bytes or at a
 * second read. The fixture points HOME at a temporary folder, so each test starts without a file.
 * Read fills info_, gallery_ and penWidth_ together, and Write sends the same three out along with
 * a small board state that can override the record.
 */
#include "whiteboard/documents/settings_file.h"

#include "platform/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The source tree: from the test environment, else as the build knew it.
QString SourceDir() {
    const QString env = qEnvironmentVariable("VX_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VX_TEST_SOURCE_DIR) : env;
}

// Reads raw bytes with no line-end translation. A file that cannot be opened looks the same as an
// empty one, so a caller that compares should first check that it got something.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must exist, as opening creates only the file; old content is cut off. A failed
// ASSERT_TRUE leaves only this helper, not the calling test. The file is closed when f goes out of
// scope, so the bytes are there for the next read.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Expects bare \n line ends; text that already had \r\n would end up with \r\r\n.
QByteArray Crlf(QByteArray text) {
    return text.replace("\n", "\r\n");
}

// A home of its own for each test, so the documents folder is a fresh temporary one.
class SettingsFile : public ::testing::Test {
  protected:
    // The old values are kept before either variable is changed, since the environment belongs to
    // the whole process. The last check proves that the program folder now lies in the temporary
    // home before a test writes to it; a failed ASSERT here makes GoogleTest skip the test body
    // but still run TearDown. Note that program_ has no closing slash, while
    // ProgramDocumentsFolder() returns one.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home_.filePath(".config").toLocal8Bit());
        program_ = home_.filePath("Documents/Scribora 4");
        ASSERT_EQ(ProgramDocumentsFolder(), program_ + "/");
    }
    void TearDown() override {
        qputenv("HOME", oldHome_);
        // qgetenv gives an empty array for a missing variable, so an empty value is put back as
        // missing rather than as an empty string.
        if (oldConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString ConfigPath() const { return program_ + "/Config.ini"; }

    // Reads the settings file into a fresh record the way the board does at start.
    void Read(int screenWidth = 1280) {
        // All three targets are reset first, so nothing from an earlier read can pass for a value
        // of the file. A width of 0 lies below the smallest valid pen width, 1, and would show
        // that it was never set.
        info_ = TInfo{};
        gallery_.clear();
        penWidth_ = 0;
        ReadConfigFrom(program_, screenWidth, info_, gallery_, penWidth_);
    }
    // info_ is more than input: after a write its PenWidth equals penWidth_, as the test with the
    // foreign file shows.
    bool Write(const TConfigBoardState& board) {
        return WriteConfigTo(program_, info_, gallery_, penWidth_, board);
    }
    bool Write() { return Write(ConfigBoardStateOf(info_)); }

    QTemporaryDir home_;
    QByteArray oldHome_, oldConfig_;
    QString program_;
    TInfo info_;
    QStringList gallery_;
    int32_t penWidth_ = 0;
};

} // namespace

TEST_F(SettingsFile, NoFileGivesTheDefaultsAndACompleteFileInTableOrder) {
    ReadConfig(); // the program-wide record, through the documents folder
    EXPECT_TRUE(QFileInfo(program_ + "/Scribora Prj").isDir());
    EXPECT_TRUE(QFileInfo(program_ + "/Scribora Contents").isDir());
    EXPECT_FALSE(QFileInfo::exists(program_ + "/Saved Notes")) << "the export folder is not made here";
    EXPECT_FALSE(QFileInfo::exists(ConfigPath())) << "reading writes nothing";
    EXPECT_EQ(ConfigInfo.DocFolder, program_ + "/Scribora Prj");
    EXPECT_EQ(CurrPenWidth, 1);
    EXPECT_TRUE(UserGalleryList.isEmpty());

    Read(1280);
    EXPECT_EQ(penWidth_, 1);
    EXPECT_EQ(info_.TabletKind, 0);
    EXPECT_EQ(info_.User1PenColor + info_.User2PenColor + info_.User3PenColor + info_.User4PenColor, 0);
    ASSERT_TRUE(Write());

    // The expected file holds %PROGRAM% where the folder belongs, because the temporary path
    // differs from run to run. It is compared byte for byte, so key order and line ends count too.
    QByteArray golden =
        ReadBytes(QDir(SourceDir()).filePath("whiteboard/documents/tests/data/config_defaults.ini"));
    ASSERT_FALSE(golden.isEmpty());
    golden.replace("%PROGRAM%", program_.toUtf8());
    EXPECT_EQ(ReadBytes(ConfigPath()), golden);

    // Read back, the file gives the same record.
    const TInfo written = info_;
    // The narrower screen would show up here if the position were worked out anew: 1041 was stored
    // by the write that followed the read at 1280.
    Read(640);
    EXPECT_EQ(info_.FloatingX, 1041) << "the stored place wins over the screen default";
    EXPECT_EQ(info_.DocFolder, written.DocFolder);
    EXPECT_EQ(info_.VideoProfile, written.VideoProfile);
    EXPECT_EQ(info_.ToolPos, written.ToolPos);
}

TEST_F(SettingsFile, ForeignFileIsRewrittenWithOnlyTheProgramsKeysChanged) {
    QDir().mkpath(program_);
    // Mixes what a hand-edited file may hold: comments, keys in other letter case, spaces around
    // the equals sign, a hexadecimal number, keys and sections the program does not know, and bare
    // line feeds.
    WriteBytes(ConfigPath(), "; Scribora settings, edited by hand\n"
                             "[Option]\n"
                             "language = 1042\n"
                             "ToolPos=2\n"
                             "RememberToolPos=0\n"
                             "Theme=dark\n"
                             "[Pen]\n"
                             "WIDTH=4\n"
                             "Color=$FF\n"
                             "; my favourite widths\n"
                             "FPenWidth1=2\n"
                             "\n"
                             "[Plugins]\n"
                             "Enabled=1\n"
                             "[Position]\n"
                             "FloatingX=100\n"
                             "FloatingY=200\n");
    Read();
    EXPECT_EQ(info_.Language, 1042);
    EXPECT_EQ(info_.PenColor, 255);
    EXPECT_EQ(info_.PenWidth, 4);
    EXPECT_EQ(penWidth_, 4);
    EXPECT_FALSE(info_.RememberToolPos);

    penWidth_ = 6;     // the pen width in use at close
    info_.ToolPos = 4; // the tool bar was moved
    // Taken from the record, then given its own position and gesture setting, so the write has to
    // choose between the two sources.
    TConfigBoardState board = ConfigBoardStateOf(info_);
    board.FloatingLeft = 300;
    board.FloatingTop = 40;
    board.GestureChecked = true;
    ASSERT_TRUE(Write(board));
    EXPECT_EQ(info_.PenWidth, 6);

    const QByteArray p = program_.toUtf8();
    // Lines already there keep their place and key spelling, but the program's keys get fresh
    // values: $FF becomes 255 and WIDTH becomes 6. Missing keys go to the end of their section,
    // ahead of a blank line that closes it, and missing sections follow at the end of the file.
    // Foreign entries such as Theme and [Plugins] survive. ToolPos stays 2 although the record
    // says 4, because RememberToolPos is 0. Bare line feeds turn into \r\n throughout.
    EXPECT_EQ(ReadBytes(ConfigPath()), Crlf("; Scribora settings, edited by hand\n"
                                            "[Option]\n"
                                            "language=1042\n"
                                            "ToolPos=2\n"
                                            "RememberToolPos=0\n"
                                            "Theme=dark\n"
                                            "Eraser=1\n"
                                            "Record=1\n"
                                            "UsePenOnlyDrawing=0\n"
                                            "ShowCursor=1\n"
                                            "ShowImportMsg=1\n"
                                            "MultiPen=1\n"
                                            "GestureMode=1\n"
                                            "[Pen]\n"
                                            "WIDTH=6\n"
                                            "Color=255\n"
                                            "; my favourite widths\n"
                                            "FPenWidth1=2\n"
                                            "FPenWidth2=3\n"
                                            "FPenWidth3=7\n"
                                            "FPenWidth4=10\n"
                                            "EraserSize=30\n"
                                            "MultiInputMode=1\n"
                                            "\n"
                                            "[Plugins]\n"
                                            "Enabled=1\n"
                                            "[Position]\n"
                                            "FloatingX=300\n"
                                            "FloatingY=40\n"
                                            "UseDual=0\n"
                                            "\n"
                                            "[Gallery]\n"
                                            "User=\n"
                                            "\n"
                                            "[Folder]\n"
                                            "DocFolder=" +
                                            p +
                                            "/Scribora Prj\n"
                                            "SaveNote=" +
                                            p +
                                            "/Saved Notes\n"
                                            "\n"
                                            "[Record]\n"
                                            "Folder=" +
                                            p +
                                            "/Scribora Contents\n"
                                            "Nameing=0\n"
                                            "Name=\n"
                                            "ContentsType=3\n"
                                            "VideoDevice=0\n"
                                            "InputType=0\n"
                                            "VideoProfile=Profile 320x240 300K.prx\n"
                                            "AudioDevice=0\n"
                                            "AudioProfile=Profile 32K Stereo.prx\n"
                                            "VideoPos=3\n"
                                            "UseDVAudio=0\n"
                                            "\n"
                                            "[Spot]\n"
                                            "Color=0\n"
                                            "Trans=0\n"
                                            "Size=0\n"
                                            "\n"
                                            "[Warp]\n"
                                            "Color=0\n"
                                            "Trans=0\n"
                                            "\n"
                                            "[Note]\n"
                                            "Color=16\n"
                                            "LogoFile=\n"
                                            "LogoPos=9\n"
                                            "LogoTrans=255\n"
                                            "BGFile=\n"
                                            "BGTrans=255\n"
                                            "\n"
                                            "[Upload]\n"
                                            "ServerIP=\n"
                                            "ServerPort=0\n"
                                            "SaveID=0\n"
                                            "SavedID=\n"
                                            "\n"
                                            "[UpdateServer]\n"
                                            "UseDefaultServer=1\n"
                                            "ServerIndex=0\n"));
}

TEST_F(SettingsFile, OddValuesReadAsTheTableSays) {
    QDir().mkpath(program_);
    WriteBytes(ConfigPath(), "[Record]\n"
                             "VideoProfile=\n"
                             "AudioProfile=\n"
                             "ContentsType=two\n"
                             "VideoDevice=0x10\n"
                             "VideoPos=  1  \n"
                             "Nameing=yes\n"
                             "UseDVAudio=7\n"
                             "[Note]\n"
                             "Color=99\n"
                             "LogoPos=12\n"
                             "[Option]\n"
                             "ToolPos=9\n"
                             "Language=1065\n"
                             "MultiPen=0\n"
                             "[Gallery]\n"
                             "User=Maps|/home/t/maps; Old 'A;B'|/srv/ab;;Music|/home/t/music;\n"
                             "[UpdateServer]\n"
                             "ServerIndex=-1\n"
                             "[Spot]\n"
                             "Color=255\n"
                             "Size=40\n");
    Read();
    EXPECT_EQ(info_.VideoProfile, "Profile 320x240 300K.prx")
        << "an empty video profile reads as the default";
    EXPECT_EQ(info_.AudioProfile, "") << "an empty audio profile stays empty";
    EXPECT_EQ(info_.ContentsType, 3);
    EXPECT_EQ(info_.VideoDevice, 16);
    EXPECT_EQ(info_.VideoPos, 1);
    EXPECT_FALSE(info_.AskRecName) << "not a number: the default";
    EXPECT_TRUE(info_.UseDVAudio);
    EXPECT_EQ(info_.NoteColor, 16) << "out of range: kept to the colour table";
    EXPECT_EQ(ConfigNoteColorIndex(info_), 16);
    EXPECT_EQ(info_.LogoPos, 9);
    EXPECT_EQ(info_.ToolPos, 5);
    EXPECT_EQ(ConfigToolPosition(info_), fpFloating);
    EXPECT_EQ(info_.Language, 1065);
    EXPECT_FALSE(info_.MultiPen);
    EXPECT_EQ(info_.UpdateServerIndex, -1);
    EXPECT_EQ(info_.SpotColor, 0) << "spotlight and curtain values are not read";
    EXPECT_EQ(info_.SpotSize, 0);
    // The semicolon inside the quotes does not split, the blank after a separator is dropped, and
    // the empty pieces from ;; and the closing ; give no entry.
    EXPECT_EQ(gallery_, QStringList({"Maps|/home/t/maps", "Old 'A;B'|/srv/ab", "Music|/home/t/music"}));

    // What is written back: the gallery list (not the raw value), spotlight and curtain as 0.
    gallery_.removeAt(1);
    ASSERT_TRUE(Write());
    // Opened after the write, so it sees the new file. The fallbacks "?" and -1 differ from the
    // expected values, so a missing key fails instead of passing by luck.
    const vx::TIniFile ini(ConfigPath());
    EXPECT_EQ(ini.ReadString("Gallery", "User", "?"), "Maps|/home/t/maps;Music|/home/t/music");
    EXPECT_EQ(ini.ReadInteger("Spot", "Color", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Spot", "Size", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Note", "Color", -1), 16);
    EXPECT_EQ(ini.ReadString("Record", "VideoProfile", "?"), "Profile 320x240 300K.prx");
    EXPECT_EQ(ini.ReadString("Record", "AudioProfile", "?"), "");
    EXPECT_EQ(ini.ReadInteger("Record", "ContentsType", -1), 3);
}

TEST_F(SettingsFile, NumbersAreKeptToTheirRangesWhenRead) {
    QDir().mkpath(program_);
    // Some numbers lie just past a limit and some far past it, with both ends of the 32-bit range
    // among them. A number outside its range moves to the nearest limit, unlike text that is no
    // number: ContentsType=-7 gives 0, whereas ContentsType=two gives the default 3.
    WriteBytes(ConfigPath(), "[Pen]\n"
                             "Width=2147483647\n"
                             "FPenWidth1=-5\n"
                             "FPenWidth4=11\n"
                             "EraserSize=2000000000\n"
                             "Color=-1\n"
                             "[Note]\n"
                             "LogoTrans=999\n"
                             "BGTrans=-3\n"
                             "[Record]\n"
                             "ContentsType=-7\n"
                             "VideoPos=4\n"
                             "AudioDevice=-1\n"
                             "[Position]\n"
                             "FloatingX=-2147483648\n"
                             "[Upload]\n"
                             "ServerPort=70000\n"
                             "[Option]\n"
                             "ToolPos=-1\n");
    Read();
    EXPECT_EQ(info_.PenWidth, 10);
    EXPECT_EQ(penWidth_, 10) << "the board's current width too";
    EXPECT_EQ(info_.FPenWidth1, 1);
    EXPECT_EQ(info_.FPenWidth4, 10);
    EXPECT_EQ(info_.EraserSize, 100);
    EXPECT_EQ(info_.PenColor, 0);
    EXPECT_EQ(info_.LogoTrans, 255);
    EXPECT_EQ(info_.BGTrans, 0);
    EXPECT_EQ(info_.ContentsType, 0);
    EXPECT_EQ(info_.VideoPos, 3);
    EXPECT_EQ(info_.AudioDevice, 0);
    EXPECT_EQ(info_.FloatingX, -100000);
    EXPECT_EQ(info_.ServerPort, 65535);
    EXPECT_EQ(info_.ToolPos, 0);
}

TEST_F(SettingsFile, ToolPositionAndPenWidthComeFromTheBoardAtClose) {
    // inForce and beforeMulti go into the board state, recordToolPos into info_.ToolPos, so a row
    // can let them disagree. In the row {true, fpMulti, fpLeft, 6, 3} the record's 6 is passed
    // over and fpLeft is stored as 3.
    struct Case {
        bool remember;
        TToolPosition inForce;
        TToolPosition beforeMulti;
        int recordToolPos;
        int written; // ToolPos in the file afterwards (2 was there before)
    } cases[] = {
        {false, fpRight, fpNone, 4, 2},  // not remembered: the line stays as it was
        {false, fpMulti, fpLeft, 6, 2},  //
        {true, fpRight, fpNone, 4, 4},   // remembered: the record's position
        {true, fpMulti, fpLeft, 6, 3},   // multi-user panels: the position before them, never 6
        {true, fpMulti, fpBottom, 6, 1}, //
        {true, fpFloating, fpTop, 5, 5}, //
    };
    for (const Case& c : cases) {
        QDir().mkpath(program_);
        WriteBytes(ConfigPath(), "[Option]\r\nToolPos=2\r\n[Pen]\r\nWidth=3\r\n");
        Read();
        EXPECT_EQ(penWidth_, 3);
        info_.RememberToolPos = c.remember;
        info_.ToolPos = c.recordToolPos;
        penWidth_ = 8;
        TConfigBoardState board = ConfigBoardStateOf(info_);
        board.ToolPosition = c.inForce;
        board.PreMultiToolPosition = c.beforeMulti;
        ASSERT_TRUE(Write(board));
        const vx::TIniFile ini(ConfigPath());
        EXPECT_EQ(ini.ReadInteger("Option", "ToolPos", -1), c.written) << c.remember << " " << int(c.inForce);
        EXPECT_EQ(ini.ReadInteger("Pen", "Width", -1), 8) << "written from the width in use";
        // The fallback is the opposite of the expected value, so the check holds only if the key
        // was written.
        EXPECT_EQ(ini.ReadBool("Option", "RememberToolPos", !c.remember), c.remember);
    }
}

TEST_F(SettingsFile, GalleryValueSplitting) {
    // Values split at semicolons outside quotes and at line ends, and blank pieces vanish. Blanks
    // before an entry are cut but those behind it stay, so ";;  A|/a ;\tB|/b;" gives "A|/a " and
    // "B|/b". Quotes remain part of the text, and one that is never closed protects the semicolon
    // after it.
    struct Case {
        const char* value;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"A|/a;B|/b", {"A|/a", "B|/b"}},
        {";;  A|/a ;\tB|/b;", {"A|/a ", "B|/b"}},
        {"\"x;y\"|/q;z|/z", {"\"x;y\"|/q", "z|/z"}},
        {"'unclosed;still one", {"'unclosed;still one"}},
        {"A|/a\r\nB|/b\nC|/c", {"A|/a", "B|/b", "C|/c"}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitGalleryValue(c.value), c.entries) << c.value;
    EXPECT_EQ(JoinGalleryList({"A|/a", "B|/b"}), "A|/a;B|/b");
    EXPECT_EQ(JoinGalleryList({}), "");
}

TEST_F(SettingsFile, BrokenFilesGiveDefaultsAndAreRepairedOnWrite) {
    // The explicit length keeps the array to the two byte-order-mark bytes; the loop then adds a
    // zero after each ASCII character, which makes UTF-16 with the low byte first.
    QByteArray cutUtf16("\xFF\xFE", 2);
    for (char c : QByteArray("[Note]\r\nColor=5\r\nLogoPos=3"))
        cutUtf16.append(c).append('\0');
    // Takes off both bytes of the 3 and the high byte of the equals sign, leaving an odd number of
    // bytes that ends in half a character. LogoPos is left without a value and falls back to 9.
    cutUtf16.chop(3); // cut inside "3"
    // The cut file has to stay last, because the check after the loop looks at what the final
    // round left in info_. The four zero bytes need their length given, as a QByteArray made from
    // a plain C string stops at the first zero.
    const QByteArray files[] = {
        QByteArray(),
        QByteArray("\x00\x00\x00\x00", 4),
        QByteArray("[Note\n]]]\n==\n\xff\xfe\xfd\nColor\n"),
        cutUtf16,
    };
    for (const QByteArray& bytes : files) {
        QDir().mkpath(program_);
        WriteBytes(ConfigPath(), bytes);
        Read();
        EXPECT_EQ(info_.LogoPos, 9);
        EXPECT_EQ(info_.ContentsType, 3);
        EXPECT_EQ(info_.VideoProfile, "Profile 320x240 300K.prx");
        ASSERT_TRUE(Write());
        Read();
        EXPECT_EQ(info_.LogoPos, 9);
        EXPECT_EQ(info_.FloatingY, 27);
    }
    EXPECT_EQ(info_.NoteColor, 5) << "what the cut file still held is read";
}

TEST_F(SettingsFile, UnicodeFileKeepsItsEncodingAndNames) {
    QDir().mkpath(program_);
    const QString text = QStringLiteral("[Gallery]\r\nUser=\ud55c\uae00|/home/t/\u6587\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    // Low byte first, to match the mark: U+D55C becomes 5C D5.
    for (QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    WriteBytes(ConfigPath(), utf16);
    Read();
    EXPECT_EQ(gallery_, QStringList{QStringLiteral("\ud55c\uae00|/home/t/\u6587")});
    info_.RecName = QStringLiteral("\u6587\u5316");
    ASSERT_TRUE(Write());
    const QByteArray written = ReadBytes(ConfigPath());
    // The mark at the start shows that the file was not turned into another encoding, and the read
    // after it shows that old and new names both came through.
    EXPECT_TRUE(written.startsWith("\xFF\xFE"));
    Read();
    EXPECT_EQ(gallery_, QStringList{QStringLiteral("\ud55c\uae00|/home/t/\u6587")});
    EXPECT_EQ(info_.RecName, QStringLiteral("\u6587\u5316"));
}

TEST_F(SettingsFile, AFailedWriteLeavesNoFileBehind) {
    Read();
    // The parent folder "gone" does not exist, and the write is expected to report failure rather
    // than create the path.
    const QString elsewhere = home_.filePath("gone/Scribora 4");
    EXPECT_FALSE(WriteConfigTo(elsewhere, info_, gallery_, penWidth_, ConfigBoardStateOf(info_)));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));

    // A successful write replaces the file whole and leaves no temporary file beside it.
    ASSERT_TRUE(Write());
    ASSERT_TRUE(WriteConfig(ConfigBoardStateOf(ConfigInfo)));
    EXPECT_EQ(QDir(program_).entryList(QDir::Files), QStringList{"Config.ini"});
}

TEST_F(SettingsFile, UpdateServerAndKeyboardProgramAreReadButNeverWritten) {
    Read();
    EXPECT_EQ(info_.BuiltInUpdateServer, DefaultUpdateServer);
    EXPECT_EQ(info_.OskProgram, DefaultOskProgram);

    WriteBytes(ConfigPath(), "[UpdateServer]\r\nBuiltInServer=http://school.example/upd/\r\n"
                             "[Option]\r\nOnScreenKeyboard=/usr/bin/florence\r\n");
    Read();
    EXPECT_EQ(info_.BuiltInUpdateServer, "http://school.example/upd/");
    EXPECT_EQ(info_.OskProgram, "/usr/bin/florence");
    // Set up by the school's installer: the board's own write leaves them as they stand.
    info_.BuiltInUpdateServer = "http://other/";
    // The record now disagrees with the file. Since Read resets info_, the value seen afterwards
    // comes from the file, which shows that the write did not store the record's one.
    ASSERT_TRUE(Write());
    Read();
    EXPECT_EQ(info_.BuiltInUpdateServer, "http://school.example/upd/");
}
