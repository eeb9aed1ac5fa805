// Bookmark.dat records, the bookmarks of a descriptor and the stored view position.
#include "player/files/bookmarks.h"
#include "player/files/descriptor.h"
#include "player/files/tests/lesson_fixture.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lesson_fixture;

namespace {

// Pins the record's byte layout first, then damages the bytes in ways the reader has to tolerate.
TEST(Bookmarks, RecordsAreReadWholeAndWrittenWithZerosBehindEveryString) {
    const TBookmarkList list{{"Intro", 12.5, "0:12", "N1.jpg"}, {"Proof", 300.25, "5:00", "N3.jpg"}};
    QByteArray bytes = BookmarkBytes(list);
    ASSERT_EQ(bytes.size(), 2 * 780);
    // Length byte, characters, then zeros; NoteIndex 0; the double little-endian at 256.
    EXPECT_EQ(bytes.mid(0, 7), QByteArray("\x05Intro\0", 7));
    // The name's field is 256 bytes: the length byte, five characters and 250 zeros, of which the
    // first was compared above.
    EXPECT_EQ(bytes.mid(7, 249), QByteArray(249, '\0'));
    // 12.5 is 0x4029000000000000 as a double, so with the lowest byte first only the last two
    // bytes, 29 and 40, are not zero.
    EXPECT_EQ(bytes.mid(256, 8), QByteArray("\0\0\0\0\0\0\x29\x40", 8));
    EXPECT_EQ(bytes.mid(520, 7), QByteArray("\x06N1.jpg", 7));
    EXPECT_EQ(bytes.mid(776, 4), QByteArray(4, '\0'));

    // A stray byte at the end (1,561 bytes) and a NoteIndex set by another writer change nothing.
    bytes[776] = '\x07';
    // The size is now 2 * 780 + 1; the reader takes the two whole records and drops the remainder.
    bytes += 'x';
    ASSERT_EQ(bytes.size(), 1561);
    const TBookmarkList read = BookmarksFromBytes(bytes);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].Name, "Intro");
    EXPECT_EQ(read[0].MediaPos, 12.5);
    EXPECT_EQ(read[0].MediaPosStr, "0:12");
    EXPECT_EQ(read[1].NoteName, "N3.jpg");
    EXPECT_EQ(read[1].MediaPos, 300.25);
    // One byte short of a record yields no bookmark at all, not a partly filled one.
    EXPECT_TRUE(BookmarksFromBytes(QByteArray(779, 'x')).isEmpty());
}

TEST(Bookmarks, LongNamesAreCutAtTheirFieldAndNonAsciiTravelsInTheCodePage) {
    TBookmark b{QString(300, 'n'), 1.0, "x", QStringLiteral("Übung.jpg")};
    const TBookmarkList read = BookmarksFromBytes(BookmarkBytes({b}));
    ASSERT_EQ(read.size(), 1);
    // 255 is the largest count the single length byte can hold, so 45 of the 300 characters are
    // lost.
    EXPECT_EQ(read[0].Name, QString(255, 'n'));
    EXPECT_EQ(read[0].NoteName, QStringLiteral("Übung.jpg"));
}

TEST(Bookmarks, LessonFileAndDescriptorSources) {
    QTemporaryDir dir;
    const QString work = dir.path() + "/";
    EXPECT_TRUE(LoadBookmarks(1, work, QString()).isEmpty());
    WriteFile(work + "Bookmark.dat", BookmarkBytes({{"A", 1, "0:01", "N1.jpg"}}));
    EXPECT_EQ(LoadBookmarks(1, work, QString()).size(), 1);
    // Bookmark.dat still exists here, so the empty list comes from the first argument being 0 and
    // not from a missing file.
    EXPECT_TRUE(LoadBookmarks(0, work, QString()).isEmpty());

    // A descriptor's count beyond its sections adds nothing; names stay empty.
    WriteFile(work + "d.qwx",
              "[bookmark_Info]\r\ncount=3\r\n[bookmark1]\r\nMediaPos=12,5\r\nMediaPosStr=0:12\r\n"
              "NoteName=N2.jpg\r\n[bookmark2]\r\nMediaPos=7.25\r\n[contents_Info]\r\nViewTime=33,5\r\n");
    // The count says 3 but only bookmark1 and bookmark2 have sections, so two entries come back.
    const TBookmarkList fromDescriptor = LoadBookmarks(2, work, work + "d.qwx");
    ASSERT_EQ(fromDescriptor.size(), 2);
    EXPECT_EQ(fromDescriptor[0].MediaPos, 12.5);
    EXPECT_EQ(fromDescriptor[0].NoteName, "N2.jpg");
    EXPECT_EQ(fromDescriptor[0].Name, "");
    // This section uses a point where the first used a comma; both are read as decimal separators.
    EXPECT_EQ(fromDescriptor[1].MediaPos, 7.25);
    EXPECT_EQ(StoredViewTime(2, work, work + "d.qwx"), 33.5);

    // The sections follow the descriptor's binary fields, in either layout.
    const QByteArray sections = "\r\n[bookmark_Info]\r\ncount=1\r\n[bookmark1]\r\nMediaPos=8\r\n";
    // Neither layout needs to end in a line break, because the sections bring their own in front
    // and the first header starts on a fresh line.
    for (const QByteArray& fields :
         {DescriptorWideBytes({"T", "http://m/", "http://l/a.qwt", "a.qwt"}),
          DescriptorScrambledBytes({"T", "http://m/", "http://l/a.qwt", "a.qwt"})}) {
        WriteFile(work + "e.qwx", fields + sections);
        const TBookmarkList read = LoadBookmarks(2, work, work + "e.qwx");
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].MediaPos, 8.0);
        // The other direction: text appended behind the binary fields must not disturb reading
        // them.
        EXPECT_EQ(ReadDescriptorFile(work + "e.qwx").LessonFileName, "a.qwt");
    }
}

TEST(Bookmarks, ViewTimeReadsEitherSeparatorAndIsWrittenWithAPoint) {
    struct Case {
        QByteArray Bytes;
        double Seconds;
    };
    // Only the first line counts, so a number after an empty line gives 0. Text with both
    // separators is refused rather than guessed at, and "nan" must give 0 because a NaN would
    // compare unequal to everything.
    const Case cases[] = {{"12.5\r\n", 12.5}, {"12,5\r\n", 12.5}, {"7", 7.0},           {"", 0.0},
                          {"abc\r\n", 0.0},   {"\r\n3.5", 0.0},   {"1.234,5\r\n", 0.0}, {"nan", 0.0}};
    for (const Case& c : cases)
        EXPECT_EQ(ViewTimeFromBytes(c.Bytes), c.Seconds) << c.Bytes.constData();
    // The default locale is shared by the whole process, so it is kept here and put back before
    // the remaining check and later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German formatting would give "1.234,5", which the cases above show being read as 0; the
    // position would be lost.
    EXPECT_EQ(ViewTimeBytes(1234.5), "1234.5\r\n");
    QLocale::setDefault(previous);
    // 61.125 has an exact binary form, so the round trip can be compared without a tolerance.
    EXPECT_EQ(ViewTimeFromBytes(ViewTimeBytes(61.125)), 61.125);
}

TEST(Bookmarks, NamesNoteNumbersAndTheResumeQuestion) {
    // The argument counts from zero and the name from one.
    EXPECT_EQ(NewBookmarkName(2), "Bookmark3");
    // 325 px: [281] - 30 = 251, [251 * 210 / 281] = [187.58] = 188; 20 px: [17.29] - 30 = -13.
    EXPECT_EQ(LargeBookmarkThumbSize(325), QSize(251, 188));
    // The negative width is turned positive: 13 * 210 / 281 = 9.72, rounded to 10. With false, as
    // in the next check, both signs stay.
    EXPECT_EQ(LargeBookmarkThumbSize(20), QSize(13, 10));
    EXPECT_EQ(LargeBookmarkThumbSize(20, false), QSize(-13, -10));
    const QStringList notes{"N1.jpg", "N2.jpg", "N3.jpg", "N4.jpg", "N5.jpg"};
    EXPECT_EQ(BookmarkNoteText(notes, "N1.jpg"), "1 / 5");
    // Positions count from one, which leaves 0 free for a note that is not in the list.
    EXPECT_EQ(BookmarkNoteText(notes, "gone.jpg"), "0 / 5");
    EXPECT_FALSE(OffersResume(0.4, true)); // reads 0:00:00
    EXPECT_FALSE(OffersResume(0.0, true));
    EXPECT_TRUE(OffersResume(1.0, true));
    // The flag alone decides here: 90 seconds would otherwise be far enough in to offer resuming.
    EXPECT_FALSE(OffersResume(90.0, false));
}

} // namespace
