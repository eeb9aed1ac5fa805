// Smooths the raw points of one pen path: one smoothed point per raw point, from a window
// of the ten latest points (used by the simulated brush, gesture paths and desktop strokes).
#pragma once

#include "whiteboard/render/spline_eval.h"

#include <cstdint>

// Whose rules a spline follows. The lesson player's: the first point after the start only
// returns the start point and is not kept, so a recorded stroke's second point never enters
// the window.
enum class TSplinePolicy : uint8_t { Board, Player };

class TSpline {
  public:
    explicit TSpline(TSplinePolicy Policy = TSplinePolicy::Board);

    // Starts a path: every window slot becomes (X, Y).
    void Down_Pen(int32_t X, int32_t Y);
    // Adds (X, Y), returns the smoothed point, then drops the oldest point of the window.
    void Move_Pen(int32_t X, int32_t Y, float& rX, float& rY);
    // Last point of a path: writes (X, Y) into the newest slot and returns the smoothed point;
    // the window is not shifted, so a second call overwrites the same slot.
    void Up_Pen(int32_t X, int32_t Y, float& rX, float& rY);

    const vx::pens::TPointWindow& ptMPoint() const { return fPoints; }
    int32_t iMPointNum() const { return fPointNum; }
    const vx::pens::TKnotVector& ataT() const { return fKnots; }

  private:
    QPointF Smoothed() const { return vx::pens::EvalWindow(fPoints, fWeights); }

    vx::pens::TKnotVector fKnots;
    vx::pens::TSplineWeights fWeights; // the basis at the smoothing parameter, fixed with the knots
    vx::pens::TPointWindow fPoints{};
    int32_t fPointNum = 0;
    TSplinePolicy fPolicy;
    bool fFresh = false; // no point since Down_Pen (read by the player's rules only)
};
