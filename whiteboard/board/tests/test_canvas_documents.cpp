// Documents in and out of the real board: a PDF imported page by page, hostile file names, the
// printed TIFF handed over by another process, printing to PDF files and the note export.
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/note_papers.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/tests/test_pdf.h"
#include "whiteboard/documents/tiff_pages.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/widgets/import_dialogs.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/print_dialogs.h"
#include "whiteboard/widgets/save_note_dialog.h"
#include "whiteboard/widgets/tiff_import.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/winmsg/winmsg.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <unistd.h>

extern bool ParkedForDocument;

using namespace notes_test;

namespace {

// An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling test goes
// on with its next line.
void MakePdf(const QString& path, int pages) {
    ASSERT_TRUE(MakeTestPdf(path, pages)) << path.toStdString();
}

// Fixture for documents going in and out. The dialogs are replaced by static hooks that fill in
// the fields and press OK, so each menu or document command runs through to its end in one call
// and the notes, files and messages can be checked right after it.
struct Documents : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        ConfigInfo.ShowImportMsg = false;
        ASSERT_TRUE(files.isValid());
    }
    void TearDown() override {
        // The hooks are static and several hold references to locals of a finished test, so they
        // are emptied before the base fixture takes the board down.
        TfrmImportDlg::ModalRunner = {};
        TfrmPrint::ModalRunner = {};
        TfrmPrint::PrinterFactory = {};
        TfrmPrint::PrinterList = {};
        TfrmSelSlideSave::ModalRunner = {};
        TfrmCanvas::DocumentOpener = {};
        Fixture::TearDown();
    }
    // Imports Pdf through the document command with the range First..Last.
    void ImportPdf(const QString& pdf, int first, int last) {
        // The answer holds a copy of the path, since the hook stays installed after this function
        // has returned.
        TfrmCanvas::FileDialogAnswerer = [pdf](QFileDialog*) { return QStringList{pdf}; };
        TfrmImportDlg::ModalRunner = [first, last](TfrmImportDlg& d) {
            d.edtTo->setValue(last);
            d.edtFrom->setValue(first);
            d.btnOkClick();
            return d.result();
        };
        // The command takes its file from the answerer above. For a PDF it opens the import
        // dialog, whose hook enters the range and confirms it.
        board->DocumentPrint();
    }
    // The temporary folder's entries, without the last board's folders that the board is still
    // deleting in the background (".discard"): they may go at any time.
    QStringList TempEntries() const {
        // Hidden entries are listed too, so a leftover whose name begins with a dot is noticed
        // when two listings are compared.
        QStringList entries =
            QDir(TempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        entries.removeIf([](const QString& e) { return e.endsWith(".discard"); });
        return entries;
    }
    QTemporaryDir files;
};

} // namespace

TEST_F(Documents, PdfRangeBecomesNotesAfterTheLastWithOneNoteChange) {
    const QString pdf = files.path() + "/lesson.pdf";
    MakePdf(pdf, 12);
    for (int i = 0; i < 3; ++i)
        board->LoadNote(pkPlain);
    ASSERT_EQ(NoteList.size(), 4);
    ASSERT_EQ(board->CurrNote(), 4);
    // Taken after the three notes were loaded, so only what the import adds is measured: three
    // pages, but one note change.
    const int changes = NoteChanges();
    const QStringList temp = TempEntries();

    ImportPdf(pdf, 3, 5);
    ASSERT_EQ(NoteList.size(), 7);
    EXPECT_EQ(board->CurrNote(), 5);
    EXPECT_EQ(NoteChanges(), changes + 1);
    // The newest entry of the first list must name note 5, the first imported page. The count is
    // tested first because an empty list would be read at index -1.
    EXPECT_EQ(M().EMLists[0].Count() > 0 ? M().EMLists[0][M().EMLists[0].Count() - 1]->NoteName : QString(),
              NoteNameOf(NoteList[4]));
    // New names follow the number of notes: with four present, the three pages become 004, 005 and
    // 006.
    EXPECT_EQ(NoteList.mid(4), (QStringList{"004.bmp", "005.bmp", "006.bmp"}));
    // The page was 30 x 20 points: a landscape page on the board's full height, grey nowhere
    // in the middle; the page shows "3" in black somewhere on white.
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join("|").toStdString();
    EXPECT_EQ(TempEntries(), temp) << "the import's own folder is gone, and nothing else";
    EXPECT_TRUE(DocState.Modified);

    // A second import whose count-based name is taken already gets a free name.
    NoteList[4] = "007.bmp";
    // Both lists are renamed alike because they run in parallel. With seven notes the next name by
    // count would be 007.bmp, which note 5 now holds, so the import has to go on to 008.bmp.
    CacheNoteList[4] = "007.bmp";
    ImportPdf(pdf, 1, 1);
    EXPECT_EQ(NoteList.size(), 8);
    EXPECT_EQ(NoteList.last(), "008.bmp");
    // removeDuplicates() returns how many entries it dropped, so 0 means that all the names
    // differ.
    EXPECT_EQ(NoteList.removeDuplicates(), 0);
}

TEST_F(Documents, ImportedNotesArePixelForPixelThePagesAtTheBoardsSize) {
    const QString pdf = files.path() + "/lesson.pdf";
    MakePdf(pdf, 4);
    // The pages as Ghostscript alone makes them, decoded and fitted the general way.
    const QString pages = files.path() + "/pages";
    ASSERT_TRUE(QDir().mkpath(pages));
    // Pages 2 to 4 of the PDF come out numbered from 1, as 001.bmp to 003.bmp, which is why the
    // loop below counts from 1 and not from 2.
    ASSERT_EQ(RunGhostscript(PdfToBitmapArgs(pdf, 2, 4, pages)), 0);
    QList<QImage> expected;
    for (int k = 1; k <= 3; ++k)
        expected << ImportedPageNote(ReadPictureFile(pages + QString("/%1.bmp").arg(k, 3, 10, QChar('0'))),
                                     board->size())
                        .convertToFormat(QImage::Format_RGB32);
    const QString logo = Picture(files.path(), "logo.png", {40, 20}, Qt::red);
    // The same pages are imported twice, without and with a logo. The note file must equal the
    // bare page both times; the logo may appear only in the cached picture.
    for (const bool withLogo : {false, true}) {
        ConfigInfo.LogoFile = withLogo ? logo : QString();
        ConfigInfo.LogoPos = 1;
        ConfigInfo.LogoTrans = 255;
        // The second round appends after the first round's notes, so the index of the new ones is
        // taken afresh each time.
        const int before = int(NoteList.size());
        ImportPdf(pdf, 2, 4);
        ASSERT_EQ(NoteList.size(), before + 3) << withLogo;
        for (int k = 0; k < 3; ++k) {
            const QString name = NoteList[before + k];
            EXPECT_EQ(QImage(WorkFolder + name).convertToFormat(QImage::Format_RGB32), expected[k])
                << withLogo << " page " << k;
            // The logo is painted on a copy, with the position and strength set above. Both sides
            // are then turned into RGB32 for the comparison, because QImage treats pictures of
            // different formats as unequal.
            QImage cached = expected[k].convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (withLogo) PaintLogo(cached, ReadPictureFile(logo), 1, 255);
            EXPECT_EQ(QImage(CacheFolder + name).convertToFormat(QImage::Format_RGB32),
                      cached.convertToFormat(QImage::Format_RGB32))
                << withLogo << " page " << k;
        }
    }
    ConfigInfo.LogoFile.clear();
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join("|").toStdString();
}

TEST_F(Documents, HostileFileNamesImportAndDeleteNothingElse) {
    QFile keep(files.path() + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    const QStringList temp = TempEntries();
    int notes = int(NoteList.size());
    // The names hold brackets that delimit a PostScript string, a percent sign that Ghostscript
    // reads as a page number pattern in output names, spaces and leading dots. Each has to reach
    // the converter as a plain file name.
    for (const char* name : {"x) (y.pdf", "50%.pdf", ".hidden.pdf", "a b.pdf", ".notes.pdf"}) {
        const QString pdf = files.path() + "/" + name;
        MakePdf(pdf, 2);
        ImportPdf(pdf, 2, 2);
        // The expected count is raised inside this check, and the next line relies on it:
        // importing page 2 alone adds one note, which becomes the current one.
        EXPECT_EQ(NoteList.size(), ++notes) << name;
        EXPECT_EQ(board->CurrNote(), notes) << name;
        EXPECT_TRUE(QFileInfo::exists(pdf)) << name;
        EXPECT_TRUE(QFileInfo::exists(keep.fileName())) << name;
        EXPECT_TRUE(QFileInfo::exists(WorkFolder)) << name;
        // The temporary folder must look as it did before the first import, so neither a leftover
        // nor a deletion of something else goes unnoticed.
        EXPECT_EQ(TempEntries(), temp) << name;
    }
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join("|").toStdString();
}

TEST_F(Documents, FailuresAreToldAndLeaveTheNotesAlone) {
    const QString notPdf = files.path() + "/broken.pdf";
    QFile f(notPdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts like a PDF but contains no pages, so the import gets going and fails on the
    // content.
    f.write("%PDF-1.4 nothing");
    f.close();
    ImportPdf(notPdf, 1, 1);
    EXPECT_EQ(NoteList.size(), 1);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("broken.pdf"));

    // No virtual printer: a picture import says so.
    Asked.clear();
    // A .png takes the picture route, which needs the virtual printer. The message has to name
    // that printer, and PictureImport must not stay set after the import was given up.
    const QString png = Picture(files.path(), "pic.png", {40, 30}, Qt::red);
    TfrmCanvas::FileDialogAnswerer = [png](QFileDialog*) { return QStringList{png}; };
    board->DocumentPrint();
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains(kVirtualPrinterName));
    EXPECT_FALSE(PictureImport);

    // Other documents open in their own program while the board steps aside.
    QString opened;
    // The comma expression notes the file and then returns true, which tells the board that the
    // document was opened.
    TfrmCanvas::DocumentOpener = [&](const QString& file) { return opened = file, true; };
    // A file ending in .jpeg is handed to the opener, unlike the .png above, so it stands for any
    // other document here.
    const QString jpeg = Picture(files.path(), "photo.jpeg", {40, 30}, Qt::red, "JPG");
    TfrmCanvas::FileDialogAnswerer = [jpeg](QFileDialog*) { return QStringList{jpeg}; };
    board->DocumentPrint();
    EXPECT_EQ(opened, jpeg);
    // The board steps aside by moving far off the screen, with ParkedForDocument set. Its next
    // activation brings it back to x = 0.
    EXPECT_EQ(board->x(), -10000);
    EXPECT_TRUE(ParkedForDocument);
    board->WMActivate(1);
    EXPECT_EQ(board->x(), 0);
}

namespace {

// The board with a message host, so that another process can hand the printed file over.
struct PrintedTiff : Documents {
    void SetUp() override {
        ProcessFolder();
        outFolder = VirtualPrinterOutputFolder();
        // Checked before the folder is emptied: the recursive removal below must not run on a path
        // outside this process's own folder.
        ASSERT_TRUE(outFolder.startsWith(ProcessFolder())) << outFolder.toStdString();
        QDir(outFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outFolder));
        vx::testing::TestApp(); // the host serves on the application's thread
        // The host needs the application object and has to exist before the board is built.
        // TearDown goes the other way round, so the host outlives the board.
        host = std::make_unique<vx::msg::MessageHost>();
        Documents::SetUp();
    }
    void TearDown() override {
        Documents::TearDown();
        host.reset();
    }
    // Five printed pages of PageSize.
    QString PrintedFile(const QString& folder, QSize pageSize) {
        QList<QImage> pages;
        for (int i = 0; i < 5; ++i) {
            QImage p(pageSize, QImage::Format_RGB32);
            // Red rises by 40 from page to page, 0 to 160, so no two pages look the same.
            p.fill(QColor(40 * i, 90, 160));
            pages << p;
        }
        const QString f = folder + "/job.tif";
        EXPECT_TRUE(SaveMultiPageTiff(f, pages));
        return f;
    }
    // Hands Path to the import window from another process (code 2); its exit code.
    int HandOver(const QString& path) {
        QProcess p;
        p.start(qEnvironmentVariable("VX_BIN_DIR") + "/vxmsg",
                {"--class", "TfrmTiffImport", "--copydata", "2", path});
        // The message is answered on this thread, so events must keep running while the other
        // process waits for its reply. A blocking wait for that process would hold up the answer
        // it depends on.
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (p.waitForStarted(5000)) loop.exec();
        // -1 stands for a process that was still running when the ten seconds were over.
        return p.state() == QProcess::NotRunning ? p.exitCode() : -1;
    }
    void PrintJobBegins() {
        // The start of a print job is delivered straight to the window procedure, without a second
        // process. The data is a local, so the pointer is valid only during the call. Afterwards
        // the import window exists and waits for a file.
        vx::msg::CopyData d;
        d.dwData = vx::msg::COPYDATA_PRINT_JOB_BEGUN;
        d.data = vx::msg::PackCopyDataString("/ignored/Imported");
        board->WndProc(vx::msg::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&d));
    }
    std::unique_ptr<vx::msg::MessageHost> host;
    QString outFolder;
};

} // namespace

TEST_F(PrintedTiff, FivePagesHandedOverBecomeNotesFourToEight) {
    for (int i = 0; i < 2; ++i)
        board->LoadNote(pkPlain);
    ASSERT_EQ(NoteList.size(), 3);
    const int changes = NoteChanges();
    PrintJobBegins();
    TfrmTiffImport* w = board->frmTiffImport;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->State(), TfrmTiffImport::tsWaiting);
    // A second file lies beside the printed one, to show that cleaning up after the import removes
    // the handed-over file and not the whole folder's contents.
    QFile other(outFolder + "/other.tif");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // At 300 x 150 the pages are turned to 150 x 300 and fitted to the board's width: 1024 wide
    // gives 300 * 1024 / 150 = 2048 high.
    const QString tiff = PrintedFile(outFolder, {300, 150}); // landscape pages
    ASSERT_EQ(HandOver(tiff), 0);
    ASSERT_EQ(w->State(), TfrmTiffImport::tsPreview);
    EXPECT_EQ(w->TiffName, tiff);
    w->chkRotate->setChecked(true);
    w->btnImportClick();

    ASSERT_EQ(NoteList.size(), 8);
    // Three notes existed, so the first printed page is note 4, at index 3. As with a PDF, the
    // five pages count as one note change.
    EXPECT_EQ(board->CurrNote(), 4);
    EXPECT_EQ(NoteChanges(), changes + 1);
    EXPECT_EQ(M().EMLists[0][M().EMLists[0].Count() - 1]->NoteName, NoteNameOf(NoteList[3]));
    // Rotated, every page is portrait: as wide as the board, twice as high.
    for (int n = 3; n < 8; ++n)
        EXPECT_EQ(QImage(WorkFolder + NoteList[n]).size(), QSize(1024, 2048)) << n;
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 2048));
    EXPECT_FALSE(QFileInfo::exists(tiff)) << "the handed-over file is deleted";
    EXPECT_TRUE(QFileInfo::exists(other.fileName())) << "and nothing else";
    EXPECT_EQ(w->State(), TfrmTiffImport::tsHidden);
    EXPECT_EQ(NoteList.removeDuplicates(), 0);
}

TEST_F(PrintedTiff, EveryDocumentRoutePreparesTheVirtualPrinterAndClosesTheSpotlight) {
    // A print system with the virtual printer, which remembers the page defaults it was given.
    struct Printers : TPrinterSystem {
        QStringList defaults;
        QString DefaultPrinter() override { return {}; }
        // Only the virtual printer's name leads to a queue, and the queue's name differs from the
        // one asked for. The defaults recorded below must carry the queue name.
        QString FindPrinter(const QString& Name) override {
            return Name == QLatin1String(kVirtualPrinterName) ? QStringLiteral("Scribora_Virtual_Printer")
                                                              : QString();
        }
        bool SetDefaultPrinter(const QString&) override { return true; }
        bool SetPrinterDefaults(const QString& Queue, bool Portrait) override {
            defaults << Queue + (Portrait ? ":portrait" : ":landscape");
            return true;
        }
    } printers;
    // The print system is a local of this test, so the pointer is set back to null before the test
    // ends.
    SetPrinterSystem(&printers);
    QString opened;
    TfrmCanvas::DocumentOpener = [&](const QString& file) { return opened = file, true; };
    const QString doc = files.path() + "/lesson.docx";
    // The temporary QFile creates an empty document and closes it at the end of the statement; no
    // content is needed because the opener is replaced.
    QFile(doc).open(QIODevice::WriteOnly);
    const QString pdf = files.path() + "/lesson.pdf";
    MakePdf(pdf, 2);
    for (const QString& chosen : {doc, pdf}) {
        SCOPED_TRACE(chosen.toStdString());
        // Cleared for each document, so the second route cannot pass on what the first one set.
        // Exactly one entry is expected per route.
        printers.defaults.clear();
        QFile old(outFolder + "/old.tif"); // an earlier job's pages
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        board->mnuSpotlight->trigger();
        // The pointer is used again after the import, so the spotlight is expected to be hidden,
        // not destroyed.
        QWidget* spot = FindToolWindow("frmSpot");
        ASSERT_NE(spot, nullptr);
        ASSERT_TRUE(spot->isVisible());
        if (chosen == pdf) {
            ImportPdf(pdf, 1, 1);
        } else {
            TfrmCanvas::FileDialogAnswerer = [doc](QFileDialog*) { return QStringList{doc}; };
            board->DocumentPrint();
            EXPECT_EQ(opened, doc);
            // Without this the board would still be parked off the screen when the next document
            // is opened.
            board->WMActivate(1); // back from the document's own program
        }
        EXPECT_EQ(printers.defaults, QStringList{"Scribora_Virtual_Printer:portrait"});
        EXPECT_TRUE(QDir(outFolder).isEmpty()) << "no earlier job's pages are left to be taken";
        EXPECT_FALSE(spot->isVisible()) << "the imported pages are not hidden behind the spotlight";
    }
    SetPrinterSystem(nullptr);
}

TEST_F(PrintedTiff, HandOversFromOutsideTheFolderOrAnotherUserAreRefused) {
    PrintJobBegins();
    TfrmTiffImport* w = board->frmTiffImport;
    ASSERT_NE(w, nullptr);
    const QString outside = PrintedFile(files.path(), {100, 200});
    // The exit code is 0 for a refused file as well: it says only that the message was delivered.
    // Whether the file was taken shows in the window's state and in TiffName.
    EXPECT_EQ(HandOver(outside), 0);
    EXPECT_EQ(w->State(), TfrmTiffImport::tsWaiting);
    EXPECT_TRUE(w->TiffName.isEmpty());
    // This path begins with the text of the allowed folder but climbs out of it again, so
    // comparing the beginnings of the names would not be enough.
    EXPECT_EQ(HandOver(outFolder + "/../../VantorixVPrinter/Imported/../../x.tif"), 0);
    EXPECT_EQ(HandOver(outFolder + "/missing.tif"), 0);
    EXPECT_EQ(w->State(), TfrmTiffImport::tsWaiting);
    // A link in the folder to a file elsewhere is not taken either.
    ASSERT_TRUE(QFile::link(outside, outFolder + "/link.tif"));
    // Asked directly, without a hand-over: the link itself lies in the folder, so the decision has
    // to follow it to its target.
    EXPECT_FALSE(w->AcceptsFile(outFolder + "/link.tif"));
    // Only root can give a file to another user, so this part is passed over in an ordinary run.
    if (geteuid() == 0) {
        const QString foreign = PrintedFile(outFolder, {100, 200});
        ASSERT_EQ(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        EXPECT_EQ(HandOver(foreign), 0);
        EXPECT_EQ(w->State(), TfrmTiffImport::tsWaiting);
        EXPECT_TRUE(QFileInfo::exists(foreign));
    }
    EXPECT_EQ(NoteList.size(), 1);
    w->btnCancelClick();
    // The file that was refused must survive both the refusals and the cancel.
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(Documents, NotesTwoToFourOfFivePrintAsThreePagesInTheirOrientation) {
    for (int i = 0; i < 4; ++i)
        board->LoadNote(pkPlain);
    // A portrait page is added and moved to be note 3.
    board->MemBmpToCache(board->CurrNote());
    QString name;
    const QString tall = Picture(files.path(), "tall.png", {500, 1000}, Qt::blue);
    board->AddImportedPage(tall, name);
    // Index 5 is the sixth note, just added, and index 2 makes it note 3. The cache list gets the
    // same move, or the notes would be paired with the wrong cached pictures.
    NoteList.move(5, 2);
    CacheNoteList.move(5, 2);
    ASSERT_EQ(NoteList.size(), 6);
    // The lists were reordered behind the board's back, so a note is chosen and loaded afresh
    // before anything is printed.
    board->SetCurrNote(1);
    board->LoadCurrNote();
    TfrmPrint::ModalRunner = [](TfrmPrint& d) {
        d.rbSelPage->setChecked(true);
        d.udFirstPage->setValue(2);
        d.udLastPage->setValue(4);
        return int(QDialog::Accepted);
    };
    const QString out = files.path();
    TfrmPrint::PrinterList = [] { return QStringList{"Test PDF"}; };
    // The factory is called once for each job, numbered from 0, and puts each into a PDF of its
    // own. This is how every note can have its own orientation and be examined separately.
    TfrmPrint::PrinterFactory = [out](const QString&, int job) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setOutputFileName(out + QString("/job%1.pdf").arg(job));
        return p;
    };
    board->mnuPrintNoteClick();
    const QRegularExpression size("Page size:\\s+([0-9.]+) x ([0-9.]+)");
    // Jobs 0, 1 and 2 are notes 2, 3 and 4, and only note 3 is the tall picture.
    const bool portrait[] = {false, true, false};
    for (int job = 0; job < 3; ++job) {
        const QString info = RunTool("pdfinfo", {out + QString("/job%1.pdf").arg(job)});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1"))) << job << info.toStdString();
        const auto m = size.match(info);
        ASSERT_TRUE(m.hasMatch()) << job;
        // A page narrower than it is high is portrait: A4 is about 595 x 842 points upright and
        // 842 x 595 across.
        EXPECT_EQ(m.captured(1).toDouble() < m.captured(2).toDouble(), portrait[job]) << job;
    }
    // A fourth file would mean that a note beyond the chosen range was printed.
    EXPECT_FALSE(QFileInfo::exists(out + "/job3.pdf"));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join("|").toStdString();
}

TEST_F(Documents, PrintingWithoutAPrinterSaysSoBeforeTheDialog) {
    TfrmPrint::PrinterList = [] { return QStringList{}; };
    bool opened = false;
    TfrmPrint::ModalRunner = [&](TfrmPrint&) {
        opened = true;
        return int(QDialog::Accepted);
    };
    // Triggered through the menu entry, so the printer check is tested on the way the user takes.
    // The dialog's hook only records that it was reached.
    board->mnuPrintNote->trigger();
    EXPECT_FALSE(opened) << "no dialog with nothing to print on";
    EXPECT_EQ(Asked, QStringList{LangText("Messages", 192)});
}

TEST_F(Documents, AllNotesExportAsNumberedPicturesAndAsOnePdf) {
    for (int i = 0; i < 2; ++i)
        board->LoadNote(pkPlain);
    const QString folder = files.path() + "/saved";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Numbering starts at 001, so an existing 000 is no clash and must not raise the overwrite
    // question.
    Picture(folder, "noname000.jpg", {4, 4}, Qt::red, "JPG");
    // Installs the save dialog's hook for one format. It confirms the suggested name and types the
    // folder with a trailing slash, which the stored setting must not keep.
    auto answer = [folder](bool pdf) {
        TfrmSelSlideSave::ModalRunner = [folder, pdf](TfrmSelSlideSave& d) {
            EXPECT_EQ(d.edtFileName->text(), "noname");
            d.edtFolderName->setText(folder + "/");
            d.gbEntireSlide->setChecked(true);
            (pdf ? d.rbPdf : d.rbJpg)->setChecked(true);
            d.btnOkClick();
            return d.result();
        };
    };
    answer(false);
    board->mnuSaveNoteClick();
    for (const char* n : {"noname001.jpg", "noname002.jpg", "noname003.jpg"})
        EXPECT_EQ(QImage(folder + "/" + n).size(), QSize(1024, 768)) << n;
    EXPECT_FALSE(QFileInfo::exists(folder + "/noname004.jpg"));
    EXPECT_TRUE(Asked.isEmpty()) << "an existing noname000.jpg raises no question";
    EXPECT_EQ(ConfigInfo.SaveNote, folder) << "kept without the trailing slash";

    answer(true);
    board->mnuSaveNoteClick();
    const QString info = RunTool("pdfinfo", {folder + "/noname.pdf"});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3"))) << info.toStdString();
    // Five files are four pictures, noname000 to noname003, and the one PDF.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5) << "no one-page file stays behind";

    // Saving again asks before overwriting; No keeps the old files.
    Answers = {vx::IDNO};
    // The hook is still set to PDF, so this save meets the existing noname.pdf. One message in
    // total also shows that the two earlier saves asked nothing.
    board->mnuSaveNoteClick();
    EXPECT_EQ(Asked.size(), 1);
}

TEST_F(Documents, PreviewPlacesTheLogoByItsPosition) {
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoFile = files.path() + "/logo.png";
    ASSERT_TRUE(logo.save(logoFile));
    // The centres follow from the scale: 100 * 396 / 1024 is about 39 and 50 * 297 / 768 about 19.
    // Position 5 starts at (396 - 39) / 2 = 178 and (297 - 19) / 2 = 139; position 9 at 396 - 39 -
    // 4 = 353 and 297 - 19 - 4 = 274.
    struct Case {
        int pos;
        QPoint centre;
    };
    // A 100 x 50 logo of a 1024 x 768 board is 39 x 19 on the 396 x 297 preview, 4 from the edges.
    for (const Case& c :
         {Case{1, {4 + 19, 4 + 9}}, Case{5, {178 + 19, 139 + 9}}, Case{9, {353 + 19, 274 + 9}}}) {
        TfrmPreview preview(board.get());
        preview.LogoFile = logoFile;
        preview.BColor = 0xFFFFFF;
        preview.BoardSize = QSize(1024, 768);
        preview.LogoPos = c.pos;
        preview.DrawImage();
        // The alpha byte is forced to full, since qRgb() returns opaque colours and the preview's
        // format may leave that byte different.
        EXPECT_EQ(preview.Preview.pixel(c.centre) | 0xFF000000u, qRgb(255, 0, 0)) << c.pos;
        // The point (200, 60) lies outside all three logo places, so it catches a logo drawn over
        // the whole preview.
        EXPECT_NE(preview.Preview.pixel(200, 60) | 0xFF000000u, qRgb(255, 0, 0)) << c.pos;
        EXPECT_TRUE(QFileInfo::exists(TempFolder + "_Preview.bmp"));
    }
}

// A picture the open or the note cache makes again when needed is written without forcing it to
// the disk, yet replaces the file whole, as the project's own pictures are, and says when it fails.
TEST(NoteBitmaps, DerivedPictureReplacesTheFileWholeLikeTheDurableOne) {
    QTemporaryDir dir;
    // The size keeps the gradient within a byte: 63 * 4 = 252 and 47 * 5 = 235, so neighbouring
    // pixels differ and a shifted or cut picture would show.
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) % 256));
    const QString durable = dir.path() + "/durable.bmp", derived = dir.path() + "/derived.bmp";
    {
        QFile old(derived);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Even at four bytes a pixel the picture takes about 12 KB, so writing over the start of
        // this file would leave a long tail of x behind. The block closes the file before it is
        // replaced.
        old.write(QByteArray(100000, 'x')); // longer than the picture: nothing of it may stay
    }
    SaveNoteBitmap(picture, durable);
    SaveDerivedNoteBitmap(picture, derived);
    EXPECT_EQ(ReadPictureFile(derived), ReadPictureFile(durable));
    QFile a(durable), b(derived);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Equal pictures are not enough: both ways of saving must produce the same bytes, so either
    // file can stand in for the other.
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
    EXPECT_THROW(SaveDerivedNoteBitmap(picture, dir.path() + "/missing/derived.bmp"), std::runtime_error);
    // A null picture must be refused before the existing file is touched; the check after it reads
    // the old picture back.
    EXPECT_THROW(SaveDerivedNoteBitmap(QImage(), derived), std::runtime_error);
    EXPECT_EQ(ReadPictureFile(derived), ReadPictureFile(durable)); // a failed write leaves the file
}
