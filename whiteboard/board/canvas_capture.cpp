// Desktop capture into a note: the board steps aside, the desktop is grabbed (through the
// window system's screen grab), framed, the desktop drawing painted over it, and the picture
// becomes a new note after the current one.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/numeric.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <stdexcept>

namespace {

// How long the desktop is given to redraw itself where the board's windows were.
constexpr int kStepAsideMs = 500;

// Keeps the window thread answering (the desktop repaints) for Ms milliseconds.
void ProcessEventsFor(int Ms) {
    QDeadlineTimer deadline(Ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        int(std::max<qint64>(1, deadline.remainingTime())));
    } while (!deadline.hasExpired());
}

// The desktop from its origin, Size large; outside the screen stays black.
QImage GrabDesktop(QSize Size) {
    QImage shot(Size, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) throw std::runtime_error("No screen to capture");
    QImage desk = screen->grabWindow(0, 0, 0, Size.width(), Size.height()).toImage();
    if (desk.isNull()) throw std::runtime_error("The screen could not be captured");
    desk.setDevicePixelRatio(1.0);
    QPainter g(&shot);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(QPoint(0, 0), desk);
    return shot;
}

// The grey band along the inside of the picture's edges: a 30-pixel pen centred on the edge.
void DrawCaptureFrame(QImage& Bmp) {
    QPainter g(&Bmp);
    g.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(82, 84, 84, 150), 30.0);
    pen.setJoinStyle(Qt::MiterJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(0, 0, Bmp.width(), Bmp.height()));
}

// A name for the picture in the work folder that no file has yet.
QString CaptureFileName() {
    QDateTime t = QDateTime::currentDateTime();
    QString name = TimeStampText(t) + QStringLiteral(".bmp");
    while (QFileInfo::exists(WorkFolder + name) || NoteList.contains(name)) {
        t = t.addMSecs(1);
        name = TimeStampText(t) + QStringLiteral(".bmp");
    }
    return name;
}

} // namespace

QString TfrmCanvas::DesktopCapture() {
    try {
        if (BGScale() != 1.0f) SetZoom(4);
        MemBmpToCache(fNotes.FCurrNote);
        QImage shot = GrabDesktop(MemBMP.size());
        DrawCaptureFrame(shot);
        ReleaseSlotPainters();
        MemBMP = shot;
        BackBmp = MemBMP.copy();
        CreateSlotPens();
        const QString name = CaptureFileName();
        SaveNoteBitmap(MemBMP, WorkFolder + name);
        DrawLogo(MemBMP);
        return name;
    } catch (const std::exception&) {
        return QString();
    }
}

void TfrmCanvas::PaintDesktopDrawing(const TDesktopDrawing& Drawing) {
    QImage view = BitmapView(MemBMP);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    TSpline spline;
    auto at = [](const TMyPoint& P) { return QPoint(P.X, P.Y); };
    auto rounded = [](float X, float Y) { return QPointF(vx::RoundHalfEven(X), vx::RoundHalfEven(Y)); };
    for (int m = 0; m < Drawing.Masters.Count(); ++m) {
        const TEventMaster& em = *Drawing.Masters[m];
        if (em.Kind != ekFree && em.Kind != ekFreeEraser) continue;
        for (int d = 0; d < Drawing.Details.Count(); ++d) {
            const TEventDetail& ed = *Drawing.Details[d];
            if (ed.EventID != em.EventID || ed.Deleted) continue;
            if (em.Kind == ekFree) {
                g.setPen(QPen(vx::WinColorToQColor(uint32_t(ed.PenColor), 255), ed.PenWidth, Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin));
                QPainterPath path;
                float x = 0, y = 0;
                for (int p = 0; p < Drawing.Points.Count(); ++p) {
                    const TFreePenPoints& pt = *Drawing.Points[p];
                    if (pt.EventID != em.EventID) continue;
                    const QPoint P = at(pt.oP);
                    if (pt.MouseAction == mobDown) {
                        spline.Down_Pen(P.x(), P.y());
                        path = QPainterPath(P);
                        path.lineTo(P);
                    } else if (pt.MouseAction == mobMove) {
                        spline.Move_Pen(P.x(), P.y(), x, y);
                        path.lineTo(rounded(x, y));
                    } else if (pt.MouseAction == mobUp) {
                        spline.Up_Pen(P.x(), P.y(), x, y);
                        path.lineTo(rounded(x, y));
                        g.drawPath(path);
                        path = QPainterPath();
                    }
                }
            } else {
                // The eraser gives back the captured desktop (BackBmp) under its squares.
                std::vector<QPoint> squares;
                for (int p = 0; p < Drawing.ErasePoints.Count(); ++p) {
                    const TFreePenPoints& pt = *Drawing.ErasePoints[p];
                    if (pt.EventID != em.EventID) continue;
                    if (pt.MouseAction == mobDown)
                        fStrokes.LastErasePt = at(pt.oP);
                    else if (pt.MouseAction == mobMove)
                        EraseLine(pt.oP.X, pt.oP.Y, squares, false, nullptr, ed.PenWidth, ed.PenWidth);
                }
            }
        }
    }
}

void TfrmCanvas::DoCapture(bool /*bDrawPen*/, TDesktopDrawing& Drawing) {
    TWaitCursor wait;
    // 1-3. Everything of the board out of the way.
    HideToolWindow(QStringLiteral("frmMenu"));
    hide();
    HideToolWindow(QStringLiteral("frmWinMode"));
    fCapture.GalleryWasOpen = fNotes.frmGallery && fNotes.frmGallery->isVisible();
    if (fCapture.GalleryWasOpen) fNotes.frmGallery->close();
    HideToolWindow(QStringLiteral("frmSpot"));
    HideToolWindow(QStringLiteral("frmWarp"));
    fCapture.MovedWindow = nullptr;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
    case fpTop:
    case fpLeft:
    case fpRight:
        fCapture.MovedWindow = this;
        break;
    case fpFloating:
        fCapture.MovedWindow = frmFloatMain();
        break;
    default:
        break;
    }
    if (fCapture.MovedWindow) {
        fCapture.MovedLeft = fCapture.MovedWindow->x();
        fCapture.MovedWindow->move(-10000, fCapture.MovedWindow->y());
    }
    // 4. Let the desktop repaint where the windows were.
    ProcessEventsFor(kStepAsideMs);

    // 5-6. The picture, and the board back.
    const QString name = DesktopCapture();
    show();
    if (fCapture.MovedWindow) fCapture.MovedWindow->move(fCapture.MovedLeft, fCapture.MovedWindow->y());

    // 7. The new note.
    if (!name.isEmpty() && QFileInfo::exists(WorkFolder + name)) {
        try {
            if (!Drawing.Masters.IsEmpty()) {
                const QImage pic = ReadPictureFile(WorkFolder + name);
                if (pic.isNull()) throw std::runtime_error("The captured picture could not be read back");
                ReleaseSlotPainters();
                MemBMP = pic.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                BackBmp = MemBMP.copy();
                CreateSlotPens();
                PaintDesktopDrawing(Drawing);
                SaveNoteBitmap(MemBMP, WorkFolder + name);
            }
            Drawing.Clear();
            if (NoteList.size() == fNotes.FCurrNote)
                NoteList.append(name);
            else
                InsertNoteAfterCurrent(MemBMP, name);
            SetCurrNote(fNotes.FCurrNote + 1);
            AppendMaster(ekNoteChange, 0, false);
            UndoRedoClear();
            // A new note changes the document: closing must offer to save it.
            if (fRecording.FRecState != rcRecording) MarkModified();
            FitPaintBoxToNote();
            UpdateCanvas(true, true);
        } catch (const std::exception& e) {
            ShowOperationError(e);
        }
    }
    // 8. Back to note drawing, with the clip-art browser where it was.
    SetClassState(csNoteDraw);
    btnFigureClick(nullptr);
    if (fCapture.GalleryWasOpen && fNotes.frmGallery) fNotes.frmGallery->show();
    fCapture.GalleryWasOpen = false;
}
