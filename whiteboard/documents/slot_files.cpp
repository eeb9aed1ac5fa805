#include "whiteboard/documents/slot_files.h"

#include "whiteboard/documents/record_twins.h"
#include "whiteboard/model/record_streams.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

QString SlotFileName(const char* Prefix, int Slot, const char* Extension) {
    return QStringLiteral("%1%2%3").arg(QLatin1String(Prefix)).arg(Slot).arg(QLatin1String(Extension));
}

// ---- Records and objects ---------------------------------------------------------------------

TEMInfo MasterRecord(const TEventMaster& EM) {
    TEMInfo r;
    r.MediaPos = EM.MediaPos;
    r.Kind = EM.Kind;
    r.StrData = EM.StrData;
    r.EventID = EM.EventID;
    r.Scale = EM.Scale;
    r.VScroll = EM.VScroll;
    r.HScroll = EM.HScroll;
    r.TouchIndex = EM.TouchIndex;
    r.NoteName = EM.NoteName;
    return r;
}

TEDInfo DetailRecord(const TEventDetail& ED) {
    TEDInfo r;
    r.EventID = ED.EventID;
    r.osP = ED.osP;
    r.oeP = ED.oeP;
    r.msP = ED.msP;
    r.meP = ED.meP;
    r.OriginRF = ED.OriginRF;
    r.BoundRF = ED.BoundRF;
    r.PenColor = ED.PenColor;
    r.PenWidth = ED.PenWidth;
    r.Angle = ED.Angle;
    r.Deleted = ED.Deleted;
    r.Transparent = ED.Transparent;
    r.NoteWidth = ED.NoteWidth;
    r.NoteHeight = ED.NoteHeight;
    r.isTablet = ED.isTablet;
    return r;
}

TFreePenInfo PointRecord(const TFreePenPoints& P) {
    TFreePenInfo r;
    r.EventID = P.EventID;
    r.MediaPos = P.MediaPos;
    r.MouseAction = P.MouseAction;
    r.Press = P.Press;
    r.oP = P.oP;
    r.mP = P.mP;
    return r;
}

TModifyEventInfo ModifyRecord(const TModifyEvent& ME) {
    TModifyEventInfo r;
    r.MediaPos = ME.MediaPos;
    r.DetailID = ME.DetailID;
    r.Kind = ME.Kind;
    r.BoundRF = ME.BoundRF;
    r.msP = ME.msP;
    r.meP = ME.meP;
    r.StrData = ME.StrData;
    r.Angle = ME.Angle;
    r.TouchIndex = ME.TouchIndex;
    return r;
}

TErasePointsInfo ErasePointRecord(const TErasePoints& P) {
    TErasePointsInfo r;
    r.EventID = P.EventID;
    r.MouseAction = P.MouseAction;
    r.MediaPos = P.MediaPos;
    r.oP = P.oP;
    return r;
}

TEDSubInfo DetailSubRecord(const TEventDetailSub& S) {
    TEDSubInfo r;
    r.EventID = S.EventID;
    r.EraseID = S.EraseID;
    r.BoundRF = S.BoundRF;
    r.Angle = S.Angle;
    r.Size = S.Size;
    return r;
}

bool RepairDetailBounds(TEventDetail& ED, const TOwnedList<TFreePenPoints>& Points) {
    if (ED.OriginRF.Width != 0 || ED.OriginRF.Height != 0 || ED.BoundRF.Width != 0 || ED.BoundRF.Height != 0)
        return false;
    bool started = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto take = [&](const TMyPoint& p) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    };
    for (const auto& pt : Points) {
        if (pt->EventID != ED.EventID) continue;
        switch (pt->MouseAction) {
        case mobDown:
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

void PointTwin(TXmlTwin& x, const QString& child, const TFreePenInfo& r) {
    x.BeginChild(child);
    x.AttrInt(QStringLiteral("EventID"), r.EventID);
    x.AttrFloat(QStringLiteral("MediaPos"), r.MediaPos);
    x.AttrInt(QStringLiteral("MouseAction"), r.MouseAction);
    x.AttrFloat(QStringLiteral("Press"), r.Press);
    x.AttrInt(QStringLiteral("oP.X"), r.oP.X);
    x.AttrInt(QStringLiteral("oP.Y"), r.oP.Y);
    x.AttrInt(QStringLiteral("mP.X"), r.mP.X);
    x.AttrInt(QStringLiteral("mP.Y"), r.mP.Y);
    x.EndChild();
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
        const TEMInfo r = MasterRecord(*em);
        s.SaveRec(r);
        x.BeginChild(Child);
        x.AttrInt(QStringLiteral("Kind"), r.Kind);
        x.AttrFloat(QStringLiteral("MediaPos"), r.MediaPos);
        x.AttrInt(QStringLiteral("StrData"), r.StrData);
        x.AttrInt(QStringLiteral("EventID"), r.EventID);
        x.AttrFloat(QStringLiteral("SCale"), r.Scale);
        x.AttrInt(QStringLiteral("VScroll"), r.VScroll);
        x.AttrInt(QStringLiteral("HScroll"), r.HScroll);
        x.Attr(QStringLiteral("NoteName"), CutShortString(r.NoteName, TEMInfo::NoteNameCapacity));
        x.AttrInt(QStringLiteral("TouchIndex"), r.TouchIndex);
        x.EndChild();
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
        if (InsertUpPoints && pt->MouseAction == mobDown && last != mobNone && last != mobUp && previous) {
            // The stroke before ended without its up point: close it in the file.
            TFreePenInfo up = PointRecord(*previous);
            up.MouseAction = mobUp;
            s.SaveRec(up);
            PointTwin(x, Child, up);
        }
        const TFreePenInfo r = PointRecord(*pt);
        s.SaveRec(r);
        PointTwin(x, Child, r);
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
        const TEDInfo r = DetailRecord(*ed);
        s.SaveRec(r);
        x.BeginChild(Child);
        x.AttrInt(QStringLiteral("EventID"), r.EventID);
        x.AttrInt(QStringLiteral("osP.X"), r.osP.X);
        x.AttrInt(QStringLiteral("osP.Y"), r.osP.Y);
        x.AttrInt(QStringLiteral("msP.X"), r.msP.X);
        x.AttrInt(QStringLiteral("msP.Y"), r.msP.Y);
        x.AttrInt(QStringLiteral("OriginRF.X"), r.OriginRF.X);
        x.AttrInt(QStringLiteral("OriginRF.Y"), r.OriginRF.Y);
        x.AttrInt(QStringLiteral("OriginRF.Width"), r.OriginRF.Width);
        x.AttrInt(QStringLiteral("OriginRF.Height"), r.OriginRF.Height);
        x.AttrInt(QStringLiteral("BoundRF.X"), r.BoundRF.X);
        x.AttrInt(QStringLiteral("BoundRF.Y"), r.BoundRF.Y);
        x.AttrInt(QStringLiteral("BoundRF.Width"), r.BoundRF.Width);
        x.AttrInt(QStringLiteral("BoundRF.Height"), r.BoundRF.Height);
        x.AttrInt(QStringLiteral("PenColor"), r.PenColor);
        x.AttrInt(QStringLiteral("PenWidth"), r.PenWidth);
        x.AttrFloat(QStringLiteral("Angle"), r.Angle);
        x.AttrBool(QStringLiteral("Deleted"), r.Deleted);
        x.AttrInt(QStringLiteral("Transparent"), r.Transparent);
        x.AttrInt(QStringLiteral("NoteWidth"), r.NoteWidth);
        x.AttrInt(QStringLiteral("NoteHeight"), r.NoteHeight);
        x.AttrBool(QStringLiteral("isTablet"), r.isTablet);
        x.EndChild();
    }
    s.SaveRecToFile(DatPath);
    x.Finish();
}

void SaveEMFile(const TEventModel& M, int Slot, const QString& Folder, const QString& ArchiveFileName,
                const QDate& Date) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    WriteMasterRecords(M.EMLists[Slot], Join(Folder, SlotFileName("EM_", Slot, ".dat")),
                       Join(Folder, SlotFileName("EM_", Slot, ".xml")),
                       QStringLiteral("EventMaster_%1").arg(Slot), QStringLiteral("EMInfo_%1").arg(Slot),
                       ArchiveFileName, Date);
}

void SaveFreePtsFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    WritePointRecords(M.FreePtsLists[Slot], Join(Folder, SlotFileName("FreePts_", Slot, ".dat")),
                      Join(Folder, SlotFileName("FreePts_", Slot, ".xml")),
                      QStringLiteral("EventDetail_%1").arg(Slot), QStringLiteral("FreePenInfo_%1").arg(Slot),
                      true);
}

void SaveEDFile(TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    for (const auto& ed : M.EDLists[Slot])
        RepairDetailBounds(*ed, M.FreePtsLists[Slot]);
    WriteDetailRecords(M.EDLists[Slot], Join(Folder, SlotFileName("ED_", Slot, ".dat")),
                       Join(Folder, SlotFileName("ED_", Slot, ".xml")),
                       QStringLiteral("EventDetail_%1").arg(Slot), QStringLiteral("EDInfo_%1").arg(Slot));
}

void SaveModifyEventFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    TModifyEventStorage s;
    for (const auto& me : M.ModifyEventLists[Slot])
        s.SaveRec(ModifyRecord(*me));
    s.SaveRecToFile(Join(Folder, SlotFileName("ModifyEvent_", Slot, ".dat")));
}

void SaveErasePtsFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    TErasePointsStorage s;
    for (const auto& ep : M.ErasePtsLists[Slot])
        s.SaveRec(ErasePointRecord(*ep));
    s.SaveRecToFile(Join(Folder, SlotFileName("ErasePts_", Slot, ".dat")));
}

void SaveEDSubFile(const TEventModel& M, int Slot, const QString& Folder) {
    if (!IsSlotIndex(Slot) || M.EMLists[Slot].IsEmpty()) return;
    TEDSubStorage s;
    TXmlTwin x(Join(Folder, SlotFileName("EDSub_", Slot, ".xml")),
               QStringLiteral("EventDetailSub_%1").arg(Slot));
    const QString child = QStringLiteral("EDSubInfo_%1").arg(Slot);
    for (const auto& es : M.EDSubLists[Slot]) {
        const TEDSubInfo r = DetailSubRecord(*es);
        s.SaveRec(r);
        x.BeginChild(child);
        x.AttrInt(QStringLiteral("EventID"), r.EventID);
        x.AttrInt(QStringLiteral("EraseID"), r.EraseID);
        x.AttrInt(QStringLiteral("BoundRF.X"), r.BoundRF.X);
        x.AttrInt(QStringLiteral("BoundRF.Y"), r.BoundRF.Y);
        x.AttrInt(QStringLiteral("BoundRF.Width"), r.BoundRF.Width);
        x.AttrInt(QStringLiteral("BoundRF.Height"), r.BoundRF.Height);
        x.AttrFloat(QStringLiteral("Angle"), r.Angle);
        x.AttrInt(QStringLiteral("Size"), r.Size);
        x.EndChild();
    }
    s.SaveRecToFile(Join(Folder, SlotFileName("EDSub_", Slot, ".dat")));
    x.Finish();
}

// ---- Readers -------------------------------------------------------------------------------

namespace {

// Walks every record of the slot's file in Folder, when it exists.
template <class Storage, class Fn>
void ForEachRecord(const QString& Folder, const char* Prefix, int Slot, Fn&& fn) {
    const QString path = Join(Folder, SlotFileName(Prefix, Slot, ".dat"));
    if (!QFileInfo::exists(path)) return;
    Storage s;
    s.LoadRecFromFile(path);
    const int32_t n = s.RecCount();
    for (int32_t i = 0; i < n; ++i) {
        fn(s.CurrentRecord());
        s.GoNext();
    }
}

template <class Rec> std::unique_ptr<TEventMaster> MasterOf(const Rec& r) {
    auto em = std::make_unique<TEventMaster>();
    em->MediaPos = r.MediaPos;
    em->Kind = r.Kind;
    em->StrData = r.StrData;
    em->EventID = r.EventID;
    em->Scale = r.Scale;
    em->VScroll = r.VScroll;
    em->HScroll = r.HScroll;
    em->TouchIndex = r.TouchIndex;
    em->NoteName = r.NoteName;
    return em;
}

} // namespace

void LoadEMFiles(TEventModel& M, const QString& Folder, bool Early43) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        auto add = [&](const auto& r) {
            // A master must name one of the ten slots: every lookup of its detail depends on it.
            if (!IsSlotIndex(r.TouchIndex)) return;
            M.EMLists[slot].Add(MasterOf(r));
        };
        if (Early43)
            ForEachRecord<TEMStorage432>(Folder, "EM_", slot, add);
        else
            ForEachRecord<TEMStorage>(Folder, "EM_", slot, add);
    }
}

void LoadEDFiles(TEventModel& M, const QString& Folder) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ForEachRecord<TEDStorage>(Folder, "ED_", slot, [&](const TEDInfo& r) {
            auto ed = std::make_unique<TEventDetail>();
            ed->EventID = r.EventID;
            ed->osP = r.osP;
            ed->oeP = r.oeP;
            ed->msP = r.msP;
            ed->meP = r.meP;
            ed->OriginRF = r.OriginRF;
            ed->BoundRF = r.BoundRF;
            ed->PenColor = r.PenColor;
            ed->PenWidth = r.PenWidth;
            ed->Angle = r.Angle;
            ed->Deleted = r.Deleted;
            ed->Transparent = r.Transparent;
            ed->NoteWidth = r.NoteWidth;
            ed->NoteHeight = r.NoteHeight;
            ed->isTablet = r.isTablet;
            M.EDLists[slot].Add(std::move(ed));
        });
}

void LoadFreePtsFiles(TEventModel& M, const QString& Folder) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ForEachRecord<TFreePenStorage>(Folder, "FreePts_", slot, [&](const TFreePenInfo& r) {
            auto p = std::make_unique<TFreePenPoints>();
            p->EventID = r.EventID;
            p->MediaPos = r.MediaPos;
            p->MouseAction = r.MouseAction;
            p->Press = r.Press;
            p->oP = r.oP;
            p->mP = r.mP;
            M.FreePtsLists[slot].Add(std::move(p));
        });
}

void LoadModifyEventFiles(TEventModel& M, const QString& Folder) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ForEachRecord<TModifyEventStorage>(Folder, "ModifyEvent_", slot, [&](const TModifyEventInfo& r) {
            auto me = std::make_unique<TModifyEvent>();
            me->MediaPos = r.MediaPos;
            me->DetailID = r.DetailID;
            me->Kind = r.Kind;
            me->BoundRF = r.BoundRF;
            me->msP = r.msP;
            me->meP = r.meP;
            me->StrData = r.StrData;
            me->Angle = r.Angle;
            me->TouchIndex = r.TouchIndex;
            M.ModifyEventLists[slot].Add(std::move(me));
        });
}

void LoadErasePtsFiles(TEventModel& M, const QString& Folder) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ForEachRecord<TErasePointsStorage>(Folder, "ErasePts_", slot, [&](const TErasePointsInfo& r) {
            auto p = std::make_unique<TErasePoints>();
            p->EventID = r.EventID;
            p->MouseAction = r.MouseAction;
            p->MediaPos = r.MediaPos;
            p->oP = r.oP;
            M.ErasePtsLists[slot].Add(std::move(p));
        });
}

void LoadEDSubFiles(TEventModel& M, const QString& Folder) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ForEachRecord<TEDSubStorage>(Folder, "EDSub_", slot, [&](const TEDSubInfo& r) {
            auto es = std::make_unique<TEventDetailSub>();
            es->EventID = r.EventID;
            es->EraseID = r.EraseID;
            es->BoundRF = r.BoundRF;
            es->Angle = r.Angle;
            es->Size = r.Size;
            es->ErasedSlot = -1; // resolved once every list is loaded
            M.EDSubLists[slot].Add(std::move(es));
        });
}
