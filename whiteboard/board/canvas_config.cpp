// The options dialog as the board runs it: the settings go in, the user edits them, and what
// the user confirmed is stored and, where it takes effect at once, applied.
#include "whiteboard/board/canvas.h"
#include "whiteboard/media/capture_devices.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/config_dialog.h"
#include "whiteboard/widgets/progress_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

// Keeps the override cursor for a scope.
struct TWaitCursor {
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void TfrmCanvas::mnuConfigClick() {
    if (fZoom.FBGScale != 1.0f) SetZoom(4);
    MemBmpToCache(fNotes.FCurrNote);
    SetFormFloat();
    struct TFloatBack {
        TfrmCanvas* Board;
        ~TFloatBack() { Board->UnSetFormFloat(); }
    } floatBack{this};

    TConfigContext context;
    context.VideoDevices = VideoDeviceList;
    context.AudioDevices = AudioDeviceList;
    context.ScreenRecording = fRecording.FRecState == rcScreenRecording;
    context.NewVersionFound = NewVersionFound();
    context.BoardSize = size();
    TfrmConfig dlg(*this, context, this);
    dlg.LoadSettings(ConfigInfo);
    // The list shows the first server when none was chosen yet; the setting follows it.
    if (ConfigInfo.UpdateServerIndex == -1) ConfigInfo.UpdateServerIndex = 0;
    if (dlg.RunModal() != QDialog::Accepted) return;

    TWaitCursor wait;
    dlg.StoreSettings(ConfigInfo);
    const TToolPosition chosen = dlg.ChosenToolPosition();
    if (chosen != fpNone && chosen != fToolBars.FToolPosition) SetToolPosition(chosen);

    TNoteLook stored;
    stored.NoteColor = ConfigInfo.NoteColor;
    stored.LogoFile = ConfigInfo.LogoFile;
    stored.LogoPos = ConfigInfo.LogoPos;
    stored.LogoTrans = ConfigInfo.LogoTrans;
    stored.BGFile = ConfigInfo.BGFile;
    stored.BGTrans = ConfigInfo.BGTrans;
    const TNoteLook look = dlg.NoteLook();
    if (!(look == stored)) {
        if (look.NoteColor >= 0) ConfigInfo.NoteColor = look.NoteColor;
        ConfigInfo.LogoFile = look.LogoFile;
        if (look.LogoPos != 0) ConfigInfo.LogoPos = look.LogoPos;
        ConfigInfo.LogoTrans = look.LogoTrans;
        ConfigInfo.BGFile = look.BGFile;
        ConfigInfo.BGTrans = look.BGTrans;
        RepaintPlainNotes();
        RebuildNoteCacheForLook();
    }
    LoadCurrNote();
    // The dialog's Update button: check again now, on the server just chosen.
    if (dlg.Tag == 1) StartUpdateCheck();
}

void TfrmCanvas::RebuildNoteCacheForLook() {
    const int notes = int(NoteList.size());
    if (notes == 0) return;
    // A few notes rebuild at once; a longer project shows its progress.
    if (notes <= 5) {
        RebuildNoteCache(false);
        return;
    }
    auto* progress = new TfrmProgress(this);
    frmProgress = progress;
    progress->setWindowTitle(LangText("Progress", 1100));
    progress->lblStatus->setText(QString());
    progress->ProgressBar->setMaximum(notes);
    progress->show();
    struct TClose {
        TfrmProgress* Window;
        ~TClose() {
            Window->close();
            if (frmProgress == Window) frmProgress = nullptr;
            delete Window;
        }
    } close{progress};
    RebuildNoteCache(true);
}
