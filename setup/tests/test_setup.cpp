// The installation menu: which installer it runs, where it finds the manuals, and its exit.
#include "setup/installer_choice.h"
#include "setup/setup_menu.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/text_fit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace vx::setup;

namespace {

// Creates an empty file and its parent folders. ASSERT_TRUE needs a function returning void, and
// on failure it ends only this helper, not the calling test.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(InstallerChoice, DebianVersionOrder) {
    // Each row gives the expected sign for a against b. "4.0-2" against "4.0-10" is decided in the
    // revision, where the number 10 has more digits; "04.00" equals "4.0" because leading zeros
    // are skipped.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"4.0.10", "4.0.9", 1}, {"4.0~rc1", "4.0", -1}, {"1:1.0", "9.9", 1}, {"4.0-2", "4.0-10", -1},
        {"4.0a", "4.0", 1},     {"4.0", "4.0.0", -1},   {"04.00", "4.0", 0}, {"4.0+b1", "4.0", 1},
    };
    for (const auto& c : cases) {
        const int r = CompareDebianVersions(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or the choice would depend on the order of
        // the files.
        const int back = CompareDebianVersions(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(InstallerChoice, NewestPackageForThisMachineWhateverTheListingOrder) {
    QTemporaryDir dir;
    // "broken_amd64.deb" has one underscore where the name pattern needs two, so it is passed over
    // like the text file.
    for (const char* f : {"vantorix-scribora_4.0.9_amd64.deb", "vantorix-scribora_4.0.10_amd64.deb",
                          "vantorix-scribora_5.0_arm64.deb", "zz-readme.txt",
                          "vantorix-scribora_4.1~rc1_amd64.deb", "broken_amd64.deb"})
        Touch(dir.filePath(f));
    // 4.1~rc1 beats 4.0.10 because 1 against 0 in the second number decides before the "~" is
    // reached.
    EXPECT_EQ(ChooseInstaller(dir.path(), "amd64"), dir.filePath("vantorix-scribora_4.1~rc1_amd64.deb"));
    EXPECT_EQ(ChooseInstaller(dir.path(), "arm64"), dir.filePath("vantorix-scribora_5.0_arm64.deb"));
    Touch(dir.filePath("vantorix-docs_9.0_all.deb"));
    // Versions compete across package names: 9.0 of the docs package beats 5.0.
    EXPECT_EQ(ChooseInstaller(dir.path(), "arm64"), dir.filePath("vantorix-docs_9.0_all.deb"));
    EXPECT_TRUE(ChooseInstaller(dir.path(), "riscv64").endsWith("_all.deb"));
    EXPECT_TRUE(ChooseInstaller(dir.filePath("missing"), "amd64").isEmpty());
}

namespace {

// Runs the menu against a temporary folder, recording opened addresses in opened and message texts
// in asked instead of passing them to the desktop. answer is what each message box returns, IDNO
// unless a test changes it.
struct Menu : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        qputenv("VANTORIX_HOME", home.path().toLocal8Bit());
        TfrmSetup::Opener = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text;
            return answer;
        });
    }
    void TearDown() override {
        // Both hooks capture this and would outlive the fixture, so they must be cleared before it
        // is destroyed.
        TfrmSetup::Opener = {};
        vx::SetMessageAnswerer({});
        qunsetenv("VANTORIX_HOME");
    }
    void Click(QLabel* label) {
        // A left release alone is enough, since eventFilter acts on the release and not on the
        // press.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    QTemporaryDir home;
    QList<QUrl> opened;
    QStringList asked;
    int answer = vx::IDNO;
};

} // namespace

TEST_F(Menu, LabelsOpenTheChosenInstallerAndTheManuals) {
    Touch(home.filePath("Scribora/vantorix-scribora_4.0.9_" + MachineArchitecture() + ".deb"));
    Touch(home.filePath("Scribora/vantorix-scribora_4.0.10_" + MachineArchitecture() + ".deb"));
    Touch(home.filePath("English/Scribora Manual/Scribora.pdf"));
    TfrmSetup menu;
    EXPECT_TRUE(menu.TargetFolder == home.filePath("English") ||
                menu.TargetFolder == home.filePath("Korean"));
    Click(menu.Label2);
    // Only the English manual was created; on a Korean system this click would bring up a message
    // and break the check on asked.
    if (menu.TargetFolder.endsWith("English")) Click(menu.Label4);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened[0].toLocalFile(),
              home.filePath("Scribora/vantorix-scribora_4.0.10_" + MachineArchitecture() + ".deb"));
    if (menu.TargetFolder.endsWith("English")) {
        EXPECT_EQ(opened.value(1).toLocalFile(), home.filePath("English/Scribora Manual/Scribora.pdf"));
    }
    EXPECT_TRUE(asked.isEmpty());
    Click(menu.Label5);
    EXPECT_EQ(opened.last().scheme(), "https");
}

TEST_F(Menu, MissingInstallersAndManualsAreSaidAndExitAsksFirst) {
    TfrmSetup menu;
    menu.show();
    Click(menu.Label1);
    Click(menu.Label3);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains("No installer")) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].contains("Lucetra.pdf")) << asked[1].toStdString();
    Click(menu.Label6);
    EXPECT_TRUE(menu.isVisible()) << "No keeps the menu open";
    // The fixture's lambda reads answer at each call, so the change takes effect for the next
    // click.
    answer = vx::IDYES;
    Click(menu.Label6);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(asked.last(), "Do you want to exit setup?");
}

TEST(SetupMenu, EveryCaptionReadsWholeInOrderWithItsRightEdgeInLine) {
    vx::testing::TestApp();
    TfrmSetup menu;
    menu.show();
    const QStringList cut = vx::testing::textsThatDoNotFit(&menu);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    const QStringList order = {"Install Lucetra 2",      "Install Scribora 4",     "Read Lucetra 2 Manual",
                               "Read Scribora 4 Manual", "Install Acrobat Reader", "EXIT"};
    int lastBottom = 0;
    for (int i = 0; i < order.size(); ++i) {
        auto* label = menu.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), order[i]);
        EXPECT_EQ(label->geometry().right(), 585) << i;      // the right edge the menu's picture lines up
        EXPECT_GE(label->geometry().top(), lastBottom) << i; // top to bottom, no overlap
        EXPECT_GE(label->geometry().left(), 320) << i;       // clear of the picture's band
        // bottom() is the last row inside the label, so the next label may start one below it: a
        // box with top 52 and height 25 ends at 76 and allows 77.
        lastBottom = label->geometry().bottom() + 1;
    }
    menu.hide();
}
