// The main window's tools: the options window, the volume controls on the system mixer, and
// printing notes.
#include "player/shell/player_main.h"

#include "player/files/player_texts.h"
#include "player/shell/config_window.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/player_print.h"
#include "player/shell/player_volume.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/print_dialogs.h"

#include "platform/mixer.h"
#include "platform/msgbox.h"
#include "platform/winmsg/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

// ---- options

void TfrmPlayerMain::btnConfigClick() {
    player::TfrmConfig dialog(LanguageId, UpdateOffered, this);
    ApplyLanguageFont(&dialog);
    dialog.Fill(Config);
    const int result = dialog.ShowModal();
    // A language chosen applies at the next start, however the window was closed.
    if (dialog.ChosenLanguage != 0) Config.Language = dialog.ChosenLanguage;
    // Past this point only an accepted dialog counts: closing it any other way leaves Config as it
    // was, apart from the language, and starts no update check.
    if (result != QDialog::Accepted) return;
    dialog.Apply(Config);
    // StartUpdateCheck takes the server from Config, so it has to follow Apply.
    if (dialog.Tag == 1) StartUpdateCheck(true);
}

// ---- volume

void TfrmPlayerMain::SetupVolume() {
    // The controls follow the sound output: a machine that can play sound gets them, whether
    // or not it has a microphone.
    Volume =
        FOptions.SystemMixer ? std::make_unique<TPlayerVolume>() : std::make_unique<TPlayerVolume>(nullptr);
    HasAudioOutput = Volume->Valid();
    const int value = HasAudioOutput ? Volume->GetMasterVolumeValue() : -1;
    // A negative value means there is no volume to control. The method then ends before the timer
    // is created, so nothing polls the mixer.
    if (value < 0) {
        jtVolume->hide();
        btnMute->hide();
        frmToolFrontForm->jtVolume->hide();
        frmToolFrontForm->btnMute->SetEnabled(false);
        HasAudioOutput = false;
        return;
    }
    for (TCorvelTracker* t : {jtVolume, frmToolFrontForm->jtVolume}) {
        t->SetMaximum(100);
        t->SetValue(value);
    }
    // The last known values are the timer's baseline. Filled before it starts, they keep the first
    // tick from reporting the present state as a change.
    FLastVolume = value;
    FLastMute = Volume->GetMasterMuteValue();
    ChangeMuteBtn();
    // Changes made elsewhere (the desktop's mixer) reach both sliders and mute buttons.
    tmrMixer = new QTimer(this);
    tmrMixer->setInterval(500);
    connect(tmrMixer, &QTimer::timeout, this, [this] {
        // A change made while the slider is hidden is not lost: the last known values stay as they
        // are, so the first tick with the slider visible again finds the difference.
        if (!jtVolume->isVisible() || !Volume) return;
        const int v = Volume->GetMasterVolumeValue();
        const bool muted = Volume->GetMasterMuteValue();
        // A negative reading leaves the sliders alone. With 40 known and 55 read, both sliders go
        // to 55 once; later ticks that read 55 do nothing and so do not disturb a slider being
        // dragged.
        if (v >= 0 && v != FLastVolume) {
            FLastVolume = v;
            jtVolume->SetValue(v);
            frmToolFrontForm->jtVolume->SetValue(v);
        }
        if (muted != FLastMute) {
            FLastMute = muted;
            WndProc(muted ? vx::msg::WM_PLAYER_MUTE_ON : vx::msg::WM_PLAYER_MUTE_OFF, 0, 0);
        }
    });
    tmrMixer->start();
}

void TfrmPlayerMain::ApplyMuteFaces(bool Muted) {
    const QImage face = FindPngResource(Muted ? QStringLiteral("VOLUME_OFF") : QStringLiteral("VOLUME_ON"));
    for (TPngImageButton* b : {btnMute, frmToolFrontForm->btnMute}) {
        b->SetPngNormal(face);
        b->SetPngEnter(face);
        b->SetPngPress(face);
        b->SetPngDisable(face);
        b->update();
    }
}

void TfrmPlayerMain::ChangeMuteBtn() {
    if (!Volume || !HasAudioOutput) return;
    // Read back from the mixer, so the faces show what it really holds. Storing it keeps the timer
    // from reporting the same change again.
    FLastMute = Volume->GetMasterMuteValue();
    ApplyMuteFaces(FLastMute);
}

void TfrmPlayerMain::btnMuteClick() {
    if (!Volume || !HasAudioOutput) return;
    // Toggles from the mixer's present state, since FLastMute can lag behind a change made
    // elsewhere until the next tick.
    Volume->SetMasterMuteValue(!Volume->GetMasterMuteValue());
    ChangeMuteBtn();
}

void TfrmPlayerMain::VolumeReleased(int Value) {
    if (!Volume || !HasAudioOutput) return;
    Volume->SetMasterVolumeValue(Value);
    // Recorded at once so that the timer does not take the user's own change for a foreign one.
    FLastVolume = Value;
    jtVolume->SetValue(Value);
    frmToolFrontForm->jtVolume->SetValue(Value);
}

void TfrmPlayerMain::UpVolume() {
    jtVolume->SetValue(UpVolumeValue(int(jtVolume->Value()), int(jtVolume->Maximum())));
    frmToolFrontForm->jtVolume->SetValue(jtVolume->Value());
}

void TfrmPlayerMain::DownVolume() {
    jtVolume->SetValue(
        DownVolumeValue(int(jtVolume->Value()), jtVolume->Minimum(), int(jtVolume->Maximum())));
    frmToolFrontForm->jtVolume->SetValue(jtVolume->Value());
}

// ---- printing

QStringList TfrmPlayerMain::NoteImageFiles() const {
    // CacheFolder is joined without a separator and so has to end with one. The list keeps
    // NoteList's order: entry 0 is note 1, which PrintNoteImages counts on.
    QStringList files;
    for (const QString& name : NoteList())
        files << Folders.CacheFolder + name;
    return files;
}

void TfrmPlayerMain::btnPrintClick() {
    const int count = int(NoteList().size());
    if (!LessonLoaded || count == 0) return;
    TfrmPrint dialog(this);
    dialog.setWindowTitle(PlayerText("Print", 600));
    dialog.gbSelPrint->setTitle(PlayerText("Print", 601));
    dialog.lblPrint->setText(PlayerText("Print", 602));
    dialog.rbCurPage->setText(PlayerText("Print", 603));
    dialog.rbEntirePage->setText(PlayerText("Print", 604));
    dialog.rbSelPage->setText(PlayerText("Print", 605));
    dialog.btnOk->setText(PlayerText("Common", 1));
    dialog.btnCancel->setText(PlayerText("Common", 2));
    // The ranges go first because a spin box limits a value to its range. With the default upper
    // limit of 99, a last note of 150 would be cut to 99.
    for (QSpinBox* s : {dialog.udFirstPage, dialog.udLastPage})
        s->setRange(1, count);
    dialog.udFirstPage->setValue(1);
    dialog.udLastPage->setValue(count);
    if (dialog.ShowModal() != QDialog::Accepted) return;
    const TPrintChoice choice = dialog.rbCurPage->isChecked()      ? TPrintChoice::CurrentNote
                                : dialog.rbEntirePage->isChecked() ? TPrintChoice::AllNotes
                                                                   : TPrintChoice::SelectedNotes;
    const TPrintRange range =
        NotesToPrint(choice, S.CurrNote(), count, dialog.udFirstPage->value(), dialog.udLastPage->value());
    std::unique_ptr<QPrinter> printer = TfrmPrint::MakePrinter(dialog.cbPrinters->currentText(), 0);
    if (!printer) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PrintNoteImages(*printer, NoteImageFiles(), range, S.MemBmp.width() > S.MemBmp.height());
    } catch (const std::exception& e) {
        // The override cursor has to be restored on both ways out. On failure that comes before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), QString::fromUtf8(e.what()),
                           vx::MB_ICONERROR);
        return;
    }
    QApplication::restoreOverrideCursor();
}
