// TfrmWinMode: the desktop tool bar. In desktop mode it covers the whole screen, but only its two
// side bars and the panels that pop out of them show; in the intelligent style the teacher draws
// over the running desktop with its pen, each press decided between pen and mouse.
#pragma once

#include "whiteboard/model/desktop_drawing.h"
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/widgets/desktop_bar_link.h"
#include "whiteboard/widgets/desktop_pen_machine.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class TPngImageButton;
namespace vx::desktop {
class TX11DesktopHook;
}

class TfrmWinMode : public QWidget, private TDesktopPenPeer {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
  public:
    explicit TfrmWinMode(TDesktopBarLink* Board, QWidget* Parent = nullptr);
    ~TfrmWinMode() override;

    int Tag() const { return fTag; }
    void SetTag(int Value) { fTag = Value; }
    bool Intelligent() const { return fTag == 2; }

    Q_INVOKABLE void FormSetting();
    // Starts keeping the window above the others, which only the window style needs: the
    // intelligent style's hook restacks it with every press.
    Q_INVOKABLE void StartKeepOnTop();
    Q_INVOKABLE void AlignBtnsForWinMode();
    Q_INVOKABLE void AlignBtnsForInteligent();

    // The desktop width the bars are laid out on: the whole desktop with two screens and the
    // dual setting, else the primary screen.
    int DesktopWidth() const;

    // The hook reports (also what the tests drive).
    void WMHookMouseDown(QPoint P, uint32_t Extra);
    void WMHookMouseMove(QPoint P, uint32_t Extra);
    void WMHookMouseUp(QPoint P, uint32_t Extra);
    // True where the bars and open panels are: presses there belong to them.
    bool IsOwnArea(QPoint ScreenPos) const;
    // The message handler for WM_CLOSE sent to the tool bar's window.
    void HandleCloseMessage();
    // The region capture cycle: one capture window, then the question.
    void CaptureRegion();
    void WMRegionCaptured();

    // Sends the window's shape now, with the strokes drawn since the last time.
    void ApplyShape();

    TDesktopDrawing& Drawing() { return fDrawing; }
    TDesktopPenMachine& Machine() { return fMachine; }
    const QImage& Strokes() const { return fCanvas; }
    uintptr_t Handle() const { return fHandle; }
    // The program's entry in the desktop's task bar while the board is hidden: a minimized window
    // titled as the program. Closing it closes the board; opening it brings the bars to the front.
    QWidget* TaskBarEntry() const { return fTaskBarEntry.get(); }
    bool HookRunning() const;
    // Why desktop drawing is not available (empty when it is).
    QString DrawingUnavailable() const { return fNoDrawing; }

    uint32_t FPenColor = 0;
    int FPenWidth = 1;
    bool EraserMode = false;
    bool bShowMessageBox = false;
    QImage SelCaptureBmp;
    std::array<QString, 18> ColorHints; // nothing fills them: the palette has no hints

    // Controls, named as the tests and the board find them.
    QWidget *pnlToolL = nullptr, *pnlToolR = nullptr, *pnlColor = nullptr, *pnlPenWidth = nullptr,
            *pnlEraser = nullptr;
    QLabel *Image1 = nullptr, *Image2 = nullptr, *img1 = nullptr, *imgEraser = nullptr;
    QSlider* trPenWidth = nullptr;
    TPngImageButton *btnColorL = nullptr, *btnPenWidthL = nullptr, *btnEraserL = nullptr,
                    *btnEraseAllL = nullptr, *btnCaptureL = nullptr, *btnSelCaptureL = nullptr,
                    *btnRestoreL = nullptr;
    TPngImageButton *btnColorR = nullptr, *btnPenWidthR = nullptr, *btnEraserR = nullptr,
                    *btnEraseAllR = nullptr, *btnCaptureR = nullptr, *btnSelCaptureR = nullptr,
                    *btnRestoreR = nullptr;
    std::array<TPngImageButton*, 16> PaletteButtons{};
    QTimer tmrMouseWait, tmrCheckDblclick, tmrSelCapture, tmrTopMost;

    void SetPenColor(uint32_t Value);
    void SetPenWidth(int Value);
    void ShowEraserFace(bool On);
    void RetractBarsAndPanels();
    void SlideOut(bool Right);
    void ShowColorPanel(bool Right);
    void ShowWidthPanel(bool Right);
    void PaletteChosen(int Tag);
    void PenWidthChanged(int Value);
    void EraserClick();
    void EraseAllClick();
    void CaptureClick();
    void SelCaptureClick();
    void RestoreClick();

  protected:
    void paintEvent(QPaintEvent* E) override;
    void showEvent(QShowEvent* E) override;
    void closeEvent(QCloseEvent* E) override;
    void changeEvent(QEvent* E) override;
    bool eventFilter(QObject* O, QEvent* E) override;

  private:
    // TDesktopPenPeer
    uint32_t TickCount() override;
    void InjectButton(bool Down) override;
    void SetCursorPos(QPoint P) override;
    void StartTimer(TPenTimer T) override;
    void StopTimer(TPenTimer T) override;
    void ShowPenCursor(bool Pen) override;
    void RetractBars() override { RetractBarsAndPanels(); }
    void PenDown(QPoint P) override;
    void PenMove(QPoint P) override;
    void PlaceEraser(QPoint P, bool Visible) override;

    void CreateControls();
    TPngImageButton* MakeButton(QWidget* Parent, const char* Name, int X, int Y);
    void LoadFaces(TPngImageButton* B, const QString& Normal, const QString& Over, const QString& Down);
    void PlaceBars();
    void PlaceBarButtons(int CaptureTop, int RegionTop, int RestoreTop, bool DrawingButtons);
    void RunHook();
    void KillHook();
    void SetPenCursors() { fMachine.SetPenCursors(); }
    void RestoreCursors() { fMachine.RestoreCursors(); }
    // The window's shape: bars, open panels and what is drawn.
    QRegion BaseRegion() const;
    void UpdateShape();
    // Strokes join the shape at most once per frame.
    void ScheduleShape();
    void AddDrawnArea(QRect R);
    void ClearStrokes();
    void KeepOnTop();
    void SaveRegionCapture();

    TDesktopBarLink* fBoard;
    int fTag = 1;
    TDesktopDrawing fDrawing;
    TDesktopPenMachine fMachine{*this, fDrawing};
    QImage fCanvas;
    std::unique_ptr<QPainter> fCanvasPainter;
    TSmoothPen fPen;
    std::unique_ptr<vx::desktop::TX11DesktopHook> fHook;
    QString fNoDrawing;
    uintptr_t fHandle = 0;
    QRegion fBarShapeL, fBarShapeR;
    QRegion fShape;
    QRect fPendingPaint; // drawn since the last shape update
    QRect fPaintAgain;   // painted with the last shape update
    QTimer fShapeTimer;
    bool fHookWanted = false;
    std::unique_ptr<QWidget> fTaskBarEntry;
};

// The pen cursor from the cursor file File (Windows cursor format) with its hot spot; a built-in
// pen dot when the file is missing or unreadable, so the desktop never shows no cursor.
QImage PenCursorPicture(const QString& File, QPoint* Hot);
