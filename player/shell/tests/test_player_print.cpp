// Printing notes: the ranges of the dialog's choices, the size on the page, and real PDF jobs.
#include "player/shell/player_print.h"
#include "player/shell/player_volume.h"
#include "player/shell/tests/shell_test_helpers.h"

#include "platform/testing/qt_app.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using shell_test::PdfPages;

// Checks the printing arithmetic as plain function calls, and the print jobs by the number of
// pages in PDF files that are really written. The fixture saves five pictures into a temporary
// folder that goes away with it; its tests hand them to PrintNoteImages with a PDF printer and
// count the pages of the output. The volume test at the end needs neither pictures nor a printer.
struct Printing : ::testing::Test {
    QTemporaryDir dir;
    QStringList notes;
    void SetUp() override {
        vx::testing::TestApp();
        for (int i = 0; i < 5; ++i) {
            QImage img(1024, 768, QImage::Format_RGB32);
            img.fill(QColor(40 * i, 80, 120));
            notes << dir.filePath(QStringLiteral("N%1.jpg").arg(i));
            ASSERT_TRUE(img.save(notes.last()));
        }
    }
    QString Print(TPrintRange r, const QStringList& files) {
        // The counter gives each job its own file, so two prints in one test land in out1.pdf and
        // out2.pdf.
        const QString out = dir.filePath(QStringLiteral("out%1.pdf").arg(++jobs));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        PrintNoteImages(printer, files, r, true);
        return out;
    }
    int jobs = 0;
};

TEST(PrintRange, ChoicesOfTheDialog) {
    // The current note comes in counted from 0 and the range goes out counted from 1, so index 2
    // gives 3 to 3.
    EXPECT_EQ(NotesToPrint(TPrintChoice::CurrentNote, 2, 5, 1, 5).First, 3);
    EXPECT_EQ(NotesToPrint(TPrintChoice::CurrentNote, 2, 5, 1, 5).Last, 3);
    EXPECT_EQ(NotesToPrint(TPrintChoice::AllNotes, 2, 5, 3, 3).Last, 5);
    const TPrintRange sel = NotesToPrint(TPrintChoice::SelectedNotes, 0, 5, 2, 3);
    EXPECT_EQ(sel.First, 2);
    EXPECT_EQ(sel.Last, 3);
}

TEST(PrintRange, SizeOnThePage) {
    // Landscape note on a landscape page: the full width, the height in proportion.
    EXPECT_EQ(PrintedSize({1024, 768}, {4000, 2800}), QSize(4000, 3000));
    EXPECT_EQ(PrintedSize({1000, 1400}, {2000, 2800}), QSize(2000, 2800));
    // Here the height is the limit: full width would need 3000, so the factor is 2800 / 1500 and
    // the width 1000 * 1.8667, rounded to 1867.
    EXPECT_EQ(PrintedSize({1000, 1500}, {2000, 2800}), QSize(1867, 2800));
    EXPECT_EQ(PrintedSize({0, 10}, {2000, 2800}), QSize());
}

TEST_F(Printing, AllNotesGiveOnePageEachAndARangeItsOwn) {
    EXPECT_EQ(PdfPages(Print({1, 5}, notes)), 5);
    EXPECT_EQ(PdfPages(Print({2, 3}, notes)), 2);
}

TEST_F(Printing, AMissingNoteEndsTheJobAfterThePagesBeforeIt) {
    QStringList files = notes;
    files[2] = dir.filePath(QStringLiteral("missing.jpg"));
    const QString out = dir.filePath(QStringLiteral("broken.pdf"));
    // Set up here because Print() would throw before it could return the file's name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    EXPECT_THROW(PrintNoteImages(printer, files, {1, 5}, true), std::runtime_error);
    EXPECT_EQ(PdfPages(out), 2); // notes 1 and 2, no blank page for note 3
}

TEST(PlayerVolume, KeyStepsOfTheSliders) {
    int v = 47;
    std::vector<int> ups;
    for (int i = 0; i < 6; ++i)
        ups.push_back(v = UpVolumeValue(v, 100));
    EXPECT_EQ(ups, (std::vector<int>{57, 67, 77, 87, 97, 100}));
    EXPECT_EQ(UpVolumeValue(100, 100), 100);
    // A full step of 10 from 5 would pass the lower limit, so the result stops at 0.
    EXPECT_EQ(DownVolumeValue(5, 0, 100), 0);
    EXPECT_EQ(DownVolumeValue(30, 0, 100), 20);
    EXPECT_EQ(DownVolumeValue(10, 0, 100), 0);
}

} // namespace
