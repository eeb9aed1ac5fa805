/*
 * Rewrites an extracted old project, file by file, as the entries of a current one. The steps
 * share no state in memory, but their results refer to each other: events and notes pass names
 * through the same conversion so that an event still finds its note, and points refer to events by
 * number. Most problems stop the conversion with an exception. A missing event or point file is
 * not one of them and simply gives no records.
 */
#include "whiteboard/documents/old_project.h"

#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/record_twins.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/image_files.h"
#include "whiteboard/model/owned_list.h"
#include "whiteboard/model/record_streams.h"

#include "platform/numeric.h"
#include "platform/zipfile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <stdexcept>

namespace {

// Folder must not be empty, or the result would be a path from the root.
QString Join(const QString& Folder, const QString& Name) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

[[noreturn]] void Fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Cuts at the last dot only: "a.b.gif" gives "a.b".
QString WithoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Gives a null image on failure, which the callers test.
QImage ReadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

TMyPoint PointOf(const QPoint& p) {
    return TMyPoint{p.x(), p.y()};
}

// Positions may be negative, but sizes are clamped before they are narrowed to 16 bits: a width of
// -3 becomes 0 and 70000 becomes 65535 instead of wrapping.
TMyRect RectOf(const TRectF& r) {
    return TMyRect{vx::RoundHalfEven(r.X), vx::RoundHalfEven(r.Y),
                   uint16_t(vx::RoundHalfEvenClamped(r.Width, 0, 65535)),
                   uint16_t(vx::RoundHalfEvenClamped(r.Height, 0, 65535))};
}

} // namespace

// "20050312.bmp" becomes "050312.bmp" and "d_20050312.bmp" becomes "d_050312.bmp". Apply it once
// only: "20200101" gives "200101", which a second pass would cut to "0101".
QString ConvertOldNoteName(const QString& Name) {
    if (Name.startsWith(QLatin1String("20"))) return Name.mid(2);
    if (Name.startsWith(QLatin1String("d_"))) return Name.left(2) + Name.mid(4);
    return Name;
}

TEventKind OldDrawKindToEventKind(uint8_t OldKind) {
    if (OldKind == ntBackground || OldKind == ntNoteChange) return ekNoteChange;
    // Kinds in this range moved up by one, while those in the next range kept their number. The
    // conversion is plain arithmetic, so it depends on the order of the values in both
    // enumerations.
    if (OldKind >= ntImage && OldKind <= ntRotate) return TEventKind(OldKind + 1);
    if (OldKind >= ntDelAll && OldKind <= ntPaste) return TEventKind(OldKind);
    return ekNone;
}

TMouseBtn OldMouseActionToMouseBtn(uint8_t OldAction) {
    // The range check keeps an unknown byte from being cast to a value outside the known buttons.
    return OldAction <= makUp ? TMouseBtn(OldAction) : mobNone;
}

// Makes one master for each old record, and a detail as well where the kind needs one. Inserted
// pictures are copied or converted on the way, and their names are collected for the string list.
void ConvertOldEvents(const QString& Source, const QString& Dest, const QString& ClassName,
                      const QDate& Date) {
    TOwnedList<TEventMaster> masters;
    TOwnedList<TEventDetail> details;
    QStringList strings;
    const QString path = Join(Source, QStringLiteral("MainEvt.evt"));
    if (QFileInfo::exists(path)) {
        TDrawStorage s;
        s.LoadRecFromFile(path);
        const int32_t n = s.RecCount();
        for (int32_t i = 0; i < n; ++i, s.GoNext()) {
            const TDrawInfo& d = s.DrawInfo;
            auto em = std::make_unique<TEventMaster>();
            em->Kind = OldDrawKindToEventKind(d.Kind);
            em->MediaPos = float(d.MediaPos);
            // Taken before the master is added, so numbering starts at 0 and follows the record
            // positions. Records of unknown kind still get a master; skipping one would shift the
            // numbers that points and details refer to.
            em->EventID = uint16_t(masters.Count());
            em->Scale = d.BGScale;
            // Keeps the low 16 bits: 70000 becomes 4464.
            em->VScroll = uint16_t(d.VScroll & 0xFFFF);
            em->HScroll = uint16_t(d.HScroll & 0xFFFF);
            em->TouchIndex = 0;
            // Same conversion as in ConvertOldNotes, without the extension, so that the name
            // matches the note's JPEG.
            em->NoteName = WithoutExtension(ConvertOldNoteName(d.BGName)).left(TEMInfo::NoteNameCapacity);
            // Stands for "no string"; image records replace it below.
            em->StrData = 0xFFFF;
            if (d.Kind == ntImage) {
                QString name = d.ImageName;
                if (!vx::IsPlainEntryName(name)) {
                    name.clear(); // never used as a path; the index stays valid
                } else if (!name.startsWith(QLatin1String("SelCap_"))) {
                    const QString to = Join(Dest, name);
                    // Several records may insert the same picture, so one already copied is left
                    // alone.
                    if (!QFileInfo::exists(to)) QFile::copy(Join(Source, name), to);
                } else {
                    const QImage bmp = ReadPicture(Join(Source, name));
                    // Drops the 7 characters of "SelCap_" and the two after them:
                    // "SelCap_20050312.bmp" becomes "050312.jpg".
                    name = WithoutExtension(name.mid(9)) + QStringLiteral(".jpg");
                    // Cutting made a new name, so it is checked again before it is used in a path.
                    if (!vx::IsPlainEntryName(name) || bmp.isNull() ||
                        !SaveBitmapAsJpeg(bmp, Join(Dest, name)))
                        Fail(QStringLiteral("Cannot convert the picture \"%1\"").arg(d.ImageName));
                }
                // Every image record adds an entry, even for a repeated or cleared name, so the
                // index below is the entry just added.
                strings << name;
                // Stops at 0xFFFE because 0xFFFF would read as "no string".
                em->StrData = uint16_t(std::min<qsizetype>(strings.size() - 1, 0xFFFE));
            }
            const TEventKind kind = em->Kind;
            // These kinds are fully described by the master's note name, scale and scroll values.
            // There can thus be fewer details than masters, and the two are matched by EventID,
            // not by position.
            if (kind != ekNoteChange && kind != ekZoom && kind != ekScroll) {
                auto ed = std::make_unique<TEventDetail>();
                ed->EventID = em->EventID;
                ed->osP = PointOf(d.osP);
                ed->oeP = PointOf(d.oeP);
                ed->msP = PointOf(d.msP);
                ed->meP = PointOf(d.meP);
                ed->OriginRF = RectOf(d.OriginRF);
                ed->BoundRF = RectOf(d.BoundRF);
                ed->PenColor = d.PenColor;
                ed->PenWidth = int16_t(uint16_t(d.PenWidth & 0xFFFF));
                ed->Angle = d.Angle;
                ed->Deleted = d.Deleted;
                ed->NoteWidth = uint16_t(d.NoteWidth & 0xFFFF);
                ed->NoteHeight = uint16_t(d.NoteHeight & 0xFFFF);
                ed->isTablet = d.isTablet;
                // The old flag has two states and the new field is a number: set gives 127, not
                // set 255.
                ed->Transparent = d.Trans ? 127 : 255;
                details.Add(std::move(ed));
            }
            masters.Add(std::move(em));
        }
    }
    // Only the masters are tested: a project with nothing but note changes still gets its detail
    // files, without records.
    if (!masters.IsEmpty()) {
        WriteMasterRecords(masters, Join(Dest, QStringLiteral("EM_0.dat")),
                           Join(Dest, QStringLiteral("EM_0.xml")), QStringLiteral("EventMaster_0"),
                           QStringLiteral("EMInfo_0"), ClassName, Date);
        WriteDetailRecords(details, Join(Dest, QStringLiteral("ED_0.dat")),
                           Join(Dest, QStringLiteral("ED_0.xml")), QStringLiteral("EventDetail"),
                           QStringLiteral("EDInfo"));
    }
    if (!WriteTextList(Join(Dest, QStringLiteral("StrData.dat")), strings))
        Fail(QStringLiteral("Cannot write \"%1\"").arg(Join(Dest, QStringLiteral("StrData.dat"))));
}

void ConvertOldPoints(const QString& Source, const QString& Dest) {
    TOwnedList<TFreePenPoints> points;
    const QString path = Join(Source, QStringLiteral("Pts.evt"));
    // Without the old file the point files are still written, holding no points.
    if (QFileInfo::exists(path)) {
        TPtsStorage s;
        s.LoadRecFromFile(path);
        const int32_t n = s.RecCount();
        for (int32_t i = 0; i < n; ++i, s.GoNext()) {
            const TPtsInfo& r = s.PtsInfo;
            auto p = std::make_unique<TFreePenPoints>();
            // The old parent number becomes the EventID unchanged, so it fits only while
            // ConvertOldEvents numbers its masters by record position.
            p->EventID = uint16_t(r.ParentNum & 0xFFFF);
            p->MediaPos = float(r.MediaPos);
            p->MouseAction = OldMouseActionToMouseBtn(r.MouseAction);
            p->Press = float(r.Press);
            p->oP = TMyPoint{r.oPX, r.oPY};
            p->mP = TMyPoint{r.mPX, r.mPY};
            points.Add(std::move(p));
        }
    }
    WritePointRecords(points, Join(Dest, QStringLiteral("FreePts_0.dat")),
                      Join(Dest, QStringLiteral("FreePts_0.xml")), QStringLiteral("EventDetail_"),
                      QStringLiteral("FreePenInfo"), false);
}

void ConvertOldNotes(const QString& Source, const QString& Dest) {
    QStringList notes = ReadTextList(Join(Source, QStringLiteral("Notes.inx")));
    // Each line is replaced in place, which keeps the order and number of notes. The list is
    // written after the last picture, so a failure on the way does not leave a new list naming
    // pictures that were not made.
    for (QString& line : notes) {
        if (!vx::IsPlainEntryName(line)) Fail(QStringLiteral("Invalid note name \"%1\"").arg(line));
        const QImage bmp = ReadPicture(Join(Source, line));
        if (bmp.isNull()) Fail(QStringLiteral("Cannot read the note picture \"%1\"").arg(line));
        // "d_20050312.bmp" becomes "d_050312.jpg".
        const QString name = WithoutExtension(ConvertOldNoteName(line)) + QStringLiteral(".jpg");
        if (!vx::IsPlainEntryName(name) || !SaveBitmapAsJpeg(bmp, Join(Dest, name)))
            Fail(QStringLiteral("Cannot write the note picture \"%1\"").arg(name));
        line = name;
    }
    if (!WriteTextList(Join(Dest, QStringLiteral("Notes.inx")), notes))
        Fail(QStringLiteral("Cannot write \"%1\"").arg(Join(Dest, QStringLiteral("Notes.inx"))));
}

void ConvertOldHeader(const QString& Source, const QString& Dest, const QString& ProgramVersion) {
    QFile in(Join(Source, QStringLiteral("QWP.dat")));
    if (!in.open(QIODevice::ReadOnly)) Fail(QStringLiteral("Cannot open file \"%1\"").arg(in.fileName()));
    QByteArray header = in.read(TQWPInfo::RecSize);
    in.close();
    // A shorter old header is filled up with zero bytes, so the fixed offsets used below stay
    // inside the buffer.
    if (header.size() < TQWPInfo::RecSize) header.append(QByteArray(TQWPInfo::RecSize - header.size(), '\0'));
    // Only the version changes; every other byte stays as the old program wrote it.
    EncodeShortString(ProgramVersion.left(TQWPInfo::VersionCapacity), TQWPInfo::VersionCapacity,
                      reinterpret_cast<uint8_t*>(header.data()) + TQWPInfo::VersionOffset);
    // Decoded after the version was changed, so the XML twin and the binary header agree.
    const TQWPInfo info = DecodeQWPInfo(header);

    TXmlTwin x(Join(Dest, QStringLiteral("QWP.xml")), QStringLiteral("QWP"));
    x.BeginChild(QStringLiteral("QwpInfo"));
    // Fifteen digits keep the fraction of the date: the default of six would turn 38423.75 into
    // 38423.8.
    x.Attr(QStringLiteral("ModifyDate"), QString::number(info.ModifyDate, 'g', 15));
    x.AttrInt(QStringLiteral("NoteCount"), info.NoteCount);
    x.Attr(QStringLiteral("LogoFile"), info.LogoFile);
    x.AttrInt(QStringLiteral("LogoPos"), info.LogoPos);
    x.AttrInt(QStringLiteral("LogoTrans"), info.LogoTrans);
    x.Attr(QStringLiteral("BGFile"), info.BGFile);
    x.AttrInt(QStringLiteral("BGTrans"), info.BGTrans);
    x.Attr(QStringLiteral("Version"), info.Version);
    x.EndChild();
    x.Finish();

    QFile out(Join(Dest, QStringLiteral("QWP.dat")));
    // A partial write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(header) != header.size())
        Fail(QStringLiteral("Cannot write file \"%1\"").arg(out.fileName()));
}

void WriteEmptyModifyEvents(const QString& Dest) {
    QFile out(Join(Dest, QStringLiteral("ModifyEvent_0.dat")));
    // Opening with Truncate is enough: it creates the file or empties one already there.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("Cannot write file \"%1\"").arg(out.fileName()));
    out.close();
    TXmlTwin x(Join(Dest, QStringLiteral("ModifyEvent_0.xml")), QStringLiteral("ModifyEvent_0"));
    x.Finish();
}
