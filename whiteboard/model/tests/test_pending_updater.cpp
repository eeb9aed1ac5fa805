/*
 * Checks which waiting copy in the temp folder may replace the installed Upkeeper. Each row builds
 * its own directory with an installed file reading "old" and a pending one reading "new", calls
 * ReplacePendingUpdater, then reads the installed file to see which content is there. An accepted
 * copy must leave temp; a refused one must stay, with the old file untouched.
 */
#include "whiteboard/model/pending_updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PendingUpdater, OnlyAnExecutableOfThisUserThatOthersCannotChangeIsInstalled) {
    struct Case {
        const char* name;
        QFile::Permissions perms;
        bool link;
        bool replaced;
    } cases[] = {
        {"own executable", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false, true},
        {"not executable", QFile::ReadOwner | QFile::WriteOwner, false, false},
        {"others may write", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther,
         false, false},
        {"group may write", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup, false,
         false},
        {"a link", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("temp");
        QFile old(dir.filePath("Upkeeper"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const QString pending = dir.filePath("temp/Upkeeper");
        // For the link row the content goes to another file with good permissions, and the pending
        // name only points to it, so the link alone is the reason for refusal.
        QFile fresh(c.link ? dir.filePath("elsewhere") : pending);
        ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
        fresh.write("new");
        fresh.close();
        ASSERT_TRUE(fresh.setPermissions(c.perms));
        if (c.link) {
            ASSERT_TRUE(QFile::link(fresh.fileName(), pending));
        }

        EXPECT_EQ(ReplacePendingUpdater(dir.path()), c.replaced) << c.name;
        QFile now(dir.filePath("Upkeeper"));
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), c.replaced ? "new" : "old") << c.name;
        // QFileInfo::exists follows links, so isSymLink is asked as well to count a link whose
        // target is gone.
        EXPECT_EQ(QFileInfo::exists(pending) || QFileInfo(pending).isSymLink(), !c.replaced) << c.name;
        if (c.replaced) {
            EXPECT_TRUE(QFileInfo(now.fileName()).isExecutable()) << c.name;
        }
    }
    QTemporaryDir empty;
    EXPECT_FALSE(ReplacePendingUpdater(empty.path())) << "no pending copy: nothing to do";
}
