// The backend's file handling: names from job titles, files that are only ever new, the output
// folder's owner, and the accounts jobs may run as.
#include "vprinter/backend/job_user.h"
#include "vprinter/backend/print_job.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace vx::vprinter;

TEST(PrintJob, TitlesBecomePlainFileStems) {
    const struct {
        QString title;
        QString stem;
    } cases[] = {
        {"Lesson 3.pdf", "Lesson 3-12"},
        {"../../etc/passwd", "passwd-12"},
        {"a\nb\x01\\c", "abc-12"},
        {"..", "print-12"},
        {"-rf", "rf-12"},
        {"", "print-12"},
        {QString(100, QChar('x')), QString(60, QChar('x')) + "-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobFileStem(c.title, 12), c.stem) << c.title.toStdString();
}

TEST(PrintJob, FilesAreCreatedNewOnlyAndNeverThroughALink) {
    QTemporaryDir dir;
    QString error;
    const QString first = CreateExclusiveFile(dir.path(), "job-1", ".tif", &error);
    EXPECT_EQ(first, dir.filePath("job-1.tif"));
    // A file of that name stays untouched; a link in the way is not followed.
    QFile keep(first);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("earlier job");
    keep.close();
    const QString target = dir.filePath("elsewhere");
    ASSERT_TRUE(QFile::link(target, dir.filePath("job-1-2.tif")));
    EXPECT_EQ(CreateExclusiveFile(dir.path(), "job-1", ".tif", &error), dir.filePath("job-1-3.tif"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QFile(first).size(), 11);
    EXPECT_EQ(QFile(dir.filePath("job-1-3.tif")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions{});
    EXPECT_TRUE(CreateExclusiveFile(dir.filePath("missing"), "job", ".tif", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrintJob, OutputFolderMustBeTheUsersOwn) {
    QTemporaryDir dir;
    QString error;
    const QString folder = dir.filePath("VantorixVPrinter/Imported");
    EXPECT_TRUE(PrepareOutputFolder(folder, geteuid(), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(PrepareOutputFolder(folder, geteuid() + 1, &error));
    ASSERT_TRUE(QFile::link(folder, dir.filePath("link")));
    EXPECT_FALSE(PrepareOutputFolder(dir.filePath("link"), geteuid(), &error));
    EXPECT_FALSE(PrepareOutputFolder("relative/Imported", geteuid(), &error));
}

TEST(PrintJob, OnlyLocalAccountsPrintAndGhostscriptRunsSafe) {
    EXPECT_FALSE(LookUpJobUser("no-such-user-vx32").has_value());
    EXPECT_FALSE(LookUpJobUser("").has_value());
    const auto root = LookUpJobUser("root");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->uid, 0u);
    if (geteuid() != 0) {
        // Without root rights another account cannot be taken on.
        QString error;
        EXPECT_FALSE(DropToUser(*root, &error));
    }
    const QStringList args = TiffArgs("/tmp/in.pdf", "/tmp/out%1.tif");
    EXPECT_TRUE(args.contains("-dSAFER"));
    EXPECT_TRUE(args.contains("-sOutputFile=/tmp/out%%1.tif"));
    EXPECT_EQ(args.last(), "/tmp/in.pdf");
}
