/*
 * Runs the folder and picture operations on real files, with one temporary folder as the user's
 * private area and a second as the data that must survive. The fixture points the runtime variable
 * at the first folder and then initialises TempFolder, from which the work folder paths are built.
 * Those paths are globals shared by all the tests, so each test relies on SetUp to put TempFolder
 * right again. Many checks look at the disk as well as at the return value.
 */
#include "whiteboard/model/image_files.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/work_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening for writing truncates an existing file, and the data is on disk once f is destroyed at
// the end. A failed ASSERT here leaves this helper but not the calling test.
void Touch(const QString& path, const QByteArray& data = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// A private temporary folder of its own for every test.
class WorkFoldersTest : public ::testing::Test {
  protected:
    // The variable must be set before InitTempFolder, which derives TempFolder from it. The last
    // check guards the deletions that follow: a fatal failure in SetUp keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        InitTempFolder();
        ASSERT_EQ(TempFolder, runtime_.path() + "/vantorix/");
    }
    QTemporaryDir runtime_;
    QTemporaryDir outside_;
};

} // namespace

TEST_F(WorkFoldersTest, CreatesTheThreeFoldersAfresh) {
    CreateWorkFolders();
    EXPECT_EQ(WorkFolder, TempFolder + "$tmp_Scribora4/");
    EXPECT_EQ(SaveFolder, TempFolder + "$tmp_Scribora4_save/");
    EXPECT_EQ(CacheFolder, TempFolder + "$tmp_CacheNote/");
    // The three leftovers differ on purpose: a file inside a folder, a plain file in the folder's
    // place, and a nested folder. mkdir fails on a name that still exists, so each must be fully
    // removed before the folder can be made again.
    Touch(WorkFolder + "old.bmp");
    ASSERT_TRUE(QDir(SaveFolder).removeRecursively());
    Touch(TempFolder + "$tmp_Scribora4_save"); // a stale file where a folder belongs
    ASSERT_TRUE(QDir().mkpath(CacheFolder + "sub"));
    Touch(CacheFolder + "sub/old.jpg");

    CreateWorkFolders(); // a new document: the folders come back empty
    for (const QString& f : {WorkFolder, SaveFolder, CacheFolder}) {
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
        EXPECT_TRUE(QDir(f).isEmpty()) << f.toStdString();
        struct stat st {};
        // The mode is part of the contract: the owner has full access, group and others have none.
        ASSERT_EQ(stat(QFile::encodeName(f).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST_F(WorkFoldersTest, FailureNamesTheArea) {
    // mkdir makes no missing parents, so the first folder already fails and its message is the one
    // thrown. TempFolder needs no restoring, because the next SetUp sets it again.
    TempFolder = runtime_.path() + "/missing/parent/";
    try {
        CreateWorkFolders();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot Create Work Area!");
    }
    // Without a temporary folder nothing is made relative to the current folder.
    TempFolder.clear();
    // The absolute-path check comes before mkdir; without it, the name alone would create a folder
    // in the current directory.
    EXPECT_THROW(CreateWorkFolders(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists("$tmp_Scribora4"));
}

TEST_F(WorkFoldersTest, DeleteFolderDeletesOnlyInsideTheTemporaryFolder) {
    const QString inside = TempFolder + "$tmp_Scribora4";
    ASSERT_TRUE(QDir().mkpath(inside + "/a/b"));
    Touch(inside + "/a/b/f.txt");
    Touch(outside_.path() + "/keep.txt");
    // A link inside the folder to a folder outside: the link goes, the target stays.
    ASSERT_EQ(symlink(QFile::encodeName(outside_.path()).constData(),
                      QFile::encodeName(inside + "/link").constData()),
              0);
    EXPECT_TRUE(DeleteFolder(inside + "/")); // the trailing "/" is dropped first
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));

    // A link that is the folder itself is removed as a link.
    const QString linkFolder = TempFolder + "$tmp_CacheNote";
    ASSERT_EQ(
        symlink(QFile::encodeName(outside_.path()).constData(), QFile::encodeName(linkFolder).constData()),
        0);
    // The link test in DeleteFolder comes before the recursive removal, which would otherwise be
    // run on the folder behind the link.
    EXPECT_TRUE(DeleteFolder(linkFolder));
    EXPECT_FALSE(QFileInfo(linkFolder).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));

    // Refused: the caller's mistakes must never reach outside the temporary folder.
    const QString refused[] = {"",
                               "   ",
                               "/",
                               QDir::homePath(),
                               QDir::homePath() + "/",
                               TempFolder,
                               outside_.path(),
                               TempFolder + "../",
                               TempFolder + "x/../../" + QFileInfo(runtime_.path()).fileName(),
                               "relative/folder"};
    // Paths are cleaned before they are compared: TempFolder + "x/../../name" starts with
    // TempFolder but collapses to a sibling of it. The home folder in the list is the real one of
    // the account running the test, so be careful when changing the checks in MayDelete.
    for (const QString& path : refused)
        EXPECT_FALSE(DeleteFolder(path)) << path.toStdString();
    // A false result alone proves little, since a removal that stops halfway also returns false;
    // the files themselves must still be there.
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));
    EXPECT_TRUE(QFileInfo(TempFolder).isDir());
    // A wrong TempFolder does not widen what may be deleted.
    const QString saved = TempFolder;
    // The check takes its root from the private temporary folder, not from this variable.
    TempFolder = "/";
    EXPECT_FALSE(DeleteFolder(outside_.path()));
    // Restored here because the last check below builds its path from it.
    TempFolder = saved;
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));
    // Nothing there: the operation fails.
    EXPECT_FALSE(DeleteFolder(TempFolder + "$nothing"));
}

TEST_F(WorkFoldersTest, DeleteFolderFilesKeepsSubfolders) {
    const QString folder = TempFolder + "Imported";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    Touch(folder + "/a.bmp");
    Touch(folder + "/.hidden");
    Touch(folder + "/sub/b.bmp");
    Touch(outside_.path() + "/keep.txt");
    ASSERT_EQ(symlink(QFile::encodeName(outside_.path()).constData(),
                      QFile::encodeName(folder + "/link").constData()),
              0);
    DeleteFolderFiles(folder);
    // Hidden and System are needed in the filter, or a leftover hidden file or dangling link would
    // go unnoticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/b.bmp"));
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));

    // An empty folder name must not mean the current folder.
    const QString cwd = QDir::currentPath();
    // Qt's directory classes take an empty path as the current folder, so the test moves to where
    // a wrongly accepted "" would delete keep.txt.
    ASSERT_TRUE(QDir::setCurrent(outside_.path()));
    DeleteFolderFiles("");
    EXPECT_TRUE(QFileInfo::exists(outside_.path() + "/keep.txt"));
    // The current folder belongs to the whole process and outside_ is deleted after the test, so
    // later tests must not be left in it.
    QDir::setCurrent(cwd);
}

TEST_F(WorkFoldersTest, JpegFilesAndEncoders) {
    QImage img(40, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(qRgba(200, 10, 10, 255));
    const QString path = TempFolder + "note.jpg";
    // The old bytes are no picture, so the read below fails unless the save really replaces them.
    Touch(path, "old contents");
    ASSERT_TRUE(SaveBitmapAsJpeg(img, path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(40, 30));
    // JPEG is lossy, so the red value may differ from 200 by up to 8.
    EXPECT_NEAR(qRed(back.pixel(20, 15)), 200, 8);
    EXPECT_FALSE(SaveBitmapAsJpeg(img, TempFolder + "no/such/folder/x.jpg"));
    EXPECT_FALSE(SaveBitmapAsJpeg(QImage(), TempFolder + "empty.jpg"));
    // A null image must fail without leaving an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(TempFolder + "empty.jpg"));

    QByteArray clsid;
    EXPECT_GE(FindImageEncoder("image/jpeg", clsid), 0);
    EXPECT_TRUE(clsid == "jpeg" || clsid == "jpg") << clsid.constData();
    // MIME types are matched without regard to case.
    const int png = FindImageEncoder("IMAGE/PNG", clsid);
    EXPECT_GE(png, 0);
    EXPECT_EQ(clsid, "png");
    // clsid still holds "png" from the call before, so the next check shows that a failed search
    // clears it.
    EXPECT_EQ(FindImageEncoder("image/x-no-such-type", clsid), -1);
    EXPECT_TRUE(clsid.isEmpty());
}
