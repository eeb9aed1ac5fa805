#include "whiteboard/render/spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Weights of the window slots 0 (oldest) .. 9 (newest) at t = 0.8.
constexpr double kWeights[10] = {0.000001, 0.000018, 0.000295, 0.002753, 0.016515,
                                 0.066060, 0.176161, 0.301990, 0.301990, 0.134218};

QPointF Expected(const vx::pens::TPointWindow& w) {
    double x = 0, y = 0;
    for (int i = 0; i < 10; ++i) {
        x += kWeights[i] * w[i].x();
        y += kWeights[i] * w[i].y();
    }
    return {x, y};
}

} // namespace

TEST(Spline, WindowWeightsAreTheBernsteinWeights) {
    // An impulse walks through the window from the newest slot to the oldest; each smoothed
    // value is then the weight of the slot that holds it.
    constexpr int M = 1000000;
    TSpline spline;
    float x = 0, y = 0;
    spline.Down_Pen(0, 0);
    spline.Move_Pen(M, 0, x, y);
    double weights[10];
    weights[9] = x / M;
    for (int slot = 8; slot >= 0; --slot) {
        spline.Move_Pen(0, 0, x, y);
        weights[slot] = x / M;
    }
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(weights[i], kWeights[i], 6e-7) << "slot " << i;
        sum += weights[i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-5);
    // The window is then back to all zeros: the impulse has left it.
    spline.Move_Pen(0, 0, x, y);
    EXPECT_EQ(x, 0.0f);
}

TEST(Spline, BasisRecursionMatchesBernsteinAtOtherParameters) {
    // The knot vector has no inner knots, so the recursion must give the degree-9 Bernstein
    // basis at any t, not just at the smoothing parameter.
    const auto knots = vx::pens::MakeKnotVector();
    ASSERT_EQ(knots[9], 0.0f);
    ASSERT_EQ(knots[10], 1.0f);
    ASSERT_EQ(knots[27], 1.0f);
    for (float t : {0.1f, 0.5f, 0.8f, 0.95f}) {
        const auto n = vx::pens::SplineBasis(knots, t);
        double binom = 1;
        for (int i = 0; i < 10; ++i) {
            if (i > 0) binom = binom * (10 - i) / i;
            EXPECT_NEAR(n[i], binom * std::pow(t, i) * std::pow(1 - t, 9 - i), 1e-6) << t << " " << i;
        }
    }
}

TEST(Spline, PathCalls) {
    const QPoint P(37, -12), Q(237, 88), R(-60, 400);
    float x = 0, y = 0;

    // Down at P, then P again: exactly P.
    TSpline s1;
    s1.Down_Pen(P.x(), P.y());
    EXPECT_EQ(s1.iMPointNum(), 9);
    s1.Move_Pen(P.x(), P.y(), x, y);
    EXPECT_FLOAT_EQ(x, P.x());
    EXPECT_FLOAT_EQ(y, P.y());

    // Down at P, move to Q: P + 0.134218 (Q - P), the window holding P in 0..8 and Q in 9; the
    // shift after the evaluation leaves Q in slots 8 and 9.
    TSpline s2;
    s2.Down_Pen(P.x(), P.y());
    s2.Move_Pen(Q.x(), Q.y(), x, y);
    EXPECT_NEAR(x, P.x() + 0.134218 * (Q.x() - P.x()), 1e-4);
    EXPECT_NEAR(y, P.y() + 0.134218 * (Q.y() - P.y()), 1e-4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s2.ptMPoint()[i], P) << i;
    EXPECT_EQ(s2.ptMPoint()[8], Q);
    EXPECT_EQ(s2.ptMPoint()[9], Q);
    EXPECT_EQ(s2.iMPointNum(), 9);

    // Up right after Down gives the same value and does not shift the window.
    TSpline s3;
    s3.Down_Pen(P.x(), P.y());
    s3.Up_Pen(Q.x(), Q.y(), x, y);
    EXPECT_NEAR(x, P.x() + 0.134218 * (Q.x() - P.x()), 1e-4);
    EXPECT_EQ(s3.ptMPoint()[8], P);
    EXPECT_EQ(s3.ptMPoint()[9], Q);

    // After a move to Q, Up with R overwrites the newest slot (Q stays in slot 8); a second Up
    // overwrites the same slot again.
    s2.Up_Pen(R.x(), R.y(), x, y);
    EXPECT_EQ(s2.ptMPoint()[8], Q);
    EXPECT_EQ(s2.ptMPoint()[9], R);
    QPointF e = Expected(s2.ptMPoint());
    EXPECT_NEAR(x, e.x(), 1e-3);
    EXPECT_NEAR(y, e.y(), 1e-3);
    s2.Up_Pen(P.x(), P.y(), x, y);
    EXPECT_EQ(s2.ptMPoint()[8], Q);
    EXPECT_EQ(s2.ptMPoint()[9], P);
    e = Expected(s2.ptMPoint());
    EXPECT_NEAR(x, e.x(), 1e-3);
}

TEST(Spline, FarPointsAreNotClamped) {
    TSpline s;
    float x = 0, y = 0;
    s.Down_Pen(-50000, 3000000);
    s.Move_Pen(-50000 + 1000000, 3000000 - 1000000, x, y);
    EXPECT_NEAR(x, -50000 + 134218.0, 0.5);
    EXPECT_NEAR(y, 3000000 - 134218.0, 0.5);
}
