/*
 * Pins down how INI text is parsed, edited in memory and turned back into bytes. Most tests load
 * bytes straight into an ini object, read or change values through it and compare ToBytes with the
 * exact expected file, so layout, comments and encoding are covered along with the values. The
 * last test goes through a real file, where the path is given to the constructor and UpdateFile
 * does the writing. Tests that depend on the ANSI code page set it through an environment variable
 * before they load anything.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using vx::TIniEncoding;
using vx::TIniFile;

namespace {

// The length comes from the terminating NUL, so text with NULs inside cannot go through here; such
// input needs a QByteArray built with an explicit size.
TIniFile FromText(const char* text) {
    TIniFile ini;
    ini.LoadFromBytes(QByteArray(text));
    return ini;
}

// Builds the byte order mark and then each code unit low byte first, by hand, so the expected
// bytes do not depend on the encoder under test. A character outside the basic plane is two QChars
// and comes out as two units.
QByteArray Utf16LE(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// Sets the ANSI code page for one test and restores the environment afterwards.
struct CodePageScope {
    // Keep the object alive until the last load or ToBytes of the test, since both may need the
    // code page.
    explicit CodePageScope(const char* cp) { setenv("VANTORIX_CODEPAGE", cp, 1); }
    ~CodePageScope() { unsetenv("VANTORIX_CODEPAGE"); }
};

} // namespace

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCaseAndTrimsValues) {
    const TIniFile ini = FromText("; a comment\r\n"
                                  "[Position]\r\n"
                                  "  FloatingX =  120  \r\n"
                                  "Name=\"  quoted value  \"\r\n"
                                  "Half=\"only at the start\r\n"
                                  "Inner=say \"hi\" there\r\n"
                                  "Empty=\r\n"
                                  "Eq=a=b\r\n"
                                  "no equals sign\r\n"
                                  "=no key\r\n"
                                  "[ Other ]\r\n"
                                  "FloatingX=7\r\n");
    EXPECT_EQ(ini.ReadInteger("position", "FLOATINGX", -1), 120);
    EXPECT_EQ(ini.ReadString("POSITION", "floatingx", "d"), "120");
    // Blanks outside the quotes are trimmed before the quotes go, and those inside stay: quoting
    // is how a value keeps its outer blanks.
    EXPECT_EQ(ini.ReadString("Position", "Name", "d"), "  quoted value  ");
    // Quotes are removed only as a pair around the whole value; a single one is part of the text.
    EXPECT_EQ(ini.ReadString("Position", "Half", "d"), "\"only at the start");
    EXPECT_EQ(ini.ReadString("Position", "Inner", "d"), "say \"hi\" there");
    EXPECT_EQ(ini.ReadString("Position", "Empty", "d"), "") << "a present empty key is not the default";
    // The first '=' splits the line, so later ones belong to the value.
    EXPECT_EQ(ini.ReadString("Position", "Eq", "d"), "a=b");
    EXPECT_EQ(ini.ReadString("Position", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "FloatingX", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("other", "floatingx", -1), 7);
    // Names come back in file order and in the file's own spelling, with the blanks inside "[
    // Other ]" trimmed.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Position", "Other"}));
    // A line without '=' and a line with nothing before it are not keys, so neither is listed.
    EXPECT_EQ(ini.ReadSection("POSITION"),
              QStringList({"FloatingX", "Name", "Half", "Inner", "Empty", "Eq"}));
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_FALSE(ini.SectionExists("a comment"));
    EXPECT_TRUE(ini.ValueExists("Position", "empty"));
    EXPECT_FALSE(ini.ValueExists("Position", "no equals sign"));
}

TEST(IniFile, StringFormAndLengthLimitAreTheCallersChoice) {
    const QString longValue(3000, u'x');
    TIniFile ini;
    ini.WriteString("S", "Long", longValue);
    ini.WriteString("S", "Padded", "  \"v\"  ");
    // The limit belongs to reading, not storing: the default form cuts at 2047 characters, while a
    // maxLength of -1 below still gets the full 3000.
    EXPECT_EQ(ini.ReadString("S", "Long", {}).size(), 2047);
    EXPECT_EQ(ini.ReadString("S", "Long", {}, {.maxLength = 5}), "xxxxx");
    EXPECT_EQ(ini.ReadString("S", "Long", {}, {.maxLength = -1}).size(), 3000);
    // Trimming comes first and exposes the quotes, which are then stripped. The two lines below
    // switch the steps off one after the other.
    EXPECT_EQ(ini.ReadString("S", "Padded", {}), "v");
    EXPECT_EQ(ini.ReadString("S", "Padded", {}, {.stripQuotes = false}), "\"v\"");
    EXPECT_EQ(ini.ReadString("S", "Padded", {}, {.trimBlanks = false, .stripQuotes = false}), "  \"v\"  ");
    // A cut never leaves half of a surrogate pair behind.
    ini.WriteString("S", "Wide", QStringLiteral("ab\U0001F600"));
    // The value is four code units: 'a', 'b' and a pair. A cut at 3 would split the pair, so the
    // result shrinks to 2.
    EXPECT_EQ(ini.ReadString("S", "Wide", {}, {.maxLength = 3}), "ab");
}

TEST(IniFile, IntegersAndBooleans) {
    // A value must be a number from end to end, apart from outer blanks and quotes, or the default
    // is returned. Decimals have to fit a signed 32-bit integer. Hex, after '$' or "0x", may use
    // the full 32 bits and is taken as a bit pattern: $FFFFFFFF gives -1, while $100000000 needs a
    // 33rd bit and gives the default.
    struct Case {
        const char* stored;
        int expected; // with default 99
    } cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"-5", -5},
        {"+7", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$100000000", 99},
        {"2147483647", 2147483647},
        {"2147483648", 99},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 99},
        {"12abc", 99},
        {"abc", 99},
        {"", 99},
        {"1.5", 99},
        {"0x", 99},
        {"$", 99},
        {"-", 99},
        {"\"42\"", 42},
        {"1 2", 99},
        {"0xG1", 99},
        {"00012", 12},
    };
    // No stored value is 99 itself, so reading 99 can only mean that the text was refused.
    for (const Case& c : cases) {
        TIniFile ini = FromText((QByteArray("[N]\r\nv=") + c.stored + "\r\n").constData());
        EXPECT_EQ(ini.ReadInteger("N", "v", 99), c.expected) << "value '" << c.stored << "'";
    }
    // Booleans follow the integer rules: any number but zero is true, even -1, and text that is no
    // number, such as "yes", yields whatever default the caller passed.
    const TIniFile b = FromText("[B]\nzero=0\none=1\ntwo=2\nminus=-1\nword=yes\nempty=\n");
    EXPECT_FALSE(b.ReadBool("B", "zero", true));
    EXPECT_TRUE(b.ReadBool("B", "one", false));
    EXPECT_TRUE(b.ReadBool("B", "two", false));
    EXPECT_TRUE(b.ReadBool("B", "minus", false));
    EXPECT_TRUE(b.ReadBool("B", "word", true)) << "not a number reads as the default";
    EXPECT_FALSE(b.ReadBool("B", "word", false));
    EXPECT_TRUE(b.ReadBool("B", "empty", true));
    EXPECT_TRUE(b.ReadBool("B", "missing", true));
}

TEST(IniFile, WritesUpdateInPlaceAndKeepTheRestOfTheFile) {
    TIniFile ini = FromText("; settings\n"
                            "[Record]\n"
                            "foreign = keep me\n"
                            "FOLDER=/old\n"
                            "; trailing comment of Record\n"
                            "Other=1\n"
                            "\n"
                            "[Empty]\n"
                            "; only a comment\n"
                            "\n"
                            "[Last]\n"
                            "x=1");
    // Only the value changes; the line stays where it is and keeps the file's spelling, FOLDER.
    ini.WriteString("record", "Folder", "/new");
    // A new key goes after the section's last line that is not blank, so the empty line before the
    // next header still separates the two.
    ini.WriteInteger("Record", "ContentsType", 3);
    ini.WriteBool("Empty", "Flag", true);
    ini.WriteBool("Fresh", "A", false);
    // Each line break turns into one blank, with \r\n counted as a single break. Left as it is,
    // the text would start a section of its own when the file is read again.
    ini.WriteString("Fresh", "B", "two\r\nlines\n[Injected]");
    // The input ends without a line break, so "x=1" has to be closed before the new key can follow
    // it.
    ini.WriteInteger("LAST", "y", -2);
    // Line ends all become CRLF, but a line that was not written to keeps its inner spacing, as
    // "foreign = keep me" shows.
    EXPECT_EQ(ini.ToBytes(), QByteArray("; settings\r\n"
                                        "[Record]\r\n"
                                        "foreign = keep me\r\n"
                                        "FOLDER=/new\r\n"
                                        "; trailing comment of Record\r\n"
                                        "Other=1\r\n"
                                        "ContentsType=3\r\n"
                                        "\r\n"
                                        "[Empty]\r\n"
                                        "; only a comment\r\n"
                                        "Flag=1\r\n"
                                        "\r\n"
                                        "[Last]\r\n"
                                        "x=1\r\n"
                                        "y=-2\r\n"
                                        "\r\n"
                                        "[Fresh]\r\n"
                                        "A=0\r\n"
                                        "B=two lines [Injected]\r\n"));
    EXPECT_FALSE(ini.SectionExists("Injected"));
}

TEST(IniFile, DuplicatesEraseAndDelete) {
    TIniFile ini = FromText("[A]\nk=first\nk=second\n[B]\nz=1\n[a]\nk=third\nm=4\n");
    // With several copies of a key the first one in the file wins, also across the repeated
    // sections [A] and [a].
    EXPECT_EQ(ini.ReadString("A", "k", {}), "first");
    EXPECT_EQ(ini.ReadInteger("A", "m", 0), 4) << "a repeated section is searched too";
    // The two sections are listed as one, and a repeated key appears once, with its first value.
    EXPECT_EQ(ini.ReadSection("A"), QStringList({"k", "m"}));
    EXPECT_EQ(ini.ReadSectionValues("A"), QStringList({"k=first", "m=4"}));
    // The write has to land on the copy that reads find first, or the new value would stay hidden.
    ini.WriteString("A", "k", "new");
    EXPECT_EQ(ini.ReadString("A", "k", {}), "new");
    // Three lines hold this key, two in [A] and one in [a]. All of them must go, since removing
    // just the first would bring "second" back.
    ini.DeleteKey("a", "K");
    EXPECT_FALSE(ini.ValueExists("A", "k")) << "no older copy of a deleted key comes back";
    // Erasing takes both [A] and [a], header lines included, and leaves [B] alone.
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[B]\r\nz=1\r\n"));
}

TEST(IniFile, KeepsTheEncodingItWasReadIn) {
    CodePageScope cp("CP1252");
    const QString text = QStringLiteral("[Messages]\r\n103=Voulez-vous enregistrer la le\u00e7on ?\r\n");

    TIniFile utf16;
    utf16.LoadFromBytes(Utf16LE(text));
    EXPECT_EQ(utf16.Encoding(), TIniEncoding::Utf16LE);
    EXPECT_EQ(utf16.ReadString("messages", "103", {}),
              QStringLiteral("Voulez-vous enregistrer la le\u00e7on ?"));
    // An untouched file comes back byte for byte, mark included. This works because the text
    // already uses CRLF.
    EXPECT_EQ(utf16.ToBytes(), Utf16LE(text));

    TIniFile utf8bom;
    utf8bom.LoadFromBytes("\xEF\xBB\xBF" + text.toUtf8());
    EXPECT_EQ(utf8bom.Encoding(), TIniEncoding::Utf8Bom);
    EXPECT_EQ(utf8bom.ToBytes(), "\xEF\xBB\xBF" + text.toUtf8());

    TIniFile utf8;
    utf8.LoadFromBytes(text.toUtf8());
    // There is no mark here: the bytes count as UTF-8 because they are valid UTF-8 throughout.
    EXPECT_EQ(utf8.Encoding(), TIniEncoding::Utf8);
    EXPECT_EQ(utf8.ReadString("Messages", "103", {}),
              QStringLiteral("Voulez-vous enregistrer la le\u00e7on ?"));
    EXPECT_EQ(utf8.ToBytes(), text.toUtf8());

    TIniFile ansi;
    // The single byte 0xE7 followed by 'o' is not valid UTF-8, which is what sends this text to
    // the code page.
    ansi.LoadFromBytes(text.toLatin1()); // CP1252 and Latin-1 agree on this text
    EXPECT_EQ(ansi.Encoding(), TIniEncoding::Ansi);
    EXPECT_EQ(ansi.ReadString("Messages", "103", {}),
              QStringLiteral("Voulez-vous enregistrer la le\u00e7on ?"));
    EXPECT_EQ(ansi.ToBytes(), text.toLatin1());

    // Text the code page cannot hold is never cut to '?': the file turns into UTF-16.
    ansi.WriteString("Gallery", "User", QStringLiteral("\ud55c\uae00|/home/t/\u6587"));
    // CP1252 has no Hangul, so the whole file switches encoding and the older French line must
    // survive the change too.
    const QByteArray written = ansi.ToBytes();
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    TIniFile again;
    again.LoadFromBytes(written);
    EXPECT_EQ(again.ReadString("Gallery", "User", {}), QStringLiteral("\ud55c\uae00|/home/t/\u6587"));
    EXPECT_EQ(again.ReadString("Messages", "103", {}),
              QStringLiteral("Voulez-vous enregistrer la le\u00e7on ?"));
}

TEST(IniFile, TruncatedAndGarbageInputNeverBreaksReading) {
    // A UTF-16 file cut in the middle of a character.
    QByteArray cut = Utf16LE(QStringLiteral("[S]\r\nk=12\r\nj=3"));
    // Drops the high byte of the final '3', leaving half a code unit. The lines before it must
    // still read normally.
    cut.chop(1);
    TIniFile ini;
    ini.LoadFromBytes(cut);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 12);
    EXPECT_EQ(ini.ReadInteger("S", "j", 99), 99) << "the cut value is no number";

    // Invalid UTF-8 falls back to the code page; lone brackets and NULs are plain lines.
    ini.LoadFromBytes(QByteArray("[S\r\nk=\xff\xfe\x00\x01\r\n[\r\n]\r\n=\r\n\x00\x00\x00", 24));
    // The byte 0xFF cannot occur in UTF-8, and in the middle of the data FF FE is no byte order
    // mark, so only the code page is left.
    EXPECT_EQ(ini.Encoding(), TIniEncoding::Ansi);
    EXPECT_TRUE(ini.SectionExists("S")) << "a header without ']' still names its section";
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);

    // The fixed seed gives the same junk on each run, so the round number in a failure message is
    // enough to repeat it.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round) {
        QByteArray junk(static_cast<int>(rng() % 600), '\0');
        for (char& c : junk) {
            const unsigned r = rng() % 12;
            // Four of the twelve outcomes are structural characters, so about a third of the junk
            // forms headers, keys and line breaks instead of plain noise.
            c = r == 0 ? '[' : r == 1 ? ']' : r == 2 ? '=' : r == 3 ? '\n' : static_cast<char>(rng());
        }
        // Every third round starts with the UTF-16 mark, which sends the junk through that
        // decoder, odd lengths included.
        if (round % 3 == 0) junk.prepend("\xFF\xFE");
        TIniFile g;
        g.LoadFromBytes(junk);
        // The values read do not matter; the loop only has to get through whatever names the junk
        // produced.
        for (const QString& s : g.ReadSections())
            for (const QString& k : g.ReadSection(s))
                (void)g.ReadInteger(s, k, 0);
        // Whatever encoding the junk was taken for, a value written now must survive writing and
        // loading again.
        g.WriteString("Config", "Key", "v");
        TIniFile back;
        back.LoadFromBytes(g.ToBytes());
        EXPECT_EQ(back.ReadString("Config", "Key", {}), "v") << "round " << round;
    }
}

TEST(IniFile, UpdateFileWritesWholeFileAndReportsFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Config.ini");
    {
        // The inner block closes the file, and so flushes it, before the ini object reads the same
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Pen]\nWidth=3\n; mine\n");
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Pen", "Width", 0), 3);
    ini.WriteInteger("Pen", "Width", 5);
    ASSERT_TRUE(ini.UpdateFile());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Pen]\r\nWidth=5\r\n; mine\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"})
        << "no temporary file is left";

    // A file that cannot be read acts as an empty one, and writing a value raises no error either.
    // The failure shows only in what UpdateFile returns.
    TIniFile missing(dir.filePath("no such folder/Config.ini"));
    EXPECT_FALSE(missing.SectionExists("Pen"));
    missing.WriteInteger("Pen", "Width", 1);
    EXPECT_FALSE(missing.UpdateFile());
}
