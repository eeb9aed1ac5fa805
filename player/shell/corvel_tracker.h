// TCorvelTracker: the player's own track bar (seek bar and volume slider): a value between a
// minimum and a maximum shown as a thumb on a track, the played part filled, a selection band,
// and dragging by the mouse in whole steps.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

enum TTrackOrientation { toHorizontal, toVertical };

// A rectangle as left, top, right, bottom (right and bottom outside), as the control measures.
struct TTrackRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TTrackRect&) const = default;
};

// The control's derived geometry for a size, thumb, track height and value.
struct TTrackerGeometry {
    int TumbMin = 0, TumbMax = 0;
    int TumbPosition = 0;
    TTrackRect TrackRect, HitRect, TumbRect;
};

class TCorvelTracker : public QWidget {
    Q_OBJECT
  public:
    explicit TCorvelTracker(QWidget* parent = nullptr);

    int Minimum() const { return FMinimum; }
    double Maximum() const { return FMaximum; }
    double Value() const { return FValue; }
    int CurrSize() const { return FCurrSize; }
    TTrackOrientation Orientation() const { return FOrientation; }
    double SelStart() const { return FSelStart; }
    double SelEnd() const { return FSelEnd; }
    bool SelEnable() const { return FSelEnable; }
    int TumbWidth() const { return FTumbWidth; }
    int TumbHeight() const { return FTumbHeight; }
    int TrackHeight() const { return FTrackHeight; }

    void SetMinimum(int V);
    void SetMaximum(double V);
    // Ignored outside Minimum..Maximum; never fires OnChangedValue.
    void SetValue(double V);
    void SetCurrSize(int V) {
        if (V > 0) FCurrSize = V;
    }
    void SetOrientation(TTrackOrientation V);
    void SetSelStart(double V);
    void SetSelEnd(double V);
    void SetSelColor(const QColor& C);
    void SetSelEnable(bool V);
    void SetTumbWidth(int V);
    void SetTumbHeight(int V);
    void SetTrackHeight(int V);
    void SetBackBitmap(const QImage& B);
    void SetTrackBitmap(const QImage& B);
    void SetThumbBitmap(const QImage& B);
    void SetColors(const QColor& Back, const QColor& Track, const QColor& Tumb);

    bool BackBorder = false;
    bool TrackBorder = true;
    bool TumbBorder = false; // kept, draws nothing
    bool ShowCaption = true;
    QColor CaptionColor = Qt::black;
    bool CaptionBold = false;
    bool EnableCurrColor = false; // kept, draws nothing
    bool DrawStream = false;

    // Clears the selection (only while it is enabled).
    void SelClear();
    // Runs the control's own mouse-move handling (changes something only during a drag).
    void UpdatePositionOwner(Qt::MouseButtons Buttons, int X, int Y);

    // The geometry of the current state (recomputed on every paint and resize).
    TTrackerGeometry Geometry() const;
    // The value a thumb at pixel Position stands for: always a whole step of the range.
    double ValueAt(int Position) const;

  signals:
    // The user moved the thumb.
    void OnChangedValue(TCorvelTracker* Sender, double NewValue);
    void OnMouseDown(TCorvelTracker* Sender, Qt::MouseButton Button, QPoint Pos);
    void OnMouseUp(TCorvelTracker* Sender, Qt::MouseButton Button, QPoint Pos);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Recalc();
    void MoveThumbTo(int Position);

    int FMinimum = 0;
    double FMaximum = 100.0;
    double FValue = 0.0;
    int FCurrSize = 0;
    TTrackOrientation FOrientation = toHorizontal;
    double FSelStart = -1.0, FSelEnd = -1.0;
    QColor FSelColor = Qt::cyan;
    bool FSelEnable = false;
    int FTumbWidth = 20, FTumbHeight = 16, FTrackHeight = 6;
    QColor FBackColor = QColor(192, 192, 192), FTrackColor = QColor(128, 128, 128),
           FTumbColor = QColor(192, 192, 192);
    QImage FBack, FTrack, FThumb;
    int FTumbPosition = 0;
    bool bDown = false;
};

// The colour of the played part of the track.
inline constexpr QRgb kTrackStreamRgb = 0xFFD800FF; // red 216, green 0, blue 255
