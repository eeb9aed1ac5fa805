// Guard for divisions by a projective denominator.
#pragma once

#include <cmath>

namespace vx::p2 {

// A denominator smaller than this fraction of its own terms is lost in rounding: the point lies on
// (or next to) the line that the mapping sends to infinity.
inline constexpr double kDenominatorTolerance = 1e-9;

// True when a denominator d, whose terms have total magnitude `terms`, can be divided by and lies on
// the calibrated side of the horizon (`frontSign` +1 or -1; 0 means no valid mapping exists).
inline bool usableDenominator(double d, double terms, double frontSign) {
    return std::isfinite(d) && std::isfinite(terms) && frontSign != 0.0 &&
           d * frontSign > kDenominatorTolerance * terms;
}

} // namespace vx::p2
