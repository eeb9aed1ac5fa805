/*
 * Checks where the program's folder is taken from and how a relative path is matched on disk when
 * its case differs.
 */
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ProgramFolder, EnvironmentOverridesTheExecutableFolder) {
    // Cleared first, so that a value from the caller's environment cannot stand in for the
    // executable's folder.
    unsetenv("VANTORIX_HOME");
    const QString own = vx::ProgramFolder();
    EXPECT_FALSE(own.isEmpty());
    EXPECT_TRUE(QDir(own).exists());
    setenv("VANTORIX_HOME", "/some/where/", 1);
    // The trailing slash is dropped, so callers add their own separator.
    EXPECT_EQ(vx::ProgramFolder(), "/some/where");
    unsetenv("VANTORIX_HOME");
}

TEST(ProgramFolder, FindsFilesWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("language"));
    for (const char* name : {"language/Kor.LNG", "language/ENU.lng", "language/enu.LNG"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* asked;
        const char* found; // relative to the folder; nullptr: none
    } cases[] = {
        {"Language/KOR.lng", "language/Kor.LNG"},
        {"LANGUAGE/kor.lng", "language/Kor.LNG"},
        {"language/ENU.lng", "language/ENU.lng"}, // the exact spelling wins over another case
        {"Language/enu.LNG", "language/enu.LNG"},
        {"Language/JPN.lng", nullptr},
        {"Lang/KOR.lng", nullptr},
        {"Language/../Language/KOR.lng", nullptr},
        {"", nullptr},
    };
    // Each path level is matched by itself and in full, so "Lang" does not find "language". The
    // path with ".." would reach an existing file if it were followed; the empty result shows it
    // is refused.
    for (const Case& c : cases) {
        const QString got = vx::FindPathNoCase(dir.path(), c.asked);
        if (c.found)
            EXPECT_EQ(got, dir.filePath(c.found)) << c.asked;
        else
            EXPECT_TRUE(got.isEmpty()) << c.asked << " gave " << got.toStdString();
    }
}
