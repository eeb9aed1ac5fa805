// The main window's life: creation, first showing, closing, and its table of window messages.
#include "player/shell/player_main.h"
#include <QStackedWidget>

#include "player/files/player_texts.h"
#include "player/files/player_update.h"
#include "player/media/mpv_media.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "player/shell/player_language.h"
#include "player/shell/player_volume.h"
#include "whiteboard/model/pending_updater.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/programfolder.h"

#include "platform/periodic_timer.h"
#include "platform/winmsg/copydata.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

void TfrmPlayerMain::FormCreate() {
    Files = StartPlayerFiles();
    const int system = FOptions.SystemLanguage != 0 ? FOptions.SystemLanguage : SystemLanguageId();
    LanguageId = LoadPlayerLanguage(ChooseLanguageId(Config.Language, system));
    const TLanguageFont lf = PlayerLanguageFont(LanguageId);
    QFont f(QString::fromLatin1(lf.Name), lf.Size);
    setFont(f);
    setLayoutDirection(lf.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    ApplyLanguageFont(frmToolFrontForm);
    setWindowIcon(QIcon(QPixmap::fromImage(FindPngResource(QStringLiteral("icon1")))));
    setWindowTitle(QStringLiteral("Scribora Player 4"));
    FirstShow = true;
    MediaPlayer = std::make_unique<TMpvMediaControl>(FOptions.AudioOut);
    MediaPlayer->Events = &FEvents;
    tmrMedia->start();
}

void TfrmPlayerMain::ApplyLanguageFont(QWidget* Window) const {
    // Windows of their own take no font or direction from the main window by themselves.
    if (!Window) return;
    Window->setFont(font());
    Window->setLayoutDirection(layoutDirection());
}

void TfrmPlayerMain::FormShow() {
    if (FirstShow) {
        FirstShow = false;
        SetupVolume();
        LayoutTrackers();
        FillRecentList();
        nbSmall->setCurrentWidget(tsSmallDummy);
        AdvPageControl1->setCurrentIndex(0);
        FSplitterNotices = 0;
        ApplyTexts();
        SyncControls();
        HoldLayoutPause();
        setGeometry(NormalBounds());
        SavedBounds = geometry();
        // An update left a newer updater in the program's "temp" folder: it takes its place now.
        ReplacePendingUpdater(vx::ProgramFolder());
        Splitter->setSizes({kStartLeftPanel, std::max(0, width() - kStartLeftPanel)});
        ApplyLeftPanelLayout(false);
        StartUpdateCheck(Config.UseUpkeeper);
    }
    if (!CommandLineFile.isEmpty()) tmpOpenContents->start();
}

void TfrmPlayerMain::FormClose() {
    Closing = true;
    // Closing never stops half-way: whatever fails, the board is still told and the window goes.
    try {
        if (Session) Session->Closing = true;
        tmrPause->stop();
        StopNoteThumbnails();
        if (MediaPlayer) {
            MediaPlayer->Events = nullptr;
            MediaPlayer->Stop();
        }
        StopClocks();
    } catch (...) {
    }
    try {
        // The lesson's state written back, the recent list and the settings saved.
        ClosePlayerFiles(Files, jtMediaTracker->Value());
    } catch (...) {
    }
    try {
        if (const vx::msg::HWND board = vx::msg::FindWindow(QString::fromLatin1(vx::msg::CLASS_CANVAS)))
            vx::msg::PostMessage(board, vx::msg::WM_PLAYER_CLOSED, 0, 0);
    } catch (...) {
    }
    try {
        FinishUpdateAtClose();
    } catch (...) {
    }
}

void TfrmPlayerMain::DeleteLessonFolders() {
    DeleteWorkFolders(Folders);
}

intptr_t TfrmPlayerMain::WndProc(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
    using namespace vx::msg;
    switch (Msg) {
    case WM_COPYDATA: {
        // LParam points at the received copy; only the string within its bytes is read.
        const auto* data = reinterpret_cast<const CopyData*>(LParam);
        showNormal();
        raise();
        activateWindow();
        if (!data) return 0;
        const QString path = UnpackCopyDataString(data->data);
        if (ContentsKindOf(path) == TContentsKind::None) return 0;
        FPostedFile = path;
        // Opened after the sender has been released.
        QMetaObject::invokeMethod(
            this, [this] { WndProc(WM_PLAYER_OPEN_POSTED, 0, 0); }, Qt::QueuedConnection);
        return 1;
    }
    case WM_CLOSE:
        close();
        return 0;
    case WM_PLAYER_STOP:
        btnStopClick();
        return 0;
    case WM_PLAYER_OPEN_POSTED:
        OpenContents(FPostedFile);
        return 0;
    case WM_PLAYER_UPDATE_ACCEPTED:
        UpdateAccepted = true;
        close();
        return 0;
    case WM_PLAYER_MUTE_ON:
        ApplyMuteFaces(true);
        return 0;
    case WM_PLAYER_MUTE_OFF:
        ApplyMuteFaces(false);
        return 0;
    case WM_PLAYER_SERVER_LIST_READY:
        // The server list has been refreshed: the server chosen in the options becomes the one
        // handed to the updater, and a normal check asks it. Without a list nothing happens.
        StartUpdateCheckAgainst(PlayerListServer(Config.ServerIndex), Config.UseUpkeeper);
        return 0;
    default:
        (void)WParam;
        return 0;
    }
}
