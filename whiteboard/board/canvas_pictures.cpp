// Pictures on notes: a picture as a note's paper, inserted pictures and clip art as image
// events, repainting plain notes after a settings change, and the page number over the board.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/note_papers.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"
#include "platform/zipfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSet>

#include <stdexcept>

namespace {

// Turns picture files into either a note's paper, which replaces the whole note bitmap, or an
// image event laid over the note. LoadImage asks which is wanted and hands each chosen file to
// ChangeBackground or, by a simulated mouse press, to the image tool. An inserted picture is drawn
// on MemBMP, copied into WorkFolder, listed in StrDataList and then described by a master and a
// detail event sharing one EventID. Failures to read or save end in ShowOperationError. The
// remaining code opens the gallery, refills the papers of plain notes and paints the page number.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A name in the work folder for a picture whose content is Bytes: the wanted name when it is
// free or already holds the same picture, otherwise the name with "_2", "_3", ... before its
// extension, so that two different pictures of the same name never share one file.
QString FreePictureName(const QString& Wanted, const QByteArray& Bytes) {
    // completeBaseName stops at the last dot, so "a.b.png" splits into "a.b" and "png" and its
    // second name is "a.b_2.png".
    const QFileInfo info(Wanted);
    const QString base = info.completeBaseName(), ext = info.suffix();
    QString name = Wanted;
    // Each pass tests the name built by the pass before. If "cat.png" is taken by another picture,
    // k = 2 builds "cat_2.png", and the pass with k = 3 tests it.
    for (int k = 2; k < 100000; ++k) {
        const QString path = WorkFolder + name;
        if (!QFileInfo::exists(path) || FileBytes(path) == Bytes) return name;
        name =
            QStringLiteral("%1_%2").arg(base).arg(k) + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
    }
    throw std::runtime_error("Cannot name the picture");
}

// True only when the file opens and takes the full byte count. Truncate drops older content, so a
// shorter picture leaves no tail of a longer one.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString MetafileMessage(const QString& FileName) {
    return QStringLiteral("Windows metafile pictures (EMF, WMF) cannot be opened here:\n%1")
        .arg(QFileInfo(FileName).fileName());
}

} // namespace

// ---- Picture dialog ------------------------------------------------------------------------

void TfrmCanvas::LoadImage() {
    QFileDialog dlg(this);
    dlgOpenPic = &dlg;
    dlg.setFileMode(QFileDialog::ExistingFiles);
    // Metafiles can be picked here, but ChangeBackground and AddImageFile both refuse them with
    // MetafileMessage.
    dlg.setNameFilters({QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp *.emf *.wmf)"),
                        QStringLiteral("GIF (*.gif)"), QStringLiteral("PNG (*.png)"),
                        QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("Bitmap (*.bmp)"),
                        QStringLiteral("Enhanced Metafile (*.emf)"), QStringLiteral("Metafile (*.wmf)")});
    const QStringList files = RunFileDialog(&dlg);
    if (files.isEmpty()) return;
    // Yes loads a plain note for each file and makes the picture its paper. No inserts the files
    // as image events. Any other answer changes nothing.
    const int answer = DisplayMsg(LangText("Messages", 152), vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL);
    if (answer == vx::IDYES) {
        for (const QString& f : files) {
            LoadNote(pkPlain);
            ChangeBackground(f);
        }
    } else if (answer == vx::IDNO) {
        // Counted before the insertions because a file that fails adds no event, so the number of
        // files does not tell how many pictures there are to select.
        const int before = Events().EMLists[0].Count();
        for (const QString& f : files) {
            SetEventKind(ekImage);
            fNotes.strClipArt = f;
            // The position -1, -1 is the pair that AddImageFile reads as a request to centre the
            // picture. The event kind and strClipArt must be set before this press.
            pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, -1, -1);
            // No release follows the simulated press in this loop, so the drawing flag of slot 0
            // is cleared by hand.
            Events().SlotDrawing[0] = false;
        }
        // Select the pictures just inserted (as many as were inserted).
        const int added = Events().EMLists[0].Count() - before;
        const int count = Events().EMLists[0].Count();
        for (int k = 0; k < added; ++k) {
            SetEventKind(ekSelect);
            // New events are at the end of the list, so it is read backwards: with 12 events of
            // which 2 are new, indexes 11 and 10 are selected.
            Events().AddSelEMInfo(MemBMP.width(), MemBMP.height(), Events().EMLists[0][count - 1 - k]);
            UpdateCanvas(true, true);
        }
    }
}

// ---- A picture as the note's paper ------------------------------------------------------------

void TfrmCanvas::ChangeBackground(const QString& FileName) {
    if (IsMetafileName(FileName)) {
        DisplayMsg(MetafileMessage(FileName), vx::MB_ICONERROR, vx::MB_OK);
        return;
    }
    // FCurrNote counts from 1 and NoteList from 0. With no current note the index is -1 and the
    // call ends quietly.
    const int note = fNotes.FCurrNote - 1;
    if (note < 0 || note >= NoteList.size()) return;
    try {
        // At least one pixel each way, since a QImage of zero width or height would be null and
        // could not be painted on.
        const int W = std::max(1, width()), H = std::max(1, height());
        QImage white(W, H, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        const QImage pic = ReadPictureFile(FileName);
        // Checked before anything is saved or replaced, so an unreadable picture leaves the note
        // as it was.
        if (pic.isNull())
            throw std::runtime_error(
                QStringLiteral("Cannot open the picture \"%1\"").arg(FileName).toStdString());
        {
            // The block ends the painter before the image is saved and shared with MemBMP.
            QPainter g(&white);
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The choice rests on the file's extension, in any case of letters, and not on its
            // content.
            if (QFileInfo(FileName).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
                // Scaled down into the board keeping its shape, centred.
                int w = 0, h = 0;
                FitSizeInBox(pic.width(), pic.height(), W, H, w, h);
                // With a board of 1000 x 600 and a fitted size of 800 x 600, the picture starts at
                // (100, 0) and white stays on both sides.
                g.drawImage(QRect(std::abs((W - w) / 2), std::abs((H - h) / 2), w, h), pic);
            } else {
                // At its own size, centred: a larger picture is cut at the edges.
                g.drawImage(QPoint((W - pic.width()) / 2, (H - pic.height()) / 2), pic);
            }
        }
        // Saved before MemBMP is touched: if this throws, the note on screen keeps its old paper.
        SaveNoteBitmap(white, WorkFolder + NoteList[note]);
        // Painters must let go of MemBMP before the image under them is replaced. CreateSlotPens
        // follows once the new one is in place.
        ReleaseSlotPainters();
        MemBMP = white;
        // A separate copy taken before DrawLogo, so BackBmp holds the paper without the logo,
        // while MemBMP and the cached picture made from it include it.
        BackBmp = MemBMP.copy();
        CreateSlotPens();
        FitPaintBoxToNote();
        DrawLogo(MemBMP);
        MemBmpToCache(fNotes.FCurrNote);
        RefreshRect(MemBMP.rect());
        EraseAllAddBG();
        // The note's look changed: closing must offer to save it.
        if (fRecording.FRecState != rcRecording) MarkModified();
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
}

// ---- Inserted pictures ----------------------------------------------------------------------

void TfrmCanvas::ScaleRectToBitmap(const QImage& Bmp, const TRectF& R, TRectF& Q, int BoardHeight,
                                   int BoardWidth) const {
    // Scales R from board units to bitmap pixels: on a board 1000 wide and a bitmap 2000 wide, an
    // X of 100 becomes 200. A zero board side gives factor 0 instead of a division by zero.
    // Callers must note that BoardHeight comes before BoardWidth.
    const double sx = BoardWidth != 0 ? double(Bmp.width()) / BoardWidth : 0.0;
    const double sy = BoardHeight != 0 ? double(Bmp.height()) / BoardHeight : 0.0;
    Q.X = float(R.X * sx);
    Q.Width = float(R.Width * sx);
    Q.Y = float(R.Y * sy);
    Q.Height = float(R.Height * sy);
}

// Uses whatever path strClipArt holds at the moment of the press, so it has to be set first.
void TfrmCanvas::AddClipArt(QPoint At) {
    AddImageFile(At.x(), At.y(), fNotes.strClipArt);
}

// Draws the picture on the note and records it as an event. X and Y are the top left corner in
// note pixels, or both -1 for centring.
void TfrmCanvas::AddImageFile(int X, int Y, const QString& FileName) {
    bool failed = true;
    try {
        if (IsMetafileName(FileName)) throw std::runtime_error(MetafileMessage(FileName).toStdString());
        const QImage pic = ReadPictureFile(FileName);
        if (pic.isNull())
            throw std::runtime_error(
                QStringLiteral("Cannot open the picture \"%1\"").arg(FileName).toStdString());
        TEventModel& m = Events();
        // StrData is a 16-bit index into this list. The last picture accepted gets index 65534,
        // which still fits.
        if (m.StrDataList.size() >= 0xFFFF) throw std::runtime_error("Too many pictures in one document");

        // 1-2. The size on the board (and on the zoomed note).
        QSize size = FitPictureToBoard(pic.size(), QSize(width(), height()));
        // MemBMP then differs in size from the board. A picture fitted to 200 x 100 on a 1000 x
        // 500 board becomes 400 x 200 when MemBMP is 2000 x 1000.
        if (fZoom.FBGScale != 1.0f) {
            TRectF q;
            ScaleRectToBitmap(MemBMP, TRectF{0, 0, float(size.width()), float(size.height())}, q, height(),
                              width());
            size = QSize(vx::RoundHalfEven(q.Width), vx::RoundHalfEven(q.Height));
        }
        // 3. Centred on the screen (the whole desktop with two monitors), or at the point.
        int left = X, top = Y;
        if (X == -1 && Y == -1) {
            const QScreen* s = QGuiApplication::primaryScreen();
            // Without a screen the area equals the picture's size, which puts the corner at (0,
            // 0).
            const QSize area =
                !s ? size : (ConfigInfo.UseDual ? s->virtualGeometry().size() : s->geometry().size());
            // On a 1920 x 1080 screen a picture of 400 x 200 gets left 760 and top 440. One larger
            // than the area gets a negative corner.
            left = (area.width() - size.width()) / 2;
            top = (area.height() - size.height()) / 2;
        }
        const QRect rect(left, top, size.width(), size.height());
        // 4. Onto the note.
        {
            QImage view = BitmapView(MemBMP);
            // Declared after view, so the painter is destroyed first and never outlives the image
            // it paints on.
            QPainter g(&view);
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            g.drawImage(rect, pic);
        }
        // 5. A copy in the work folder: metafiles and bitmaps as PNG, other pictures as they are.
        const QFileInfo info(FileName);
        QString wanted;
        QByteArray bytes;
        // Only bitmaps are converted here, as metafiles were refused at the start. Encoding goes
        // to memory so that FreePictureName can compare the result with files already kept.
        if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
            wanted = info.completeBaseName() + QStringLiteral(".png");
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            if (!pic.save(&buf, "PNG")) throw std::runtime_error("Cannot convert the picture");
        } else {
            wanted = info.fileName();
            // The file's own bytes are kept rather than the decoded picture, so nothing is lost by
            // encoding it again.
            bytes = FileBytes(FileName);
        }
        // The name is about to be joined to WorkFolder, so it must be a plain file name that
        // cannot lead out of that folder.
        if (!vx::IsPlainEntryName(wanted)) throw std::runtime_error("Invalid picture name");
        const QString kept = FreePictureName(wanted, bytes);
        // FreePictureName returns an existing name only when that file already holds these bytes,
        // so writing is skipped for a picture inserted twice.
        if (!QFileInfo::exists(WorkFolder + kept) && !WriteBytes(WorkFolder + kept, bytes))
            throw std::runtime_error(
                QStringLiteral("Cannot keep the picture \"%1\"").arg(kept).toStdString());
        // Listed only once the file is in place, and before the event is made, because the event
        // takes the index of this last entry.
        m.StrDataList.append(kept);
        // 6-7. The image event and its geometry.
        TEventMaster* em = AppendMaster(ekImage, 0, true);
        em->StrData = uint16_t(m.StrDataList.size() - 1);
        auto ed = std::make_unique<TEventDetail>();
        // The shared EventID is what ties this geometry to its master, as the two are kept in
        // separate lists.
        ed->EventID = em->EventID;
        ed->OriginRF = ed->BoundRF = TMyRect{left, top, uint16_t(std::clamp(size.width(), 0, 65535)),
                                             uint16_t(std::clamp(size.height(), 0, 65535))};
        const TMyRect& b = ed->BoundRF;
        // Corners run from top left to top right, bottom right and bottom left. A rectangle at
        // (10, 20) of 100 x 50 gives (10, 20), (110, 20), (110, 70), (10, 70).
        ed->mRPts = {TPointF{float(b.X), float(b.Y)}, TPointF{float(b.X + b.Width), float(b.Y)},
                     TPointF{float(b.X + b.Width), float(b.Y + b.Height)},
                     TPointF{float(b.X), float(b.Y + b.Height)}};
        ed->PenColor = 0;
        ed->PenWidth = 0;
        ed->Angle = 0;
        ed->Deleted = false;
        ed->Transparent = 255;
        // The geometry above is in MemBMP pixels, zoom included, so the bitmap's size at this
        // moment is stored as its frame of reference.
        ed->NoteWidth = uint16_t(std::clamp(MemBMP.width(), 0, 65535));
        ed->NoteHeight = uint16_t(std::clamp(MemBMP.height(), 0, 65535));
        // The list takes ownership; ed is null from here on.
        m.EDLists[0].Add(std::move(ed));
        // 8. The document changed.
        MarkModified();
        EnableSaveItems();
        RefreshRect(rect);
        failed = false;
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
    // 9. The navigator shows the whole note at the scroll position.
    if (fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
    // Cleared only after success; a failed insertion leaves the flag to the caller.
    if (!failed) Events().SlotDrawing[0] = false;
}

// ---- Clip art -----------------------------------------------------------------------------------

void TfrmCanvas::OpenClipart() {
    // Must come first, as frmGallery is used below without a null test.
    CreateGallery();
    if (fToolBars.FToolPosition == fpLeft)
        fNotes.frmGallery->move(pnlLeftRight->width() + 5, fNotes.frmGallery->y());
    // Called by name through Qt's meta-object system, so this code needs no knowledge of the
    // gallery's own type. The list is refreshed before the window shows.
    QMetaObject::invokeMethod(fNotes.frmGallery, "UpdateList");
    fNotes.frmGallery->show();
    btnFigureClick(nullptr);
    if (fToolBars.FToolPosition == fpFloating) {
        CloseFloatingPalettes();
        SetFormFloat();
    }
    // Comes after the tool bar changes, so that the gallery ends in front with the keyboard focus.
    fNotes.frmGallery->raise();
    fNotes.frmGallery->activateWindow();
    fNotes.frmGallery->setFocus();
}

// ---- Plain notes after a settings change ------------------------------------------------------------

void TfrmCanvas::RepaintPlainNotes() {
    // The fill after an open reads the papers this rewrites: it ends first.
    FinishNoteCacheFill();
    // Several note change events can name the same note; the set makes sure each paper is handled
    // once.
    QSet<QString> done;
    const QColor colour = vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255);
    for (const auto& em : Events().EMLists[0]) {
        if (em->Kind != ekNoteChange || !em->NoteName.startsWith(QLatin1Char('w'))) continue;
        const QString file = em->NoteName + QStringLiteral(".bmp");
        // Note names come from files too: only plain names inside the work folder are touched.
        if (!vx::IsPlainEntryName(file) || done.contains(file)) continue;
        done.insert(file);
        // Read for its size, since the fill covers all its pixels. A paper that cannot be read is
        // skipped and the others still follow.
        QImage paper = ReadPictureFile(WorkFolder + file);
        if (paper.isNull()) continue;
        paper.fill(colour);
        // Has to follow the fill, which would otherwise cover what is drawn here.
        DrawBGFile(paper);
        try {
            SaveNoteBitmap(paper, WorkFolder + file);
        } catch (const std::exception& e) {
            // Stops at the first paper that cannot be saved, so one cause does not bring up a
            // message for each note. Papers already saved keep the new colour.
            ShowOperationError(e);
            return;
        }
    }
}

// ---- Page number --------------------------------------------------------------------------------------

void TfrmCanvas::WriteCurrPaper(QPainter& Canvas) {
    if (fNotes.FCurrNote < 1 || NoteList.isEmpty() || !ScrollBox1) return;
    const QScrollBar* hs = ScrollBox1->horizontalScrollBar();
    const QScrollBar* vs = ScrollBox1->verticalScrollBar();
    const int m = (fZoom.FBGScale != 1.0f || height() < MemBMP.height()) ? 30 : 10;
    // Right edge of the number in note pixels. With the scroll bar visible, a width of 1000, a
    // scroll of 250 and a margin of 30, it is 1220, which keeps the number at the same place on
    // screen.
    const int r = hs->isVisible() ? width() + hs->value() - m : MemBMP.width() - m;
    const int v = vs->isVisible() ? vs->value() : 0;
    int x = 0, y = 0;
    switch (fToolBars.FToolPosition) {
    case fpTop:
        x = r;
        // The top bar covers the upper edge of the board, so the number moves down by its height.
        y = v + (pnlTopBottom ? pnlTopBottom->height() : 0) + 10;
        break;
    case fpRight:
        x = r - (pnlLeftRight ? pnlLeftRight->width() : 0);
        y = v + 10;
        break;
    case fpBottom:
    case fpLeft:
    case fpFloating:
        x = r;
        y = v + 10;
        break;
    default: // no tool bar: the number stands outside the visible area
        x = 0;
        y = 0;
        break;
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(28);
    Canvas.save();
    Canvas.setFont(font);
    Canvas.setPen(Qt::black);
    const QString text = QStringLiteral("%1/%2").arg(fNotes.FCurrNote).arg(NoteList.size());
    const int w = Canvas.fontMetrics().horizontalAdvance(text) + 2;
    // The box ends at x and grows to the left, so "10/12" takes more room than "1/9" without
    // passing the margin.
    Canvas.drawText(QRect(x - w, y, w, 40), Qt::AlignRight | Qt::AlignTop, text);
    Canvas.restore();
}

void TfrmCanvas::RemoveCurrPaper() {
    // Only asks for a repaint of a square of 400 around the visible top right corner. With no
    // scroll and a width of 1000 it runs from (800, -200) to (1200, 200).
    if (!pb) return;
    pb->update(QRect(HScrollPos() + width() - 200, VScrollPos() - 200, 400, 400));
}
