#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/msgbox.h"

#include "platform/testing/qt_app.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {} // namespace

TEST(DisplayMsg, CaptionCodesAndTheFloatingPaletteLayer) {
    vx::testing::TestApp();
    TfrmCanvas board;
    QWidget palette;
    palette.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetFrmFloatMain(&palette);
    board.SetToolPosition(fpFloating);

    vx::MessageRequest seen;
    bool paletteOnTopDuringBox = true;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        seen = r;
        paletteOnTopDuringBox = palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return vx::IDNO;
    });
    EXPECT_EQ(board.DisplayMsg("Erase all?", vx::MB_ICONQUESTION, vx::MB_YESNO), vx::IDNO);
    EXPECT_EQ(seen.caption, "Scribora 4");
    EXPECT_EQ(seen.text, "Erase all?");
    EXPECT_EQ(seen.style, vx::MB_ICONQUESTION | vx::MB_YESNO | vx::MB_TOPMOST);
    EXPECT_FALSE(paletteOnTopDuringBox);                                   // out of the way of the box
    EXPECT_TRUE(palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // and back afterwards

    // Outside the floating layout the palette is left alone.
    board.SetToolPosition(fpBottom);
    board.DisplayMsg("Saved", vx::MB_ICONINFORMATION, vx::MB_OK);
    EXPECT_TRUE(paletteOnTopDuringBox);
    vx::SetMessageAnswerer({});
    SetFrmFloatMain(nullptr);
}

TEST(MainMenu, LanguageItemStoresTheChoiceAndQuitCloses) {
    vx::testing::TestApp();
    auto board = std::make_unique<TfrmCanvas>();
    board->show();
    std::vector<QString> asked;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        asked.push_back(r.text);
        return vx::IDOK;
    });
    const int before = ConfigInfo.Language;
    QAction* kor = board->findChild<QAction*>("mnuKOR");
    ASSERT_NE(kor, nullptr);
    kor->trigger();
    EXPECT_EQ(ConfigInfo.Language, 1042);
    EXPECT_TRUE(kor->isChecked());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], LangText("Config", 318));
    ConfigInfo.Language = before;

    // Features that are not part of the board yet are greyed, never silently inert.
    for (const char* name : {"mnuVk", "mnuSpotlight", "mnuWarpScreen", "mnuConfig"}) {
        QAction* a = board->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    EXPECT_TRUE(board->mnuSendFile->isEnabled());
    for (const char* name : {"mnuSaveNote", "mnuPrintNote"})
        EXPECT_TRUE(board->findChild<QAction*>(name)->isEnabled()) << name;
    for (TPngImageButton* b : {board->btnStop, board->btnSwapMode, board->btnStopLR})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Recording is part of the board: the record buttons wait for a press.
    for (TPngImageButton* b : {board->btnRec, board->btnRecLR})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    QAction* quit = board->findChild<QAction*>("mnuClose");
    ASSERT_NE(quit, nullptr);
    const QString work = WorkFolder;
    ASSERT_TRUE(QFileInfo::exists(work));
    quit->trigger();
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(QFileInfo::exists(work)) << "the work folder goes at a normal close";
    vx::SetMessageAnswerer({});
}
