// The note cache: every note as last shown (paper, objects, logo) in the cache folder, so that
// switching notes costs one picture save and one load; rebuilt whole after an open and after
// a settings change.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/render/note_replay.h"
#include "whiteboard/render/replay_graph.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/progress_window.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProgressBar>
#include <QScrollBar>

#include <stdexcept>
#include <sys/stat.h>

namespace {

void Progress(bool Show, int Position) {
    if (Show && frmProgress) {
        frmProgress->ProgressBar->setValue(Position);
        QCoreApplication::processEvents();
    }
}

} // namespace

void TfrmCanvas::ShowOperationError(const std::exception& E) {
    DisplayMsg(QString::fromStdString(E.what()), vx::MB_ICONERROR, vx::MB_OK);
}

void TfrmCanvas::FitPaintBoxToNote() {
    if (!pb || !ScrollBox1) return;
    pb->resize(MemBMP.size());
    // A note as high as the screen needs no vertical scrolling; taller notes (portrait pages)
    // do. The width never scrolls at scale 1.0.
    const QSize screen = ScreenSize();
    ScrollBox1->setVerticalScrollBarPolicy(MemBMP.height() == screen.height() ? Qt::ScrollBarAlwaysOff
                                                                              : Qt::ScrollBarAsNeeded);
    ScrollBox1->setHorizontalScrollBarPolicy(MemBMP.width() <= width() ? Qt::ScrollBarAlwaysOff
                                                                       : Qt::ScrollBarAsNeeded);
}

void TfrmCanvas::MemBmpToCache(int iNote) {
    if (iNote <= 0) return;
    if (BGScale() != 1.0f) SetZoom(4);
    if (CacheNoteList.size() < iNote) {
        QDateTime t = QDateTime::currentDateTime();
        QString name = TimeStampText(t) + QStringLiteral(".bmp");
        // Two cache pictures made within one millisecond must not share a file.
        while (CacheNoteList.contains(name) || QFileInfo::exists(CacheFolder + name)) {
            t = t.addMSecs(1);
            name = TimeStampText(t) + QStringLiteral(".bmp");
        }
        SaveNoteBitmap(MemBMP, CacheFolder + name);
        CacheNoteList.append(name);
    } else {
        SaveNoteBitmap(MemBMP, CacheFolder + CacheNoteList[iNote - 1]);
    }
}

void TfrmCanvas::LoadCurrNote(int /*FromImport*/) {
    if (CacheNoteList.isEmpty()) return;
    const int i = fNotes.FCurrNote - 1;
    QImage pic;
    if (i >= 0 && i < CacheNoteList.size()) pic = ReadPictureFile(CacheFolder + CacheNoteList[i]);
    ReleaseSlotPainters();
    if (!pic.isNull()) {
        MemBMP = pic;
    } else {
        // No cache picture for the note: draw it from its paper and its objects.
        MemBMP = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
        MemBMP.fill(Qt::white);
        CreateSlotPens();
        DrawBS();
    }
    fZoom.NoteRect = MemBMP.rect();
    CreateSlotPens();
    if (BackBmp.size() != MemBMP.size()) BackBmp = BackBmp.scaled(MemBMP.size());
    FitPaintBoxToNote();
    const double s = fZoom.FBGScale > 0 ? fZoom.FBGScale : 1.0;
    const int H = HScrollPos(), V = VScrollPos();
    RefreshRect(
        QRect(QPoint(H, V), QPoint(H + vx::RoundHalfEven(width() / s), V + vx::RoundHalfEven(height() / s))));
    SetEventKind(ekFree);
    UndoRedoClear();
}

void TfrmCanvas::RebuildNoteCache(bool ShowProgress) {
    const int n = int(NoteList.size());
    const QString work = WorkFolder;
    const QStringList notes = NoteList;
    // Each object goes onto the note it was drawn on, slot by slot and in list order; a name
    // standing on several lines belongs to the first.
    QHash<QString, int> noteOfName;
    for (int i = n - 1; i >= 0; --i)
        noteOfName.insert(NoteList[i], i);
    std::vector<std::vector<const TEventMaster*>> objectsOfNote(static_cast<size_t>(n));
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (const auto& em : Events().EMLists[slot]) {
            if (em->Kind == ekNone) continue;
            const int i = noteOfName.value(em->NoteName + QStringLiteral(".bmp"), -1);
            if (i >= 0) objectsOfNote[size_t(i)].push_back(em.get());
        }
    // The replay finds each stroke's points through an index built once (as a full redraw
    // does), not by scanning the slot's every point per stroke.
    TStrokePointIndex index;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (const auto& fp : Events().FreePtsLists[slot])
            index[slot][fp->EventID].push_back(fp.get());

    // A fresh cache folder.
    Progress(ShowProgress, 0);
    CacheNoteList.clear();
    const QString folder = TempFolder + QStringLiteral("$tmp_CacheNote");
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) DeleteFolder(folder);
    if (TempFolder.isEmpty() || mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("Cannot Create Cache Area!");
    CacheFolder = folder + QLatin1Char('/');
    const QString cache = CacheFolder;

    // The notes are replayed side by side, each by a renderer of its own from start to end (its
    // paper, its objects, the logo, its cache picture), at most kInFlight at once, so that only
    // that many pictures are in memory (a project of hundreds of notes would otherwise need
    // gigabytes). The replays only read the records.
    constexpr int kInFlight = 8;
    const TEventModel& model = Events();
    const TInfo config = ConfigInfo;
    ForEachNoteFile(
        n,
        [&](int i) {
            QImage bitmap = ReadPictureFile(work + notes.at(i));
            if (bitmap.isNull())
                throw std::runtime_error(
                    QStringLiteral("Cannot open the note picture \"%1\"").arg(notes.at(i)).toStdString());
            TNoteRenderer renderer;
            for (const TEventMaster* em : objectsOfNote[size_t(i)])
                renderer.DrawObject(model, *em, IsNoteOf(*em, notes.at(i)), bitmap, work, &index);
            renderer.DrawLogo(bitmap, config.LogoFile, config.LogoPos, config.LogoTrans);
            SaveNoteBitmap(bitmap, cache + notes.at(i));
        },
        std::min(kInFlight, RedrawThreadCount()));
    CacheNoteList = notes;
    Progress(ShowProgress, n);
}
