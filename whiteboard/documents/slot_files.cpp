/*
 * Saves and loads the event lists of a TEventModel as numbered files, one per slot and kind of
 * record. The savers gather a slot's records in a storage object and write the .dat file from it,
 * some with an XML twin that gets the same records in the same order; they do nothing for a slot
 * without masters. The loaders read only the .dat files, decode them record by record and add the
 * objects to the slot's list. LoadAllSlotFiles can do this on several threads because no two files
 * share a list.
 */
#include "whiteboard/documents/slot_files.h"

#include "whiteboard/documents/record_twins.h"
#include "whiteboard/model/record_streams.h"

#include "platform/parallel_for.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>

QString SlotFileName(const char* Prefix, int Slot, const char* Extension) {
    return QStringLiteral("%1%2%3").arg(QLatin1String(Prefix)).arg(Slot).arg(QLatin1String(Extension));
}

// ---- Records and objects ---------------------------------------------------------------------

bool RepairDetailBounds(TEventDetail& ED, const TOwnedList<TFreePenPoints>& Points, int From) {
    // Only a detail with no size at all is rebuilt; a single non-zero width or height is enough to
    // leave it alone without searching the points.
    if (ED.OriginRF.Width != 0 || ED.OriginRF.Height != 0 || ED.BoundRF.Width != 0 || ED.BoundRF.Height != 0)
        return false;
    bool started = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Meaningful only after a down point has set all four edges; the starting zeros would
    // otherwise stretch the box to the origin.
    auto take = [&](const TMyPoint& p) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    };
    // Looks for the first complete stroke of this event, passing over points of other events. Down
    // (10,20), move (4,30), up (15,25) give left 4, top 20, width 11 and height 10.
    for (int i = std::max(From, 0); i < Points.Count(); ++i) {
        const TFreePenPoints* pt = Points[i];
        if (pt->EventID != ED.EventID) continue;
        switch (pt->MouseAction) {
        case mobDown:
            // Set at once, so a stroke without an up point changes these start fields although the
            // result is false. A second down before the up starts the box afresh.
            ED.osP = ED.msP = pt->oP;
            minX = maxX = pt->oP.X;
            minY = maxY = pt->oP.Y;
            started = true;
            break;
        case mobMove:
            if (started) take(pt->oP);
            break;
        case mobUp: {
            if (!started) break;
            ED.oeP = ED.meP = pt->oP;
            // The up point can widen the box too. The 64-bit subtraction below keeps far-apart
            // edges from overflowing int before the cut to 16 bits.
            take(pt->oP);
            // The stored sizes are 16-bit: wider boxes keep their low 16 bits.
            ED.OriginRF = TMyRect{minX, minY, uint16_t(int64_t(maxX) - minX), uint16_t(int64_t(maxY) - minY)};
            ED.BoundRF = ED.OriginRF;
            return true;
        }
        default:
            break;
        }
    }
    return false;
}

// ---- Writers ---------------------------------------------------------------------------------

namespace {

QString Join(const QString& Folder, const QString& Name) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

} // namespace

void WriteMasterRecords(const TOwnedList<TEventMaster>& List, const QString& DatPath, const QString& XmlPath,
                        const QString& Root, const QString& Child, const QString& ClassName,
                        const QDate& Date) {
    TEMStorage s;
    TXmlTwin x(XmlPath, Root);
    x.Attr(QStringLiteral("ClassName"), ClassName);
    x.Attr(QStringLiteral("makedate"), TwinDateText(Date));
    for (const auto& em : List) {
        // Binds to the record part of the object, so fields that live only in memory stay out of
        // both files.
        const TEMInfo& r = *em;
        s.SaveRec(r);
        x.Record(Child, r);
    }
    s.SaveRecToFile(DatPath);
    x.Finish();
}

void WritePointRecords(const TOwnedList<TFreePenPoints>& List, const QString& DatPath, const QString& XmlPath,
                       const QString& Root, const QString& Child, bool InsertUpPoints) {
    TFreePenStorage s;
    TXmlTwin x(XmlPath, Root);
    TMouseBtn last = mobNone;
    const TFreePenPoints* previous = nullptr;
    for (const auto& pt : List) {
        // Down, move, down is written as down, move, up, down, where the up repeats the move in
        // all but MouseAction and so stays with the earlier stroke. The list in memory is not
        // changed, and a stroke still open at the end of the list stays open in the file.
        if (InsertUpPoints && pt->MouseAction == mobDown && last != mobNone && last != mobUp && previous) {
            // The stroke before ended without its up point: close it in the file.
            TFreePenInfo up = RecordOf(*previous);
            up.MouseAction = mobUp;
            s.SaveRec(up);
            x.Record(Child, up);
        }
        const TFreePenInfo& r = *pt;
        s.SaveRec(r);
        x.Record(Child, r);
        last = pt->MouseAction;
        previous = pt.get();
    }
    s.SaveRecToFile(DatPath);
    x.Finish();
}

void WriteDetailRecords(const TOwnedList<TEventDetail>& List, const QString& DatPath, const QString& XmlPath,
                        const QString& Root, const QString& Child) {
    TEDStorage s;
    TXmlTwin x(XmlPath, Root);
    for (const auto& ed : List) {
        const TEDInfo& r = *ed;
        s.SaveRec(r);
        x.Record(Child, r);
    }
    s.SaveRecToFile(DatPath);
    x.Finish();
}

void SaveEMFile(const TEventModel& M, int Slot, const QString& Folder, const QString& ArchiveFileName,
                const QDate& Date) {
    // The index is tested first, because EMLists may only be indexed with a valid slot. The other
    // savers repeat this test on EMLists rather than on their own list: without masters they write
    // nothing, and with masters even an empty list of their own is written.
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    WriteMasterRecords(M.EMLists[Slot], Join(Folder, SlotFileName("EM_", Slot, ".dat")),
                       Join(Folder, SlotFileName("EM_", Slot, ".xml")),
                       QStringLiteral("EventMaster_%1").arg(Slot), QStringLiteral("EMInfo_%1").arg(Slot),
                       ArchiveFileName, Date);
}

void SaveFreePtsFile(const TEventModel& M, int Slot, const QString& Folder) {
    // The last argument has open strokes closed in the files. The twin's root tag is the same as
    // for the details, while the child tag differs.
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    WritePointRecords(M.FreePtsLists[Slot], Join(Folder, SlotFileName("FreePts_", Slot, ".dat")),
                      Join(Folder, SlotFileName("FreePts_", Slot, ".xml")),
                      QStringLiteral("EventDetail_%1").arg(Slot), QStringLiteral("FreePenInfo_%1").arg(Slot),
                      true);
}

void SaveEDFile(TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    // The repair changes the details in memory, which is why M is not const here. Details that
    // have a size return at once, so the points are searched only for those without one.
    for (const auto& ed : M.EDLists[Slot])
        RepairDetailBounds(*ed, M.FreePtsLists[Slot]);
    WriteDetailRecords(M.EDLists[Slot], Join(Folder, SlotFileName("ED_", Slot, ".dat")),
                       Join(Folder, SlotFileName("ED_", Slot, ".xml")),
                       QStringLiteral("EventDetail_%1").arg(Slot), QStringLiteral("EDInfo_%1").arg(Slot));
}

void SaveModifyEventFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    // These records go to a .dat file alone, with no XML twin.
    TModifyEventStorage s;
    for (const auto& me : M.ModifyEventLists[Slot])
        s.SaveRec(*me);
    s.SaveRecToFile(Join(Folder, SlotFileName("ModifyEvent_", Slot, ".dat")));
}

void SaveErasePtsFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    TErasePointsStorage s;
    for (const auto& ep : M.ErasePtsLists[Slot])
        s.SaveRec(*ep);
    s.SaveRecToFile(Join(Folder, SlotFileName("ErasePts_", Slot, ".dat")));
}

void SaveEDSubFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    TEDSubStorage s;
    TXmlTwin x(Join(Folder, SlotFileName("EDSub_", Slot, ".xml")),
               QStringLiteral("EventDetailSub_%1").arg(Slot));
    const QString child = QStringLiteral("EDSubInfo_%1").arg(Slot);
    for (const auto& es : M.EDSubLists[Slot]) {
        const TEDSubInfo& r = *es;
        s.SaveRec(r);
        x.Record(child, r);
    }
    s.SaveRecToFile(Join(Folder, SlotFileName("EDSub_", Slot, ".dat")));
    x.Finish();
}

// ---- Readers -------------------------------------------------------------------------------

namespace {

// Walks every record of the slot's file in Folder, when it exists; Count is told first how many
// records there are. The records are decoded piece by piece as the file is read.
template <class Storage, class Fn, class CountFn = void (*)(int32_t)>
void ForEachRecord(
    const QString& Folder, const char* Prefix, int Slot, Fn&& fn, CountFn&& Count = [](int32_t) {}) {
    const QString path = Join(Folder, SlotFileName(Prefix, Slot, ".dat"));
    if (!QFileInfo::exists(path)) return;
    constexpr int N = Storage::N;
    // Whole records only: a file of two and a half records is announced as 2. The cap keeps a huge
    // size inside int32_t. The walk below does not depend on this number, which serves for
    // reserving memory.
    Count(int32_t(std::min<qint64>(QFileInfo(path).size() / N, INT32_MAX)));
    // One record is reused for the whole walk, so fn must copy what it wants to keep.
    typename Storage::Record r;
    TRecordStream::ReadFileRecords(path, N, [&](const uint8_t* at, int32_t n) {
        for (int32_t i = 0; i < n; ++i, at += N) {
            DecodeRec(at, r);
            fn(r);
        }
    });
}

// A new in-memory object holding the record's fields; what only lives in memory keeps its default.
template <class Obj, class Rec> std::unique_ptr<Obj> ObjectOf(const Rec& r) {
    auto obj = std::make_unique<Obj>();
    static_cast<typename Obj::Record&>(*obj) = r;
    return obj;
}

} // namespace

namespace {

int SlotBound(int Slots) {
    // A negative count loads nothing, and a count above kSlotCount stops there, so the loops stay
    // inside the lists.
    return std::clamp(Slots, 0, kSlotCount);
}

} // namespace

namespace {

// The readers of one slot's file of each kind.
void LoadEMFile(TEventModel& M, const QString& Folder, bool Early43, int Slot) {
    // Takes auto so that one lambda serves the records of both storages. A rejected record is
    // dropped alone and the reading goes on.
    auto add = [&](const auto& r) {
        // A master must name one of the ten slots: every lookup of its detail depends on it.
        if (!IsSlotIndex(r.TouchIndex)) return;
        M.EMLists[Slot].Add(ObjectOf<TEventMaster>(r));
    };
    if (Early43)
        ForEachRecord<TEMStorage432>(Folder, "EM_", Slot, add);
    else
        ForEachRecord<TEMStorage>(Folder, "EM_", Slot, add);
}

void LoadEDFile(TEventModel& M, const QString& Folder, int Slot) {
    ForEachRecord<TEDStorage>(Folder, "ED_", Slot,
                              [&](const TEDInfo& r) { M.EDLists[Slot].Add(ObjectOf<TEventDetail>(r)); });
}

// The points of a file read into one array, handed to the list as one block.
template <class Obj> class TPointBlock {
  public:
    void Add(const typename Obj::Record& r) {
        FItems.emplace_back();
        static_cast<typename Obj::Record&>(FItems.back()) = r;
    }
    void Reserve(int32_t n) { FItems.reserve(FItems.size() + size_t(std::max(n, 0))); }
    bool IsEmpty() const { return FItems.empty(); }
    // Needs a non-empty block, and the reference is lost when Add makes the vector grow.
    const Obj& Last() const { return FItems.back(); }
    void MoveInto(TOwnedList<Obj>& List) { List.AddAll(std::move(FItems)); }

  private:
    std::vector<Obj> FItems;
};

void LoadFreePtsFile(TEventModel& M, const QString& Folder, int Slot, bool CloseOpenStrokes) {
    // Starting at mobUp means that a down point at the head of the file finds nothing to close.
    TMouseBtn last = mobUp;
    TPointBlock<TFreePenPoints> points;
    ForEachRecord<TFreePenStorage>(
        Folder, "FreePts_", Slot,
        [&](const TFreePenInfo& r) {
            // The same repair as in WritePointRecords, but done on the loaded points and only on
            // request. Here a record with mobNone before the down also counts as an open stroke.
            if (CloseOpenStrokes && r.MouseAction == mobDown && last != mobUp && !points.IsEmpty()) {
                // The stroke before ended without its up point: close it where it stopped.
                TFreePenInfo up = RecordOf(points.Last());
                up.MouseAction = mobUp;
                points.Add(up);
            }
            points.Add(r);
            last = r.MouseAction;
        },
        [&](int32_t n) { points.Reserve(n); });
    // Handed over after the whole file is read, so an exception on the way leaves the model's list
    // as it was.
    points.MoveInto(M.FreePtsLists[Slot]);
}

void LoadModifyEventFile(TEventModel& M, const QString& Folder, int Slot) {
    ForEachRecord<TModifyEventStorage>(Folder, "ModifyEvent_", Slot, [&](const TModifyEventInfo& r) {
        M.ModifyEventLists[Slot].Add(ObjectOf<TModifyEvent>(r));
    });
}

void LoadErasePtsFile(TEventModel& M, const QString& Folder, int Slot) {
    TPointBlock<TErasePoints> points;
    ForEachRecord<TErasePointsStorage>(
        Folder, "ErasePts_", Slot, [&](const TErasePointsInfo& r) { points.Add(r); },
        [&](int32_t n) { points.Reserve(n); });
    points.MoveInto(M.ErasePtsLists[Slot]);
}

void LoadEDSubFile(TEventModel& M, const QString& Folder, int Slot) {
    ForEachRecord<TEDSubStorage>(Folder, "EDSub_", Slot, [&](const TEDSubInfo& r) {
        // ErasedSlot stays -1 here; it is resolved once every list is loaded.
        M.EDSubLists[Slot].Add(ObjectOf<TEventDetailSub>(r));
    });
}

} // namespace

void LoadEMFiles(TEventModel& M, const QString& Folder, bool Early43, int Slots) {
    // Slots are read in ascending order and an exception ends the loop, leaving the slots already
    // read in the model. Nothing here empties the lists first.
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadEMFile(M, Folder, Early43, slot);
}

void LoadEDFiles(TEventModel& M, const QString& Folder, int Slots) {
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadEDFile(M, Folder, slot);
}

void LoadFreePtsFiles(TEventModel& M, const QString& Folder, int Slots, bool CloseOpenStrokes) {
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadFreePtsFile(M, Folder, slot, CloseOpenStrokes);
}

void LoadModifyEventFiles(TEventModel& M, const QString& Folder, int Slots) {
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadModifyEventFile(M, Folder, slot);
}

void LoadErasePtsFiles(TEventModel& M, const QString& Folder, int Slots) {
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadErasePtsFile(M, Folder, slot);
}

void LoadEDSubFiles(TEventModel& M, const QString& Folder, int Slots) {
    for (int slot = 0; slot < SlotBound(Slots); ++slot)
        LoadEDSubFile(M, Folder, slot);
}

void LoadAllSlotFiles(TEventModel& M, const QString& Folder, bool Early43, int Threads) {
    // Each file fills a list of its own, so the files can be read side by side; they are listed in
    // the order of the readers in turn, which decides whose error is thrown.
    struct TFile {
        const char* Prefix;
        int Slot;
        // Run before the function returns, so the captured references to M and Folder stay valid;
        // slot is captured by value because the loop variable moves on.
        std::function<void()> Read;
        qint64 Size = 0;
    };
    std::vector<TFile> files;
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back(
            {"EM_", slot, [&M, &Folder, Early43, slot] { LoadEMFile(M, Folder, Early43, slot); }});
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back({"ED_", slot, [&M, &Folder, slot] { LoadEDFile(M, Folder, slot); }});
    // The false leaves strokes without an up point as the file has them.
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back({"FreePts_", slot, [&M, &Folder, slot] { LoadFreePtsFile(M, Folder, slot, false); }});
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back(
            {"ModifyEvent_", slot, [&M, &Folder, slot] { LoadModifyEventFile(M, Folder, slot); }});
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back({"ErasePts_", slot, [&M, &Folder, slot] { LoadErasePtsFile(M, Folder, slot); }});
    for (int slot = 0; slot < kSlotCount; ++slot)
        files.push_back({"EDSub_", slot, [&M, &Folder, slot] { LoadEDSubFile(M, Folder, slot); }});

    // The files present, the largest first.
    std::vector<size_t> present;
    for (size_t i = 0; i < files.size(); ++i) {
        const QFileInfo info(Join(Folder, SlotFileName(files[i].Prefix, files[i].Slot, ".dat")));
        if (!info.exists()) continue;
        files[i].Size = info.size();
        present.push_back(i);
    }
    // A big file started last would keep one thread busy while the others wait. With sizes 10, 10
    // and 40 on two threads, file order ends after 50 and this order after 40, if indexes are
    // handed out in turn. Equal sizes keep the readers' order.
    std::stable_sort(present.begin(), present.end(),
                     [&](size_t a, size_t b) { return files[a].Size > files[b].Size; });
    // Indexed like files, not like present, so the sort does not affect which error wins. Each
    // file has its own element, so the threads need no lock.
    std::vector<std::exception_ptr> faults(files.size());
    vx::ParallelFor(
        int(present.size()),
        [&](int k) {
            // An exception is held back here so that the remaining files are still read and it can
            // be thrown on the calling thread.
            try {
                files[present[size_t(k)]].Read();
            } catch (...) {
                faults[present[size_t(k)]] = std::current_exception();
            }
        },
        Threads);
    // The first fault in reader order is thrown and the rest are dropped: if ED_2 and EM_7 both
    // fail, the error of EM_7 comes out. By then the model already holds the records of the files
    // that could be read.
    for (const std::exception_ptr& f : faults)
        if (f) std::rethrow_exception(f);
}
