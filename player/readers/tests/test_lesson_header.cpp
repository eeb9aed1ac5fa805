// The lesson header in both layouts and the version rule that picks the reader.
#include "player/readers/lesson_archive.h"
#include "player/readers/lesson_header.h"
#include "player/readers/tests/lesson_bytes.h"
#include "whiteboard/documents/doc_version.h"
#include "whiteboard/model/settings_record.h"

#include "platform/zipfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lesson_bytes;

// Builds lesson headers as bytes in the 528 and 851 byte layouts, reads them back and checks the
// fields, the reader code derived from the version, and the rule for file names. ReadLessonHeader
// accepts both layouts and returns the same TQWTInfo, whose Version goes to LessonVersionOf.
// ProbeLessonVersion has to reach the same code from a zipped lesson.
TEST(LessonHeader, VersionRulePicksTheReaderInBothLayouts) {
    // Code 0 means that no reader takes the version. The limits are narrow: 4.1.17 counts with a
    // last part of 10 or 11 but not 9 or 12, and 4.1.18 starts at 1.
    const struct {
        const char* version;
        int code;
    } cases[] = {
        {"4.1.18.1", 1}, {"4.1.18.7", 1},  {"4.2.0.5", 1},  {"4.1.17.10", 2}, {"4.1.17.11", 2},
        {"4.3.0.22", 3}, {"4.3.0.23", 3},  {"4.5.1.0", 3},  {"4.1.18.0", 0},  {"4.1.16.3", 0},
        {"5.0.0.1", 0},  {"4.1.17.12", 0}, {"4.1.17.9", 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        for (bool wide : {false, true}) {
            const QByteArray header = wide ? Header851(c.version) : Header528(c.version);
            EXPECT_EQ(ReadLessonHeader(header).Version, c.version) << c.version;
            EXPECT_EQ(LessonVersionOf(ReadLessonHeader(header).Version), c.code)
                << c.version << " wide " << wide;
            // The probe reads the archive's header entry alone.
            QDir(dir.path()).mkpath("src");
            WriteFile(dir.path() + "/src/QWT.dat", header);
            // The archive stays outside the zipped src folder, and each round writes it anew under
            // the same name.
            const QString archive = dir.path() + "/lesson.qwt";
            vx::ZipFolderFiles(dir.path() + "/src", archive);
            EXPECT_EQ(ProbeLessonVersion(archive), c.code) << c.version << " wide " << wide;
        }
    }
    EXPECT_THROW(LessonVersionOf("4.x.0.1"), EDocVersionError);
    EXPECT_THROW(LessonVersionOf(""), EDocVersionError);
}

TEST(LessonHeader, WideLayoutIsConvertedWithTheNoteColourTableColour) {
    const TQWTInfo h = ReadLessonHeader(Header851("4.3.0.55", "Physics", 1024, 768, 3, "logo.png"));
    EXPECT_EQ(h.Title, "Physics");
    EXPECT_EQ(h.LogoFile, "logo.png");
    EXPECT_EQ(h.CanvasWidth, 1024);
    EXPECT_EQ(h.CanvasHeight, 768);
    EXPECT_EQ(h.MediaKind, 1);
    EXPECT_EQ(h.LogoTrans, 200);
    EXPECT_EQ(h.LogoPos, 9);
    EXPECT_EQ(h.StartNote, 1);
    // The board writes its note colour setting, an index; the player needs the colour.
    EXPECT_EQ(uint32_t(h.NoteColor), NoteColors[3]);
    // Guards against passing the index 3 through as if it were a colour.
    EXPECT_NE(uint32_t(h.NoteColor), 3u);

    const TQWTInfo old = ReadLessonHeader(Header528("4.1.17.11", "Old", 640, 480, 0x00FF00));
    EXPECT_EQ(old.Title, "Old");
    EXPECT_EQ(old.CanvasWidth, 640);
    EXPECT_EQ(old.NoteColor, 0x00FF00); // the older layout already holds the colour

    // A short or empty entry reads as zeros: no version.
    EXPECT_TRUE(ReadLessonHeader(QByteArray(10, '\0')).Version.isEmpty());
}

TEST(LessonHeader, OnlyPlainNamesBecomeWorkFiles) {
    EXPECT_EQ(WorkFile("/w/", "a.jpg"), "/w/a.jpg");
    EXPECT_EQ(WorkFile("/w", "a.jpg"), "/w/a.jpg");
    // A refused name gives an empty path, so callers must test for that before opening a file.
    // Both kinds of slash are refused, even inside the work folder.
    for (const char* bad : {"", "..", "../a.jpg", "/etc/passwd", "sub/a.jpg", "a\\b.jpg"})
        EXPECT_TRUE(WorkFile("/w/", bad).isEmpty()) << bad;
}
