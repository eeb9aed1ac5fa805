// Printing of notes: the print command (each chosen note as a job of one page) and the virtual
// printer as the default printer while the board runs.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/print_dialogs.h"

#include "platform/msgbox.h"

#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

// Prints the chosen notes from their cached pictures, one job for each note, and switches the
// system's default printer to the virtual one and back. The current note is written to the cache
// first, so its latest strokes are on the page.
void TfrmCanvas::mnuPrintNoteClick() {
    try {
        MemBmpToCache(fNotes.FCurrNote);
    } catch (const std::exception& e) {
        ShowOperationError(e);
        return;
    }
    // Without a printer the dialog could offer nothing to print on: say so before it opens.
    if (TfrmPrint::AvailablePrinters().isEmpty()) {
        DisplayMsg(LangText("Messages", 192), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    TfrmPrint dlg(this);
    SetFormFloat();
    const int n = int(NoteList.size());
    dlg.udFirstPage->setMaximum(std::max(1, n));
    dlg.udFirstPage->setValue(1);
    // The maximum is set before the value, since a spin box cuts a value down to its maximum,
    // which is 99 by default.
    dlg.udLastPage->setMaximum(std::max(1, n));
    dlg.udLastPage->setValue(n);
    if (dlg.ShowModal() == QDialog::Accepted) {
        TWaitCursor wait;
        const QString printer = dlg.cbPrinters->currentText();
        // The current note alone, unless one of the buttons below widens the range.
        int first = fNotes.FCurrNote, last = fNotes.FCurrNote;
        if (dlg.rbEntirePage->isChecked()) {
            first = 1;
            last = n;
        } else if (dlg.rbSelPage->isChecked()) {
            first = dlg.udFirstPage->value();
            last = dlg.udLastPage->value();
        }
        first = std::max(first, 1);
        // Keeps k - 1 inside CacheNoteList. A range whose first page is past its last prints
        // nothing.
        last = std::min<int>(last, int(CacheNoteList.size()));
        for (int k = first, job = 0; k <= last; ++k, ++job) {
            const QImage picture = ReadPictureFile(CacheFolder + CacheNoteList[k - 1]);
            // Jobs count from 0 whatever the first note is: notes 4 to 6 are jobs 0 to 2.
            std::unique_ptr<QPrinter> p = TfrmPrint::MakePrinter(printer, job);
            if (!p || !PrintPictureJob(*p, picture)) {
                wait.Pause();
                DisplayMsg(QStringLiteral("Note %1 could not be printed on \"%2\".").arg(k).arg(printer),
                           vx::MB_ICONERROR, vx::MB_OK);
                // One failure ends the run, so the remaining notes are not sent.
                break;
            }
        }
    }
    // Undoes SetFormFloat after printing, a cancelled dialog or a failed job alike.
    UnSetFormFloat();
}

void TfrmCanvas::SwitchDefaultPrinter() {
    SwitchToVirtualPrinter(CupsPrinters());
}

void TfrmCanvas::RestorePrevDefaultPrinter() {
    RestoreDefaultPrinter(CupsPrinters());
}
