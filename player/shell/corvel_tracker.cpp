/*
 * Keeps a value and the pixel of its thumb in step and paints both. Geometry derives the
 * rectangles from the size and the fields; Recalc turns the value into a pixel, and ValueAt turns
 * a pixel back into a value. The setters stay silent, while a mouse press or drag goes through
 * MoveThumbTo, which emits OnChangedValue. The range must stay positive, which SetMinimum and
 * SetMaximum ensure by refusing a bound that would close it.
 */
#include "player/shell/corvel_tracker.h"

#include "platform/numeric.h"

#include <QMouseEvent>
#include <QPainter>

TCorvelTracker::TCorvelTracker(QWidget* parent) : QWidget(parent) {
    resize(150, 24);
    // Qt then does not clear the widget before painting, so the background step of paintEvent has
    // to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed here because a hidden widget gets no resize event until it is shown.
    Recalc();
}

// The seek bar, 877 x 10 with a thumb 10 wide, gives TumbMin 5, TumbMax 872, a track of {5, 2,
// 872, 8} and a hit area of {5, -3, 872, 13}. The hit area grows across the track only, so a press
// beyond its ends misses.
TTrackerGeometry TCorvelTracker::Geometry() const {
    TTrackerGeometry g;
    const int W = width(), H = height();
    const bool horz = FOrientation == toHorizontal;
    g.TumbMin = (horz ? FTumbWidth : FTumbHeight) / 2;
    g.TumbMax = (horz ? W : H) - g.TumbMin;
    if (horz) {
        const int t = (H - FTrackHeight) / 2;
        g.TrackRect = {g.TumbMin, t, g.TumbMax, H - t};
        const int grow = (FTumbHeight - FTrackHeight) / 2;
        g.HitRect = {g.TrackRect.Left, g.TrackRect.Top - grow, g.TrackRect.Right, g.TrackRect.Bottom + grow};
    } else {
        const int s = (W - FTrackHeight) / 2;
        g.TrackRect = {s, g.TumbMin, W - s, g.TumbMax};
        const int grow = (FTumbWidth - FTrackHeight) / 2;
        g.HitRect = {g.TrackRect.Left - grow, g.TrackRect.Top, g.TrackRect.Right + grow, g.TrackRect.Bottom};
    }
    g.TumbPosition = FTumbPosition;
    if (horz) {
        g.TumbRect = {FTumbPosition - FTumbWidth / 2, 0, FTumbPosition + FTumbWidth / 2, H};
    } else {
        const int l = (W - FTumbWidth) / 2;
        g.TumbRect = {l, FTumbPosition - FTumbHeight / 2, W - l, FTumbPosition + FTumbHeight / 2};
    }
    return g;
}

void TCorvelTracker::Recalc() {
    const TTrackerGeometry g = Geometry();
    const double range = FMaximum - FMinimum;
    if (range <= 0.0) return; // the setters keep the range positive; nothing sensible to place
    // On a track 877 long with a thumb 10 wide, a range of 0 to 100 and value 50: 5 + round(0.5 *
    // 867 = 433.5) = 5 + 434 = 439. ValueAt(439) gives 50 again.
    FTumbPosition = g.TumbMin + vx::RoundHalfEven((FValue - FMinimum) / range * (g.TumbMax - g.TumbMin));
}

double TCorvelTracker::ValueAt(int Position) const {
    const TTrackerGeometry g = Geometry();
    const int span = g.TumbMax - g.TumbMin;
    if (span <= 0) return FMinimum;
    return FMinimum + vx::RoundHalfEven(double(Position - g.TumbMin) / span * (FMaximum - FMinimum));
}

// A refused bound changes nothing, so order matters: to go from 0..100 to 200..300, set the
// maximum first, as SetMinimum(200) is ignored while the maximum is 100. A value left outside is
// pulled to the new bound without a signal.
void TCorvelTracker::SetMinimum(int V) {
    if (V >= FMaximum) return;
    FMinimum = V;
    if (FMinimum > FValue) FValue = FMinimum;
    Recalc();
    update();
}

void TCorvelTracker::SetMaximum(double V) {
    if (!vx::IsUsable(V) || V <= FMinimum) return;
    FMaximum = V;
    if (FValue > FMaximum) FValue = FMaximum;
    Recalc();
    update();
}

// Values outside are dropped, not clamped, so set the range first. bDown is not tested: a call
// during a drag moves the thumb away from the mouse.
void TCorvelTracker::SetValue(double V) {
    if (!vx::IsUsable(V) || V < FMinimum || V > FMaximum) return;
    FValue = V;
    Recalc();
    update();
}

void TCorvelTracker::SetOrientation(TTrackOrientation V) {
    FOrientation = V;
    Recalc();
    update();
}

void TCorvelTracker::SetSelStart(double V) {
    if (!FSelEnable) return;
    FSelStart = V;
    update();
}

void TCorvelTracker::SetSelEnd(double V) {
    if (!FSelEnable) return;
    FSelEnd = V;
    update();
}

void TCorvelTracker::SetSelColor(const QColor& C) {
    if (!FSelEnable) return;
    FSelColor = C;
    update();
}

void TCorvelTracker::SetSelEnable(bool V) {
    FSelEnable = V;
    update();
}

void TCorvelTracker::SelClear() {
    if (!FSelEnable) return;
    // -1 means not set; paintEvent compares with exactly that.
    FSelStart = FSelEnd = -1.0;
    update();
}

void TCorvelTracker::SetTumbWidth(int V) {
    FTumbWidth = V;
    Recalc();
    update();
}

void TCorvelTracker::SetTumbHeight(int V) {
    if (V >= height()) return;
    FTumbHeight = V;
    Recalc();
    update();
}

// No Recalc: the thumb's travel depends on the thumb size, not on the track height.
void TCorvelTracker::SetTrackHeight(int V) {
    if (V >= (FOrientation == toHorizontal ? height() : width())) return;
    FTrackHeight = V;
    update();
}

void TCorvelTracker::SetBackBitmap(const QImage& B) {
    FBack = B;
    update();
}
void TCorvelTracker::SetTrackBitmap(const QImage& B) {
    FTrack = B;
    update();
}
void TCorvelTracker::SetThumbBitmap(const QImage& B) {
    FThumb = B;
    update();
}

void TCorvelTracker::SetColors(const QColor& Back, const QColor& Track, const QColor& Tumb) {
    FBackColor = Back;
    FTrackColor = Track;
    FTumbColor = Tumb;
    update();
}

void TCorvelTracker::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Recalc();
}

void TCorvelTracker::paintEvent(QPaintEvent*) {
    const TTrackerGeometry g = Geometry();
    QPainter p(this);
    // 1. background
    if (!FBack.isNull()) {
        for (int y = 0; y < height(); y += FBack.height())
            for (int x = 0; x < width(); x += FBack.width())
                p.drawImage(x, y, FBack);
    } else {
        p.setPen(BackBorder ? QPen(Qt::black) : Qt::NoPen);
        p.setBrush(FBackColor);
        p.drawRect(BackBorder ? rect().adjusted(0, 0, -1, -1) : rect());
    }
    const QRect track = g.TrackRect.ToQRect();
    // 2. track
    if (!FTrack.isNull()) {
        p.drawImage(track, FTrack);
    } else if (TrackBorder) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black));
        p.setBrush(FTrackColor);
        p.drawRoundedRect(QRectF(track).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    const int right = g.TrackRect.Right;
    const auto band = [&](int x1, int x2, int top, const QColor& c) {
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawRect(QRect(QPoint(x1, top), QPoint(x2 - 1, g.TrackRect.Bottom - 1)));
    };
    // 3. the played part, from the left edge
    if (DrawStream && FMaximum != 0.0)
        band(0, vx::RoundHalfEven(FValue / FMaximum * right), g.TrackRect.Top,
             QColor::fromRgb(kTrackStreamRgb));
    // 4. the selection
    if (FSelEnable && FMaximum != 0.0) {
        // With only a start the band runs to the track's right end, with only an end it begins at
        // pixel 0. With both it is measured from the track's left: on 5..872 with maximum 100, a
        // selection of 20 to 40 gives 5 + 173 = 178 and 5 + 347 = 352.
        if (FSelStart >= 0 && FSelEnd == -1.0) {
            band(vx::RoundHalfEven(FSelStart / FMaximum * right), right, 7, FSelColor);
        } else if (FSelStart == -1.0 && FSelEnd >= 0) {
            band(0, vx::RoundHalfEven(FSelEnd / FMaximum * right), 7, FSelColor);
        } else if (FSelStart >= 0 && FSelEnd >= 0) {
            const double d = right - g.TrackRect.Left;
            band(g.TrackRect.Left + vx::RoundHalfEven(d / FMaximum * FSelStart),
                 g.TrackRect.Left + vx::RoundHalfEven(d / FMaximum * FSelEnd), 7, FSelColor);
        }
    }
    // 5. thumb
    const QRect thumb = g.TumbRect.ToQRect();
    // The picture is drawn unscaled and cut to the thumb; restore lifts the clip again before the
    // caption.
    if (!FThumb.isNull()) {
        p.save();
        p.setClipRect(thumb);
        p.drawImage(thumb.topLeft(), FThumb);
        p.restore();
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black));
        p.setBrush(FTumbColor);
        p.drawEllipse(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // 6. caption
    if (ShowCaption) {
        QFont f = font();
        f.setBold(CaptionBold);
        p.setFont(f);
        p.setPen(CaptionColor);
        const QString text =
            p.fontMetrics().elidedText(QString::number(FValue), Qt::ElideRight, thumb.width());
        p.drawText(thumb, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

// Keeps the pixel under the mouse, not that of the rounded value; the next Recalc snaps it. The
// signal comes last so that a receiver reading Value() gets the new one.
void TCorvelTracker::MoveThumbTo(int Position) {
    FTumbPosition = Position;
    FValue = ValueAt(Position);
    update();
    emit OnChangedValue(this, FValue);
}

void TCorvelTracker::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // Goes out for any button and any place, even when the press misses the hit area and starts no
    // drag.
    emit OnMouseDown(this, e->button(), pos);
    if (!Geometry().HitRect.Contains(pos.x(), pos.y())) return;
    bDown = true;
    MoveThumbTo(FOrientation == toHorizontal ? pos.x() : pos.y());
}

void TCorvelTracker::UpdatePositionOwner(Qt::MouseButtons Buttons, int X, int Y) {
    if (!(Buttons & Qt::LeftButton) || !bDown) return;
    const TTrackerGeometry g = Geometry();
    // Both orientations test X against the track's ends, as the control always did.
    if (X <= g.TrackRect.Left || X >= g.TrackRect.Right) return;
    MoveThumbTo(FOrientation == toHorizontal ? X : Y);
}

void TCorvelTracker::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    UpdatePositionOwner(e->buttons(), pos.x(), pos.y());
}

void TCorvelTracker::mouseReleaseEvent(QMouseEvent* e) {
    // Sent for each release, even with no drag behind it; Value() already holds the last step.
    emit OnMouseUp(this, e->button(), e->position().toPoint());
    bDown = false;
}
