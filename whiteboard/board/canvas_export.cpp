// Notes out of the board: the save-note command writes the current note or all notes as
// pictures (BMP, JPEG, PNG) or as one PDF document.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/note_export.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/save_note_dialog.h"

#include "platform/msgbox.h"

#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

// Writes notes out from their cached pictures rather than from the live canvas, so the current
// note must be put into the cache first. Notes are numbered from 1 while the cache list starts at
// 0, and SaveNote answers false for a number outside the list. The menu command asks for folder,
// name and format, then saves pictures one by one or hands all paths to the PDF export.
bool TfrmCanvas::SaveNote(int NoteCount, const QString& Filename) {
    if (NoteCount < 1 || NoteCount > CacheNoteList.size()) return false;
    return SaveNotePicture(CacheFolder + CacheNoteList[NoteCount - 1], Filename);
}

void TfrmCanvas::mnuSaveNoteClick() {
    SetFormFloat();
    try {
        // Drawing done since the last caching would otherwise be absent from the export.
        MemBmpToCache(fNotes.FCurrNote);
        TfrmSelSlideSave dlg(this);
        dlg.NoteCount = int(NoteList.size());
        dlg.edtFolderName->setText(ConfigInfo.SaveNote);
        if (dlg.ShowModal() == QDialog::Accepted) {
            TWaitCursor wait;
            const QString folder = dlg.edtFolderName->text();
            const QString base = folder + QLatin1Char('/') + dlg.edtFileName->text();
            ConfigInfo.SaveNote = folder;
            const QString ext = dlg.SelectedExt();
            const bool all = dlg.gbEntireSlide->isChecked();
            const int count = int(CacheNoteList.size());
            if (ext != QLatin1String(".pdf")) {
                auto save = [&](int k, const QString& name) {
                    // A failed note ends the run through the exception; pictures already written
                    // stay on disk.
                    if (!SaveNote(k, name))
                        throw std::runtime_error(
                            QStringLiteral("Cannot write \"%1\"").arg(name).toStdString());
                };
                if (!all)
                    save(fNotes.FCurrNote, base + ext);
                else
                    for (int k = 1; k <= count; ++k)
                        save(k, base + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')) + ext);
            } else {
                QStringList pictures;
                if (!all) {
                    if (fNotes.FCurrNote >= 1 && fNotes.FCurrNote <= count)
                        pictures << CacheFolder + CacheNoteList[fNotes.FCurrNote - 1];
                } else {
                    for (const QString& n : CacheNoteList)
                        pictures << CacheFolder + n;
                }
                ExportPicturesToPdf(pictures, base + QStringLiteral(".pdf"));
            }
        }
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    // Reached after success, cancel and a reported error alike, so SetFormFloat is undone in each
    // case.
    UnSetFormFloat();
}
