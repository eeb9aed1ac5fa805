// The board window's shell messages: activation, hand-overs by WM_COPYDATA, the display change
// with the rescaling of the open project, the lesson player's close notice, the handshake with
// the pointer program and the close requests.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/tiff_import.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/numeric.h"
#include "platform/winmsg/winmsg.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

constexpr int kCopyDataOpenProject = 1;
constexpr int kCopyDataPrintJob = 3;

QSize PrimaryScreenSize(const QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : w->size();
}

} // namespace

bool ParkedForDocument = false;
int ParkedFloatMainLeft = 0;
// The board moved itself aside for the player. A window manager may keep part of a window on the
// screen whatever position it asks for, so its position cannot tell.
bool ParkedForPlayer = false;

void TfrmCanvas::WMActivate(uintptr_t WParam) {
    if ((WParam & 0xFF) == 0) return;
    if (ParkedForDocument) {
        ParkedForDocument = false;
        if (fToolBars.FToolPosition == fpFloating) {
            if (QWidget* palette = frmFloatMain()) palette->show();
            UnSetFormFloat();
        }
        move(0, y());
    }
}

void TfrmCanvas::WMActivateApp(uintptr_t WParam) {
    QWidget* palette = frmFloatMain();
    if ((WParam & 0xFF) != 0) {
        if (fShell.FClassState == csNoteDraw && fToolBars.FToolPosition == fpFloating && palette)
            palette->show();
        return;
    }
    if (fToolBars.FToolPosition == fpFloating) {
        if (palette) palette->hide();
        CloseFloatingPalettes();
    }
}

intptr_t TfrmCanvas::WMCopyData(uintptr_t WParam, intptr_t LParam) {
    const auto* data = reinterpret_cast<const vx::msg::CopyData*>(LParam);
    if (!data) return 0;
    switch (data->dwData) {
    case kCopyDataOpenProject: {
        // Every second start brings the running board to the front, with or without a file.
        raise();
        activateWindow();
        const QString handed = vx::msg::UnpackCopyDataString(data->data);
        if (handed.isEmpty()) return 0;
        // An existing file is opened under its resolved name on disk; a project name that is not
        // there still goes to the open, which tells the teacher why nothing opened.
        const QFileInfo info(handed);
        const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (QFileInfo(path).suffix().toUpper() != QLatin1String("QWP")) return 0;
        // Answered at once: the sender must not wait for the question about unsaved work.
        QTimer::singleShot(0, this, [this, path] { HandOverProject(path); });
        return 1;
    }
    case kCopyDataPrintJob:
        // The printed pages become notes: the teacher must see the board they land on.
        if (fShell.FClassState == csWinMode) {
            show();
            SetClassState(csNoteDraw);
        }
        move(0, y());
        raise();
        activateWindow();
        // The folder text that comes with the notice is not used; the printed pages come to the
        // import window, which waits for them.
        TiffImportWindow()->ShowWaiting();
        return 1;
    default:
        return 0; // code 2 goes to the import window, other codes mean nothing here
    }
}

void TfrmCanvas::WMDisplayChange(uintptr_t, intptr_t LParam) {
    // The new resolution: width in the low word, height in the high word.
    const int w = int(LParam & 0xFFFF), h = int((LParam >> 16) & 0xFFFF);
    if (w > 0 && h > 0) fShell.DisplaySize = QSize(w, h);
    switch (fShell.FClassState) {
    case csWinMode:
    case csWinDraw:
        if (QWidget* bar = FindToolWindow(QStringLiteral("frmWinMode"))) {
            bar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            bar->setGeometry(QRect(QPoint(0, 0), DisplaySize()));
            bar->show();
            CallToolWindow(QStringLiteral("frmWinMode"), "FormSetting");
        }
        break;
    case csNoteDraw:
        RescaleToDisplay();
        break;
    default:
        break;
    }
}

void TfrmCanvas::ConnectSystemNotices() {
    // A change of the screen's size reaches the board as the system's display-change notice,
    // with the new size; activation changes as the activation notices.
    auto displayChanged = [this](const QRect& r) {
        WndProc(vx::msg::WM_DISPLAYCHANGE, 32,
                intptr_t(r.width() & 0xFFFF) | (intptr_t(r.height() & 0xFFFF) << 16));
    };
    auto watch = [this, displayChanged](QScreen* s) {
        if (s) connect(s, &QScreen::geometryChanged, this, displayChanged);
    };
    watch(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [watch, displayChanged](QScreen* s) {
        watch(s);
        if (s) displayChanged(s->geometry());
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        WndProc(vx::msg::WM_ACTIVATEAPP, state == Qt::ApplicationActive ? 1 : 0, 0);
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w && w == windowHandle()) WndProc(vx::msg::WM_ACTIVATE, 1, 0);
    });
}

void TfrmCanvas::RescaleToDisplay() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int oldW = fShell.OldFormWidth > 0 ? fShell.OldFormWidth : width();
    const int oldH = fShell.OldFormHeight > 0 ? fShell.OldFormHeight : height();
    try {
        // Every note's cache picture is rescaled below: the fill after an open ends first.
        FinishNoteCacheFill();
        // 1. Keep the current note as it is shown (note numbers count from 1).
        if (fNotes.FCurrNote >= 1) MemBmpToCache(fNotes.FCurrNote);
        // 2. The board covers the new screen.
        setGeometry(BoardBounds(DisplaySize()));
        const int newW = width(), newH = height();
        // 3. Rescale the stored objects of each note by the factors its picture gives.
        struct Factors {
            double fx = 1.0, fy = 1.0;
            int noteHeight = 0;
            bool known = false;
        };
        auto factorsOf = [&](const QString& noteName) {
            Factors f;
            const int n = FindNoteIndex(noteName + ".bmp");
            if (n < 0) return f;
            const QSize pic = QImageReader(WorkFolder + NoteList[n]).size();
            f.fx = oldW > 0 ? double(newW) / oldW : 1.0;
            if (pic.width() == oldW && pic.height() == oldH) {
                f.noteHeight = newH;
                f.fy = oldH > 0 ? double(newH) / oldH : 1.0;
                f.known = true;
            } else if (pic.width() == oldW && pic.height() > oldH && oldH > 0) {
                f.noteHeight = vx::RoundHalfEven(double(pic.height()) * newH / oldH);
                f.fy = pic.height() > 0 ? double(f.noteHeight) / pic.height() : 1.0;
                f.known = true;
            }
            return f;
        };
        auto sx = [](int32_t v, double f) { return vx::RoundHalfEven(v * f); };
        auto su = [](uint16_t v, double f) { return uint16_t(vx::RoundHalfEvenClamped(v * f, 0, 65535)); };
        TEventModel& m = Events();
        Factors last; // a note of no defined size keeps the previous event's factors
        for (int slot = 0; slot < kSlotCount; ++slot) {
            for (const auto& em : m.EMLists[slot]) {
                if (!IsDrawableKind(em->Kind)) continue;
                TEventDetail* ed = m.FindDetailOfMaster(em.get());
                if (!ed || ed->Deleted) continue;
                const Factors f = factorsOf(em->NoteName);
                if (f.known) last = f;
                if (!last.known) continue;
                for (TMyPoint* p : {&ed->osP, &ed->oeP, &ed->msP, &ed->meP}) {
                    p->X = sx(p->X, last.fx);
                    p->Y = sx(p->Y, last.fy);
                }
                for (TMyRect* r : {&ed->OriginRF, &ed->BoundRF}) {
                    r->X = sx(r->X, last.fx);
                    r->Y = sx(r->Y, last.fy);
                    r->Width = su(r->Width, last.fx);
                    r->Height = su(r->Height, last.fy);
                }
                for (TPointF& c : ed->mRPts) {
                    c.X = float(vx::RoundHalfEven(c.X * last.fx));
                    c.Y = float(vx::RoundHalfEven(c.Y * last.fy));
                }
                ed->NoteWidth = uint16_t(std::clamp(newW, 0, 65535));
                ed->NoteHeight = uint16_t(std::clamp(last.noteHeight, 0, 65535));
                if (em->Kind == ekFree || em->Kind == ekBrush) {
                    for (const auto& fp : m.FreePtsLists[slot]) {
                        if (fp->EventID != ed->EventID) continue;
                        fp->oP = TMyPoint{sx(fp->oP.X, last.fx), sx(fp->oP.Y, last.fy)};
                        fp->mP = TMyPoint{sx(fp->mP.X, last.fx), sx(fp->mP.Y, last.fy)};
                    }
                }
            }
        }
        // 4. Rescale the note pictures and their cached copies.
        for (int n = 0; n < NoteList.size(); ++n) {
            const QString work = WorkFolder + NoteList[n];
            const QSize pic = QImageReader(work).size();
            QSize target;
            if (pic.width() == oldW && pic.height() == oldH)
                target = QSize(newW, newH);
            else if (pic.width() == oldW && pic.height() > oldH && oldH > 0)
                target = QSize(newW, vx::RoundHalfEven(double(pic.height()) * newH / oldH));
            else
                continue; // a picture of no defined size stays as it is
            auto rescale = [&](const QString& file) {
                QImage src(file);
                if (src.isNull()) return;
                QImage dst(target, QImage::Format_ARGB32_Premultiplied);
                QPainter g(&dst);
                g.setRenderHint(QPainter::SmoothPixmapTransform, true);
                g.drawImage(dst.rect(), src);
                g.end();
                dst.save(file);
            };
            rescale(work);
            if (n < CacheNoteList.size()) rescale(CacheFolder + CacheNoteList[n]);
        }
        // 5. The current note comes back from its cache at the new size.
        if (fNotes.FCurrNote >= 1) LoadCurrNote();
        CreateSlotPens();
        // 6. The tool bars go to the edges of the new screen.
        PlaceToolBars();
        // 7. Redraw.
        UpdateCanvas(true, true);
        BackBmp = BackBmp.scaled(MemBMP.size());
    } catch (const std::exception& e) {
        // What was rescaled so far stays; the sizes and the cursor are still reset.
        TraceLine(QString("RescaleToDisplay: ") + e.what());
    }
    fShell.OldFormWidth = width();
    fShell.OldFormHeight = height();
    QGuiApplication::restoreOverrideCursor();
}

void TfrmCanvas::WMPlayerClosed() {
    if (!ParkedForPlayer) return;
    ParkedForPlayer = false;
    // The recording palette opened the player; it is not left over the board that comes back.
    if (QWidget* rec = FindToolWindow(QStringLiteral("frmFloatRec"))) rec->close();
    move(0, y());
    show();
    switch (fToolBars.FToolPosition) {
    case fpRight:
        move(PrimaryScreenSize(this).width() - width(), y());
        break;
    case fpFloating:
        if (QWidget* palette = frmFloatMain()) palette->move(ParkedFloatMainLeft, palette->y());
        break;
    default:
        move(0, y());
        break;
    }
}

void TfrmCanvas::WMUpdateAccepted(uintptr_t, intptr_t) {
    fShell.CloseForUpdate = true;
    fShell.UpdateAccepted = true;
    close();
}

intptr_t TfrmCanvas::WMPointerRegister(uintptr_t WParam, intptr_t) {
    if (WParam == 0) return 0;
    intptr_t mode = 0;
    if (fShell.FClassState == csWinMode) {
        // The intelligent style of the desktop tool bar keeps its own conversation.
        if (fShell.IntelligentDesktopBar) return 0;
        mode = 1;
    }
    // The pointer program sends this and waits; answering it from here is safe, since a
    // program waiting in a send still serves sends addressed to it.
    vx::msg::SendMessage(vx::msg::HWND(WParam), vx::msg::WM_POINTER_REGISTER, WindowHandle, mode, 1000);
    return 0;
}

void TfrmCanvas::WMCloseRequest() {
    close();
}

// ---- Hand-overs and document operations -----------------------------------------------------------

TfrmCanvas::TDocumentOperation::TDocumentOperation(TfrmCanvas& Board, bool& Flag)
    : FBoard(Board), FFlag(Flag) {
    FFlag = true;
}

TfrmCanvas::TDocumentOperation::~TDocumentOperation() {
    FFlag = false;
    if (!FBoard.DocumentBusy() && !FBoard.fDocument.FPendingHandOver.isEmpty()) {
        const QString next = std::exchange(FBoard.fDocument.FPendingHandOver, QString());
        TfrmCanvas* board = &FBoard;
        QTimer::singleShot(0, board, [board, next] { board->HandOverProject(next); });
    }
}

void TfrmCanvas::HandOverProject(const QString& Path) {
    if (DocumentBusy()) {
        fDocument.FPendingHandOver = Path;
        return;
    }
    TDocumentOperation operation(*this, fDocument.FHandingOver);
    if (DocState.Modified && !ConfirmSave(false)) return;
    // The save (when there was one) is over; the open is a document operation of its own.
    fDocument.FHandingOver = false;
    LoadDoc(Path);
    fDocument.FHandingOver = true;
}
