// Gallery folders and entries: the folder tree (link loops included), the pictures a folder
// offers, the user's gallery entries and the placement of a double-clicked picture.
#include "whiteboard/documents/clipart_galleries.h"
#include "whiteboard/documents/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A fatal assertion inside a helper ends only the helper, so after a failed open the calling test
// still goes on.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// "a(b(c)) d" for a tree.
QString Shape(const std::vector<TGalleryFolder>& nodes) {
    QStringList parts;
    // Folders are printed in the order of the vector, so the expected text pins the sorting as
    // well as the nesting.
    for (const TGalleryFolder& n : nodes)
        parts << (n.Children.empty() ? n.Name : n.Name + "(" + Shape(n.Children) + ")");
    return parts.join(' ');
}

} // namespace

TEST(ClipartGalleries, SubFoldersAtEveryDepthAndLinkLoopsEnd) {
    QTemporaryDir dir;
    const QString g = dir.path();
    ASSERT_TRUE(QDir().mkpath(g + "/Maps/Europe/Rivers"));
    ASSERT_TRUE(QDir().mkpath(g + "/Shapes"));
    Touch(g + "/Maps/world.png");
    // A link back to the gallery itself and one to its parent folder: both loops.
    ASSERT_EQ(symlink(g.toLocal8Bit().constData(), (g + "/Maps/Europe/back").toLocal8Bit().constData()), 0);
    // A relative link target is resolved from the folder holding the link, so ".." in Shapes leads
    // to the gallery.
    ASSERT_EQ(symlink("..", (g + "/Shapes/up").toLocal8Bit().constData()), 0);
    const std::vector<TGalleryFolder> tree = GallerySubFolders(g);
    // Both links are listed as folders but not entered, so they print without children; world.png
    // is a file and does not appear.
    EXPECT_EQ(Shape(tree), "Maps(Europe(back Rivers)) Shapes(up)");
    EXPECT_EQ(tree[0].Children[0].Children[1].Folder, g + "/Maps/Europe/Rivers");

    EXPECT_TRUE(GallerySubFolders(g + "/missing").empty());
}

TEST(ClipartGalleries, OnlyPicturesOfAcceptedKindsAreListed) {
    QTemporaryDir dir;
    for (const char* f : {"a.JPG", "b.jpeg", "c.Png", "d.txt", "e.gif", "f.bmp", "g.EMF", "h.wmf", "noext"})
        Touch(dir.path() + "/" + f);
    QDir().mkpath(dir.path() + "/folder.png");
    // b.jpeg is left out although .jpg counts, the case of a suffix does not matter, and
    // folder.png is refused for being a directory.
    EXPECT_EQ(ClipartFiles(dir.path()), (QStringList{"a.JPG", "c.Png", "e.gif", "f.bmp", "g.EMF", "h.wmf"}));
    EXPECT_TRUE(ClipartFiles(dir.path() + "/missing").isEmpty());
}

TEST(ClipartGalleries, UserEntriesFromTheSettingsValueAndBack) {
    // The blank after the semicolon belongs to neither entry.
    QStringList list = SplitGalleryValue("Maps|D:\\Maps; Flags|E:\\Pics\\Flags");
    ASSERT_EQ(list, (QStringList{"Maps|D:\\Maps", "Flags|E:\\Pics\\Flags"}));
    EXPECT_EQ(ParseGalleryEntry(list[1]).Name, "Flags");
    EXPECT_EQ(ParseGalleryEntry(list[1]).Folder, "E:\\Pics\\Flags");
    // Only the first bar separates name and folder, so a folder may hold further bars while a name
    // may not.
    EXPECT_EQ(ParseGalleryEntry("A|/x|y").Folder, "/x|y");

    // Deleting the second of three removes exactly its entry.
    list << GalleryEntryText("Music", "/home/t/music");
    EXPECT_TRUE(RemoveGalleryEntry(list, "Flags"));
    EXPECT_FALSE(RemoveGalleryEntry(list, "Flags"));
    EXPECT_EQ(JoinGalleryList(list), "Maps|D:\\Maps;Music|/home/t/music");

    struct Case {
        const char* name;
        const char* folder;
        bool ok;
    } cases[] = {{"Maps", "/home/t/maps", true},
                 {"Ma;ps", "/home/t/maps", false},
                 {"Ma|ps", "/home/t/maps", false},
                 {"Maps", "/home/t/a;b", false},
                 {"Maps", "/home/t/a|b", true}};
    // A semicolon in either field would cut the stored list at the wrong place, so both fields are
    // tried with one.
    for (const Case& c : cases)
        EXPECT_EQ(GalleryFieldsStorable(c.name, c.folder), c.ok) << c.name << " " << c.folder;
}

TEST(ClipartGalleries, DoubleClickPlacement) {
    struct Case {
        QSize pic;
        QPoint at;
    } cases[] = {
        {{2000, 1500}, {0, 0}}, {{400, 300}, {483, 234}}, {{1366, 300}, {0, 234}}, {{401, 2000}, {482, 0}}};
    // A picture is centred: (1366 - 400) / 2 = 483 and (768 - 300) / 2 = 234. Halves are dropped,
    // so 965 / 2 gives 482, and a side longer than the board starts at 0 instead of a negative
    // position.
    for (const Case& c : cases)
        EXPECT_EQ(ClipartPlacement(c.pic, QSize(1366, 768)), c.at) << c.pic.width() << "x" << c.pic.height();
}
