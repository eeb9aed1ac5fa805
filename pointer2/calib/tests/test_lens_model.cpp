// The 13-parameter lens model: start values, recovery of known cameras, noise, and the failures the
// fit must report.
#include "pointer2/calib/lens_model.h"
#include "pointer2/calib/tests/calib_truth.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace {

using namespace vx::p2;

using calibtest::cameraPoints;
using calibtest::mapError;
using calibtest::referenceTargets;

// The fit's own forward step as written for it: corrected points rounded to single precision.
cv::Point2d startForward(const LensModel::Params& p, double x, double y) {
    const double dx = x - p[8], dy = y - p[9];
    const double r2 = dx * dx + dy * dy;
    const double f = 1.0 + p[10] * r2 + p[11] * r2 * r2 + p[12] * r2 * r2 * r2;
    const double xu = static_cast<float>(p[8] + f * dx);
    const double yu = static_cast<float>(p[9] + f * dy);
    const double d = p[6] * xu + p[7] * yu + 1.0;
    return {(p[0] * xu + p[1] * yu + p[2]) / d, (p[3] * xu + p[4] * yu + p[5]) / d};
}

TEST(LensModel, StartValuesFollowTheMounting) {
    // Spot checks against the measured start table: ceiling without rear is the third row.
    EXPECT_EQ(LensModel::startParams(false, false)[0], 4.915138);
    EXPECT_EQ(LensModel::startParams(false, true)[5], 57.9817);
    EXPECT_EQ(LensModel::startParams(true, false)[0], 4.818423);
    EXPECT_EQ(LensModel::startParams(true, false)[12], 1.207556e-16);
    EXPECT_EQ(LensModel::startParams(true, true)[9], 277.4022);
}

TEST(LensModel, PairsMappedExactlyByTheStartValuesLeaveThemUnchanged) {
    // Error 0: every step is zero, the damping climbs past its ceiling and the fit ends with no
    // accepted step, for each mounting's start row.
    for (int row = 0; row < 4; ++row) {
        const bool ceiling = row >= 2, rear = row % 2 == 1;
        const LensModel::Params start = LensModel::startParams(ceiling, rear);
        std::array<cv::Point2d, 16> camera, screen;
        for (int i = 0; i < 16; ++i) {
            camera[i] = cv::Point2d(180 + 18 * (i % 4) + 3 * (i / 4), 35 + 25 * (i / 4));
            screen[i] = startForward(start, camera[i].x, camera[i].y);
        }
        LensModel model;
        model.setPoints(camera, screen);
        const FitResult r = model.fit(ceiling, rear);
        EXPECT_EQ(model.error(), 0.0) << row;
        EXPECT_EQ(r.steps, 0) << row;
        EXPECT_TRUE(r.ok()) << row;
        EXPECT_GT(model.lambda(), LensModel::kLambdaCeiling) << row;
        EXPECT_EQ(model.params(), start) << row;
    }
}

TEST(LensModel, RecoversACameraOfItsOwnFamilyWithoutNoise) {
    const auto truthParams = calibtest::perturbedCeilingParams();
    const auto truth = calibtest::familyTruth(truthParams);
    const auto targets = referenceTargets();
    LensModel model;
    model.setPoints(cameraPoints(truth, targets), targets);
    const FitResult r = model.fit(true, false);
    ASSERT_TRUE(r.ok()) << fitOutcomeName(r.outcome);
    EXPECT_LT(r.steps, 200);
    // Inside the hull of the targets and out to the screen edge, at points that are not targets.
    const auto hull =
        mapError(model, truth, targets[0].x, targets[15].x, targets[0].y, targets[15].y, 9.7, targets);
    const auto edge = mapError(model, truth, 0, 1279, 0, 799, 13.3, targets);
    EXPECT_LT(hull.max, 0.05);
    EXPECT_LT(edge.max, 0.5);
    EXPECT_EQ(hull.unmapped + edge.unmapped, 0);
}

TEST(LensModel, KeepsTheErrorSmallUnderCameraNoise) {
    // 0.3 camera pixels of Gaussian noise on every point, 20 fixed seeds.
    const auto truth = calibtest::familyTruth(calibtest::perturbedCeilingParams());
    const auto targets = referenceTargets();
    double sum = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        LensModel model;
        model.setPoints(cameraPoints(truth, targets, 0.3, seed), targets);
        const FitResult r = model.fit(true, false);
        ASSERT_TRUE(r.ok()) << "seed " << seed << ": " << fitOutcomeName(r.outcome);
        const auto hull =
            mapError(model, truth, targets[0].x, targets[15].x, targets[0].y, targets[15].y, 13.1, targets);
        EXPECT_EQ(hull.unmapped, 0);
        sum += hull.mean;
    }
    EXPECT_LT(sum / 20, 3.0);
}

TEST(LensModel, ApproximatesAPinholeCameraWithOpenCvDistortion) {
    // Distortion applied the other way round (OpenCV distorts ideal points) with tangential terms:
    // not a member of the model's family.
    struct Case {
        double k1, k2, p1, p2, hullLimit;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0.05}, {-0.12, 0.03, 0.0015, -0.001, 2.0}, {-0.25, 0.06, 0.002, -0.002, 2.0}};
    const auto targets = referenceTargets();
    for (const auto& c : cases) {
        const auto truth = calibtest::pinholeTruth(c.k1, c.k2, c.p1, c.p2);
        LensModel model;
        model.setPoints(cameraPoints(truth, targets), targets);
        const FitResult r = model.fit(true, false);
        ASSERT_TRUE(r.ok()) << c.k1 << ": " << fitOutcomeName(r.outcome);
        const auto hull =
            mapError(model, truth, targets[0].x, targets[15].x, targets[0].y, targets[15].y, 9.7, targets);
        const auto edge = mapError(model, truth, 0, 1279, 0, 799, 13.3, targets);
        EXPECT_LT(hull.max, c.hullLimit) << c.k1;
        EXPECT_LT(edge.max, 3 * c.hullLimit) << c.k1;
    }
}

TEST(LensModel, RefusesDegenerateInput) {
    const auto targets = referenceTargets();
    const auto camera = cameraPoints(calibtest::familyTruth(calibtest::perturbedCeilingParams()), targets);
    struct Case {
        const char* name;
        std::function<void(std::array<cv::Point2f, 16>&, std::array<cv::Point2f, 16>&)> spoil;
    };
    const Case cases[] = {
        {"camera points coincide", [](auto& c, auto&) { c.fill(cv::Point2f(300, 80)); }},
        {"camera points on one line",
         [](auto& c, auto&) {
             for (int i = 0; i < 16; ++i)
                 c[i] = cv::Point2f(150.0f + 15 * i, 30.0f + 5 * i);
         }},
        {"targets coincide", [](auto&, auto& s) { s.fill(cv::Point2f(640, 400)); }},
        {"NaN camera point", [](auto& c, auto&) { c[7].y = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite target", [](auto&, auto& s) { s[3].x = -std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& c : cases) {
        auto cam = camera;
        auto scr = targets;
        c.spoil(cam, scr);
        LensModel model;
        model.setPoints(cam, scr);
        EXPECT_EQ(model.fit(true, false).outcome, FitOutcome::DegenerateInput) << c.name;
        EXPECT_FALSE(model.fitAndLog(true, false)) << c.name;
    }
}

TEST(LensModel, ReportsTheStepLimitAsFailure) {
    // The noise-free fit needs a few dozen steps; a limit of 5 cuts it short.
    const auto targets = referenceTargets();
    const auto camera = cameraPoints(calibtest::familyTruth(calibtest::perturbedCeilingParams()), targets);
    LensModel model;
    EXPECT_EQ(model.stepLimit(), 4096);
    model.setStepLimit(5);
    model.setPoints(camera, targets);
    const FitResult r = model.fit(true, false);
    EXPECT_EQ(r.steps, 6);
    EXPECT_EQ(r.outcome, FitOutcome::StepLimit);
}

TEST(LensModel, NeverReportsADivergedFitAsUsable) {
    // Badly matched pairs (heavy noise, a swapped target pair, the far mounting's start values)
    // make many fits run away; each must either fail or still map the screen well.
    const auto truth = calibtest::pinholeTruth(-0.12, 0.03, 0.0015, -0.001);
    const auto targets = referenceTargets();
    int failures = 0, usable = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        auto camera = cameraPoints(truth, targets, seed % 3 == 0 ? 3.0 : 1.0, seed);
        auto screen = targets;
        if (seed % 3 == 1) std::swap(screen[5], screen[6]);
        LensModel model;
        model.setPoints(camera, screen);
        const FitResult r = model.fit(seed % 2 == 0, false);
        if (!r.ok()) {
            ++failures;
            continue;
        }
        ++usable;
        const auto hull =
            mapError(model, truth, targets[0].x, targets[15].x, targets[0].y, targets[15].y, 23.0, targets);
        EXPECT_LT(hull.mean, 40.0) << "seed " << seed;
    }
    // Both kinds occur, so the test exercises the failure reports and the accepted fits.
    EXPECT_GT(failures, 0);
    EXPECT_GT(usable, 0);
}

QStringList* capturedMessages = nullptr;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (capturedMessages) capturedMessages->append(text);
}

TEST(LensModel, FitAndLogTracesTheStepCountAndReportsTheOutcome) {
    QStringList messages;
    capturedMessages = &messages;
    const auto old = qInstallMessageHandler(captureMessage);
    const auto targets = referenceTargets();
    LensModel good;
    good.setPoints(cameraPoints(calibtest::familyTruth(calibtest::perturbedCeilingParams()), targets),
                   targets);
    const bool ok = good.fitAndLog(true, false);
    LensModel limit;
    limit.setStepLimit(5);
    limit.setPoints(cameraPoints(calibtest::familyTruth(calibtest::perturbedCeilingParams()), targets),
                    targets);
    const bool limitOk = limit.fitAndLog(true, false);
    qInstallMessageHandler(old);
    capturedMessages = nullptr;

    EXPECT_TRUE(ok);
    EXPECT_FALSE(limitOk);
    EXPECT_TRUE(messages.filter("Calibration Loop Count : ").size() == 2) << messages.join("|").toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Calibration Loop Count : 6")))
        << messages.join("|").toStdString();
    EXPECT_EQ(messages.filter("step limit reached").size(), 1) << messages.join("|").toStdString();
}

TEST(LensModel, MapReportsPointsItCannotMap) {
    LensModel model;
    LensModel::Params p = LensModel::startParams(true, false);
    model.setParams(p);
    EXPECT_TRUE(model.map(300, 80));
    // With k = 0 the corrected point is the camera point; the denominator h6 x + h7 y + 1 vanishes
    // on the horizon line.
    p[10] = p[11] = p[12] = 0;
    model.setParams(p);
    const double x = 300, yHorizon = -(1 + p[6] * x) / p[7];
    EXPECT_FALSE(model.map(x, yHorizon));
    EXPECT_FALSE(model.map(x, yHorizon - 10));
    EXPECT_TRUE(model.map(x, yHorizon + 10));
    EXPECT_FALSE(model.map(std::numeric_limits<double>::infinity(), 80));
    p[3] = std::numeric_limits<double>::quiet_NaN();
    model.setParams(p);
    EXPECT_FALSE(model.map(300, 80));
}

} // namespace
