/*
 * Loads a lesson's records and text lists into memory, then changes note images on disk by drawing
 * the start pictures into them. LoadLesson43 fixes the order, with the baking last because it
 * needs the masters and details in place. Play ranges are read by a separate call. Image names
 * taken from records or lists pass through WorkFile, which gives an empty path for a name that is
 * not plain.
 */
#include "player/readers/lesson43.h"

#include "player/readers/draw43.h"
#include "player/readers/lesson_archive.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/text_lists.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <unordered_map>

namespace {

// The JPEG quality of the baked note images.
constexpr int kJpegQuality = 90;

// A stroke detail stored without geometry takes it from its points. The points of one event
// are looked up from the first of them, so a lesson of many such details stays linear.
void RepairDetails(TEventModel& M, int Slot) {
    // Maps an EventID to the index of its first point. It is built at the first detail that needs
    // it, so a slot without such details skips the work.
    std::unordered_map<uint16_t, int> first;
    bool indexed = false;
    for (const auto& ed : M.EDLists[Slot]) {
        // One non-zero size in either rectangle is enough to leave the detail as stored.
        if (ed->OriginRF.Width || ed->OriginRF.Height || ed->BoundRF.Width || ed->BoundRF.Height) continue;
        if (!indexed) {
            const auto& pts = M.FreePtsLists[Slot];
            // emplace keeps an entry that is already there: when points 0 to 4 belong to one
            // event, the map holds 0.
            for (int i = 0; i < pts.Count(); ++i)
                first.emplace(pts[i]->EventID, i);
            indexed = true;
        }
        const auto it = first.find(ed->EventID);
        if (it != first.end()) RepairDetailBounds(*ed, M.FreePtsLists[Slot], it->second);
    }
}

// QSaveFile replaces the target only in commit, so a failed encoding leaves the old note image
// whole.
bool SaveJpeg(const QImage& Bmp, const QString& File) {
    QSaveFile f(File);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (!Bmp.convertToFormat(QImage::Format_RGB32).save(&f, "JPG", kJpegQuality)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool BakedKind(TEventKind K) {
    return (K >= ekImage && K <= ekEArrow) || (K >= ekEraseAll && K <= ekAreaEraser) || K == ekDelAll ||
           K == ekDel || K == ekFreeEraser;
}

} // namespace

void TLesson43::ClearLessonLists43() {
    Events.ClearAllLists();
    Events.StrDataList.clear();
}

void TLesson43::LoadRecordFiles43() {
    // Points before details: a detail's repair reads its slot's points.
    LoadEMFiles(Events, WorkFolder, Early43, kPlayedSlots);
    LoadFreePtsFiles(Events, WorkFolder, kPlayedSlots, true);
    LoadEDFiles(Events, WorkFolder, kPlayedSlots);
    for (int slot = 0; slot < kPlayedSlots; ++slot)
        RepairDetails(Events, slot);
    LoadModifyEventFiles(Events, WorkFolder, kPlayedSlots);
    LoadErasePtsFiles(Events, WorkFolder, kPlayedSlots);
    LoadEDSubFiles(Events, WorkFolder, kPlayedSlots);
}

void TLesson43::LoadLesson43() {
    ClearLessonLists43();
    NoteList.clear();
    LoadRecordFiles43();
    Events.StrDataList = ReadTextList(WorkFolder + "StrData.dat");
    NoteList = ReadNoteList(WorkFolder + "Notes.inx");
    if (QFileInfo::exists(WorkFolder + "CacheNotes.inx"))
        CacheNoteList = ReadTextList(WorkFolder + "CacheNotes.inx");
    BakeStartPictures43();
}

QString TLesson43::StrDataFile(int Index) const {
    if (Index < 0 || Index >= Events.StrDataList.size()) return {};
    return WorkFile(WorkFolder, Events.StrDataList.at(Index));
}

// Works in two passes: the first gathers the notes that have a start object and an image file, the
// second draws and saves each note once, however many objects it has.
void TLesson43::BakeStartPictures43() {
    QStringList notes;
    for (const auto& em : Events.EMLists[0]) {
        // The detail is looked up last: only the few objects of the start picture need it.
        if (em->MediaPos != -1.0f || !BakedKind(em->Kind)) continue;
        const TEventDetail* ed = FindDetailOfMaster(*em);
        if (!ed || ed->Deleted) continue;
        const QString file = WorkFile(WorkFolder, em->NoteName + ".jpg");
        if (!notes.contains(em->NoteName) && !file.isEmpty() && QFileInfo::exists(file))
            notes << em->NoteName;
    }
    for (const QString& note : notes) {
        const QString file = WorkFile(WorkFolder, note + ".jpg");
        QImage bmp(file);
        if (bmp.isNull()) continue;
        bmp = bmp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const auto& em : Events.EMLists[0]) {
            // Only pictures are drawn here. An eraser can put its note on the list, but it adds
            // nothing to the image.
            if (em->NoteName != note || !(em->MediaPos < 0.0f) || em->Kind != ekImage) continue;
            if (!FindDetailOfMaster(*em)) continue;
            DrawEventWhole43(bmp, *em, false, *this, nullptr);
        }
        SaveJpeg(bmp, file);
    }
}

void TLesson43::LoadPlayRanges() {
    PlayRanges.clear();
    TotalPlayTime = 0.0;
    const QString file = WorkFolder + "PlayRange.dat";
    if (!QFileInfo::exists(file)) return;
    const vx::TIniFile ini(file);
    // Without a count the loop does not run, leaving no ranges and a total of zero.
    const int count = ini.ReadInteger("Range", "Count", 0);
    // A damaged count must not ask for more ranges than the file can hold.
    for (int k = 1; k <= count && k <= 100000; ++k) {
        const QString section = QStringLiteral("Track%1").arg(k);
        TPlayRange r;
        // Tenths become seconds: 125 and 300 give a range from 12.5 to 30.0, which adds 17.5 to
        // the total.
        r.StartPos = ini.ReadInteger(section, "StartPos", 0) / 10.0;
        r.EndPos = ini.ReadInteger(section, "EndPos", 0) / 10.0;
        TotalPlayTime += r.EndPos - r.StartPos;
        PlayRanges.push_back(r);
    }
}
