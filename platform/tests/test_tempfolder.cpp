#include "platform/tempfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(TempFolder, PrivateAndReused) {
    QTemporaryDir rt;
    qputenv("XDG_RUNTIME_DIR", rt.path().toLocal8Bit());
    const QString f = vx::PrivateTempFolder();
    ASSERT_EQ(f, rt.path() + "/vantorix/");
    struct stat st {};
    ASSERT_EQ(stat(f.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(f.toLocal8Bit().constData(), 0777); // widened by someone else: narrowed again
    EXPECT_EQ(vx::PrivateTempFolder(), f);
    stat(f.toLocal8Bit().constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempFolder, RefusesALinkInItsPlace) {
    QTemporaryDir rt, elsewhere;
    qputenv("XDG_RUNTIME_DIR", rt.path().toLocal8Bit());
    ASSERT_EQ(symlink(elsewhere.path().toLocal8Bit().constData(),
                      (rt.path() + "/vantorix").toLocal8Bit().constData()),
              0);
    const QString f = vx::PrivateTempFolder();
    EXPECT_NE(f, rt.path() + "/vantorix/"); // falls back to the /tmp folder
}

TEST(TempFolder, InsideFolder) {
    EXPECT_TRUE(vx::IsInsideFolder("/a/b/c", "/a/b"));
    EXPECT_TRUE(vx::IsInsideFolder("/a/b", "/a/b/"));
    EXPECT_FALSE(vx::IsInsideFolder("/a/bc", "/a/b"));
    EXPECT_FALSE(vx::IsInsideFolder("/a/b/../x", "/a/b"));
    EXPECT_FALSE(vx::IsInsideFolder("", "/a"));
}
