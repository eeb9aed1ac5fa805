// The notes of the open document: a new document, new notes of the six paper kinds, the
// current note and its buttons, previous and next, the note list window, the note kind rule.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/note_papers.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/note_list_window.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

const QString kFloatMain = QStringLiteral("frmFloatMain"), kFloatPen = QStringLiteral("frmFloatPen");

// A control of a floating tool window by its name; null when the window or the control is missing.
QWidget* FloatControl(const QString& FormName, const QString& Name) {
    QWidget* w = FindToolWindow(FormName);
    return w ? w->findChild<QWidget*>(Name) : nullptr;
}

// A name for a new note that no note and no file of the work folder has yet: notes made within
// the same millisecond would otherwise share one name and one picture.
QString UniqueNoteFileName(int Kind) {
    QDateTime t = QDateTime::currentDateTime();
    for (int i = 0; i < 100000; ++i, t = t.addMSecs(1)) {
        const QString name = NewNoteFileName(Kind, TimeStampText(t));
        if (!NoteList.contains(name) && !QFileInfo::exists(WorkFolder + name)) return name;
    }
    throw std::runtime_error("Cannot name a new note");
}

} // namespace

// ---- A new document ------------------------------------------------------------------------

void TfrmCanvas::PrepareNew(const QString& FileName) {
    // The fill of the old document's note cache ends before its lists and folders go.
    fNotes.FCacheFill.reset();
    fShell.FClassState = csNoteDraw;
    ClearList();
    DiscardWorkFolders();
    InitTempFolder();
    CreateWorkFolders();
    fDocument.FConvertedCopy.clear();

    CurrMediaPos = 0;
    SetEventKind(ekFree);
    ChangePenWidthRes();
    SetPenTrans(ptNormal);
    SetPenColor(PenColorOfIndex(ConfigInfo.PenColor));

    if (!FileName.isEmpty()) {
        DocState.Kind = 1;
        DocState.FileName = FileName;
        DocState.Modified = false;
        SetSaveItemEnabled(false);
    } else {
        SetSaveItemEnabled(true);
        SetCurrNote(0);
        LoadNote(pkPlain);
        SetCurrNote(1);
        DocState.Kind = 0;
        DocState.FileName.clear();
        DocState.Modified = false;
    }
}

void TfrmCanvas::DiscardWorkFolders() {
    // The folders of the old document hold a picture file of every note, and its cache another:
    // hundreds of megabytes for a large project, whose deletion would hold up the new document.
    // They are renamed aside at once and deleted by a thread of their own.
    fNotes.FDiscard.reset(); // the previous deletion ends first
    if (TempFolder.isEmpty()) return;
    QStringList aside;
    for (const QString& folder : {WorkFolder, SaveFolder, CacheFolder}) {
        const QString path = folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
        if (path.isEmpty() || !path.startsWith(TempFolder) || !QFileInfo(path).isDir()) continue;
        if (folder == SaveFolder && KeepInterruptedRecording(path)) continue;
        const QString target = path + QStringLiteral(".discard");
        if (QFileInfo::exists(target)) DeleteFolder(target);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
            aside << target;
    }
    if (aside.isEmpty()) return;
    fNotes.FDiscard = std::shared_ptr<std::thread>(new std::thread([aside] {
                                                       for (const QString& f : aside)
                                                           DeleteFolder(f);
                                                   }),
                                                   [](std::thread* t) {
                                                       t->join();
                                                       delete t;
                                                   });
}

void TfrmCanvas::EnableSaveItems() {
    if (mnuSave) mnuSave->setEnabled(true);
    SetToolWindowItemEnabled(kFloatMain, QStringLiteral("mnuSave"), true);
}

void TfrmCanvas::SetSaveItemEnabled(bool On) {
    switch (fToolBars.FToolPosition) {
    case fpBottom:
    case fpTop:
        if (mnuSave) mnuSave->setEnabled(On);
        break;
    case fpLeft:
    case fpRight:
    case fpFloating:
        SetToolWindowItemEnabled(kFloatMain, QStringLiteral("mnuSave"), On);
        break;
    default:
        break;
    }
}

// ---- New notes -----------------------------------------------------------------------------

void TfrmCanvas::LoadNote(uint32_t Kind) {
    if (Kind < pkPlain || Kind > pkGraph) return;
    TWaitCursor wait;
    try {
        if (BGScale() != 1.0f) SetZoom(4);
        if (fNotes.FCurrNote != 0) MemBmpToCache(fNotes.FCurrNote);

        // A fresh bitmap of the board's size with the paper of the kind.
        const QImage paper = EmptyNotePicture(Kind);
        CreateMemBmp();
        MemBMP = paper;
        BackBmp = MemBMP.copy(); // a deep copy: MemBMP must never share its pixels
        FitPaintBoxToNote();
        CreateSlotPens();

        const QString name = UniqueNoteFileName(int(Kind));
        if (fNotes.FCurrNote == 0 || fNotes.FCurrNote == NoteList.size())
            NoteList.append(name);
        else
            InsertNoteAfterCurrent(MemBMP, name);

        // The paper alone (no logo) is what the renderer redraws the note from.
        SaveNoteBitmap(MemBMP, WorkFolder + name);
        BackBmp = MemBMP.copy();
        DrawLogo(MemBMP);

        // The spotlight and the screen curtain are not part of the board yet (their menu items
        // are disabled), so a new note has none to close.
        SetCurrNote(fNotes.FCurrNote + 1);
        AddNoteChangeEvent();
        SetEventKind(ekFree);
        RefreshRect(MemBMP.rect());
        UndoRedoClear();
        // A new note changes the document: closing must offer to save it.
        if (fRecording.FRecState != rcRecording) MarkModified();
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
}

QImage TfrmCanvas::EmptyNotePicture(uint32_t Kind) {
    // The board's size, filled with the note colour; the background file or the paper on it.
    QImage note(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    note.fill(vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255));
    if (Kind == pkPlain) {
        DrawBGFile(note);
    } else {
        const QString file = PaperFileOfKind(int(Kind), LanguageID);
        const QString path = vx::FindPathNoCase(vx::ProgramFolder(), QStringLiteral("Paper/") + file);
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage paper = path.isEmpty() ? QImage() : reader.read();
        if (paper.isNull())
            throw std::runtime_error(QStringLiteral("Cannot open the paper \"%1\"").arg(file).toStdString());
        QPainter g(&note);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(note.rect(), paper);
    }
    return note;
}

uint32_t TfrmCanvas::NoteKindOfName(const QString& NoteName) {
    // Blackboard notes are named "d_...", plain ones "w_..."; the ruled papers carry no sign of
    // their kind in the name, so such a note comes back plain.
    return NoteName.startsWith(QLatin1String("d_"), Qt::CaseInsensitive) ? pkBlackboard : pkPlain;
}

void TfrmCanvas::btnPaperClick() {
    LoadNote(pkPlain);
}

void TfrmCanvas::InsertNoteAfterCurrent(const QImage& /*Bmp*/, const QString& Name) {
    const int at = std::max(0, fNotes.FCurrNote);
    CacheNoteList.insert(std::min<qsizetype>(at, CacheNoteList.size()), Name);
    NoteList.insert(std::min<qsizetype>(at, NoteList.size()), Name);
    SaveNoteBitmap(MemBMP, CacheFolder + Name);
}

int TfrmCanvas::FindNoteIndex(const QString& Name) const {
    return int(NoteList.indexOf(Name));
}

// ---- The current note ------------------------------------------------------------------------

void TfrmCanvas::SetCurrNote(int32_t Value) {
    fNotes.FCurrNote = Value;
    ClearSelObjs();
    const int n = int(NoteList.size());
    bool prev = true, next = true;
    if (Value == 1 && n == 1) {
        prev = next = false;
    } else if (Value == 1 && n > 1) {
        prev = false;
    } else if (Value == n && n > 1) {
        next = false;
    }
    for (TPngImageButton* b : {btnPrev, btnPrevLR})
        if (b) b->SetEnabled(prev);
    for (TPngImageButton* b : {btnNext, btnNextLR})
        if (b) b->SetEnabled(next);
    SetToolWindowButtonEnabled(kFloatMain, QStringLiteral("btnPrev"), prev);
    SetToolWindowButtonEnabled(kFloatMain, QStringLiteral("btnNext"), next);
    if (Value > 0 && Value <= n) ApplyNoteKindRule(NoteNameOf(NoteList[Value - 1]));
    fZoom.NoteRect = MemBMP.rect();
    if (ScrollBox1) ScrollBox1->verticalScrollBar()->setValue(0);
}

void TfrmCanvas::ApplyNoteKindRule(const QString& NoteName) {
    QWidget* expansion = FloatControl(kFloatPen, QStringLiteral("btnMoveAll"));
    if (NoteAllowsExpansion(NoteName) || LanguageID == 1042) {
        if (expansion) {
            expansion->setEnabled(true);
            expansion->setToolTip(LangText("Hint", 960));
        }
        return;
    }
    if (expansion) {
        expansion->setEnabled(false);
        expansion->setToolTip(LangText("Hint", 964));
    }
    for (TPngImageButton* b : {btnSelect, btnSelectLR}) {
        SetButtonImages(b, QStringLiteral("Select"), QStringLiteral("Select_Down"), QString(),
                        QStringLiteral("Select_Over"));
        if (b) b->Tag = 1;
    }
    if (btnSelect) btnSelect->setToolTip(LangText("Hint", 936));
}

void TfrmCanvas::AddNoteChangeEvent() {
    AppendMaster(ekNoteChange, 0, true);
    FlushRecordingJournal();
}

// ---- Previous, next, note list ------------------------------------------------------------------

void TfrmCanvas::btnNextMouseUp() {
    if (Events().AnyTouchDrawing() || fShell.FClassState != csNoteDraw) return;
    if (fNotes.FCurrNote >= NoteList.size()) return;
    if (BGScale() != 1.0f) SetZoom(4);
    MemBmpToCache(fNotes.FCurrNote);
    SetCurrNote(fNotes.FCurrNote + 1);
    AddNoteChangeEvent();
    LoadCurrNote();
}

void TfrmCanvas::btnPrevMouseUp() {
    if (Events().AnyTouchDrawing() || fShell.FClassState != csNoteDraw) return;
    if (fNotes.FCurrNote <= 1) return;
    if (BGScale() != 1.0f) SetZoom(4);
    MemBmpToCache(fNotes.FCurrNote);
    SetCurrNote(fNotes.FCurrNote - 1);
    AddNoteChangeEvent();
    LoadCurrNote();
}

void TfrmCanvas::btnPaperListClick() {
    if (Events().AnyTouchDrawing()) return;
    TWaitCursor wait;
    SetFormFloat();
    try {
        // The list shows every note's cache picture.
        FinishNoteCacheFill();
        MemBmpToCache(fNotes.FCurrNote);
        {
            TfrmNoteList list(this);
            if (fRecording.FRecState == rcRecording) list.btnDel->hide();
            wait.Pause();
            list.ShowModal();
            wait.Resume();
        }
        const TEventKind tool = fTool.FEventKind;
        LoadCurrNote();
        SetEventKind(tool);
        AddNoteChangeEvent();
        if (fNotes.FCurrNote >= 1 && fNotes.FCurrNote <= NoteList.size())
            ApplyNoteKindRule(NoteNameOf(NoteList[fNotes.FCurrNote - 1]));
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    UnSetFormFloat();
}
