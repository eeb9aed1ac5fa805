// The clip-art browser on the real board: its folder tree, placing a picture by double click
// and by dropping its thumbnail, "Set background" during a recording, and the user's galleries.
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/widgets/add_gallery_window.h"
#include "whiteboard/widgets/gallery_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

using namespace notes_test;

namespace {

// Each test starts from a fresh Clipart folder on disk and an empty user gallery list, then works
// the window through its own widgets and click handlers and reads the outcome from the board's
// event lists.
struct GalleryTest : Fixture {
    void SetUp() override {
        home = ProcessFolder() + "/home";
        QDir(home + "/Clipart").removeRecursively();
        QDir().mkpath(home + "/Clipart/Shapes/Round");
        Picture(home + "/Clipart/Shapes", "box.png", {400, 300}, Qt::red, "PNG");
        Picture(home + "/Clipart/Shapes", "wide.png", {2000, 1500}, Qt::green, "PNG");
        // PNG format under a .txt name, so a listing that went by content instead of the file name
        // would show three pictures.
        Picture(home + "/Clipart/Shapes", "notes.txt", {4, 4}, Qt::black, "PNG");
        UserGalleryList.clear();
        Fixture::SetUp();
    }
    void TearDown() override {
        // The runner set by the add test captures that test's locals by reference, so it must be
        // gone before another test can call it.
        TfrmGallery::AddDialogRunner = {};
        UserGalleryList.clear();
        Fixture::TearDown();
    }
    TfrmGallery* Open() {
        board->OpenClipart();
        return board->Gallery();
    }
    // Chooses the tree node with the caption, and the listed picture with the name.
    void Choose(TfrmGallery* g, const QString& node, const QString& picture = {}) {
        const auto found = g->tv1->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << node.toStdString();
        g->tv1->setCurrentItem(found[0]);
        if (picture.isEmpty()) return;
        const auto items = g->lv1->findItems(picture, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << picture.toStdString();
        g->lv1->setCurrentItem(items[0]);
    }
    // Gives null when the newest event in slot 0 is not a picture, so a placement that added
    // nothing fails the caller's null check. The detail is taken from the end of the parallel
    // list.
    const TEventDetail* LastImage() {
        const TEventMaster* em = M().EMLists[0].Last();
        if (!em || em->Kind != ekImage) return nullptr;
        return M().EDLists[0].Last();
    }
    QString home;
};

} // namespace

TEST_F(GalleryTest, DoubleClickPlacesThePictureAndSelectsIt) {
    TfrmGallery* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    ASSERT_EQ(g->tv1->topLevelItemCount(), 1);
    EXPECT_EQ(g->tv1->topLevelItem(0)->text(0), "Clipart");
    EXPECT_EQ(g->tv1->topLevelItem(0)->child(0)->child(0)->text(0), "Round");

    Choose(g, "Shapes", "box.png");
    EXPECT_EQ(g->CurrDir(), home + "/Clipart/Shapes");
    EXPECT_EQ(g->lv1->count(), 2); // the text file is not listed
    g->lv1DblClick();
    const TEventDetail* ed = LastImage();
    ASSERT_NE(ed, nullptr);
    // Centred on the 1024 x 768 board: the 400 x 300 picture lands at 312, 234.
    EXPECT_EQ(ed->BoundRF.X, (1024 - 400) / 2);
    EXPECT_EQ(ed->BoundRF.Y, (768 - 300) / 2);
    EXPECT_EQ(board->EventKind(), ekSelect);
    ASSERT_EQ(M().SelList.Count(), 1);
    EXPECT_EQ(M().SelList[0]->EM, M().EMLists[0].Last());

    // Larger than the board: at the top left corner.
    Choose(g, "Shapes", "wide.png");
    g->lv1DblClick();
    ed = LastImage();
    ASSERT_NE(ed, nullptr);
    // Plain centring of 2000 x 1500 would give -488, -366; the position is held at 0 instead.
    EXPECT_EQ(ed->BoundRF.X, 0);
    EXPECT_EQ(ed->BoundRF.Y, 0);
}

TEST_F(GalleryTest, ThumbnailDroppedOnTheBoardGoesToTheDropPoint) {
    TfrmGallery* g = Open();
    Choose(g, "Shapes", "box.png");
    // The list's own model builds the data, so the drop carries what a real thumbnail drag would.
    // The caller owns it, and both events just point to it, so it is deleted after the drop.
    QMimeData* data = g->lv1->model()->mimeData({g->lv1->currentIndex()});
    ASSERT_NE(data, nullptr);
    QDragEnterEvent enter(QPoint(100, 120), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board->pb, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 120), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board->pb, &drop);
    const TEventDetail* ed = LastImage();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->BoundRF.X, 100);
    EXPECT_EQ(ed->BoundRF.Y, 120);
    delete data;

    // Other drags (files from elsewhere) are not taken.
    QMimeData other;
    other.setText("x");
    QDragEnterEvent foreign(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so an accepted state afterwards could come just from the board's handler.
    foreign.setAccepted(false);
    QCoreApplication::sendEvent(board->pb, &foreign);
    EXPECT_FALSE(foreign.isAccepted());
}

TEST_F(GalleryTest, SetBackgroundIsGreyedDuringARunningRecording) {
    TfrmGallery* g = Open();
    EXPECT_TRUE(g->btnBG->isEnabled());
    g->close();
    board->SetRecState(rcRecording);
    // The window is closed and opened again after each state change, and g is still used, so this
    // relies on the board reusing one gallery window.
    Open();
    EXPECT_FALSE(g->btnBG->isEnabled());
    g->close();
    board->SetRecState(rcPauseRecording);
    Open();
    EXPECT_TRUE(g->btnBG->isEnabled());
    board->SetRecState(rcNone);

    Choose(g, "Shapes", "box.png");
    g->btnBGClick();
    // The note's paper is the picture now: its middle is red.
    EXPECT_EQ(Px(512, 384), qRgb(255, 0, 0));
}

TEST_F(GalleryTest, AddingAndDeletingUserGalleries) {
    QTemporaryDir dir;
    for (const char* f : {"A", "B", "C", "D/Sub"})
        QDir().mkpath(dir.path() + "/" + f);
    // Each entry is caption|folder. Three of them plus the program's Clipart make four top nodes.
    UserGalleryList = {"A|" + dir.path() + "/A", "B|" + dir.path() + "/B", "C|" + dir.path() + "/C"};
    TfrmGallery* g = Open();
    ASSERT_EQ(g->tv1->topLevelItemCount(), 4);

    // Deleting the second of three: exactly its entry goes, after the question.
    Choose(g, "B");
    // The reply must be queued before the click, since the question is asked inside it.
    Answers << vx::IDYES;
    g->btnDelClick();
    EXPECT_EQ(Asked.last(), LangText("Messages", 106));
    EXPECT_EQ(UserGalleryList, (QStringList{"A|" + dir.path() + "/A", "C|" + dir.path() + "/C"}));
    EXPECT_EQ(g->tv1->topLevelItemCount(), 3);
    EXPECT_EQ(g->CurrDir(), home + "/Clipart"); // the first node is chosen again

    // The program's own folder cannot go.
    Choose(g, "Round");
    g->btnDelClick();
    EXPECT_EQ(Asked.last(), LangText("Messages", 107));
    EXPECT_EQ(g->tv1->topLevelItemCount(), 3);

    // Adding: empty fields and names the settings value cannot hold are refused.
    QStringList refusals;
    // Stands in for the user at the dialog: its return value tells btnAddClick whether to add the
    // gallery.
    TfrmGallery::AddDialogRunner = [&](TfrmAddGallery& d) {
        d.btn2Click(); // both empty
        d.edt1->setText("Ma;ps");
        d.edt2->setText(dir.path() + "/D");
        d.btn2Click();
        d.edt1->setText("Ma|ps");
        d.btn2Click();
        // Earlier deletion messages are also in Asked, so the last three are cut out: empty
        // fields, then a semicolon, then a bar in the name.
        refusals = Asked.mid(Asked.size() - 3);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        d.edt1->setText("Maps");
        d.btn2Click();
        return d.result();
    };
    g->btnAddClick();
    EXPECT_EQ(refusals,
              (QStringList{LangText("Messages", 110), LangText("Messages", 112), LangText("Messages", 112)}));
    EXPECT_EQ(UserGalleryList.last(), "Maps|" + dir.path() + "/D");
    ASSERT_EQ(g->tv1->topLevelItemCount(), 4);
    EXPECT_EQ(g->tv1->topLevelItem(3)->child(0)->text(0), "Sub");
    // A, C and Maps joined need two separators; a semicolon inside a name would add another and
    // split the entry.
    EXPECT_EQ(JoinGalleryList(UserGalleryList).count(';'), 2);
}
