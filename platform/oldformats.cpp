#include "oldformats.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vx {

namespace {
const QDate kDelphiEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

QDateTime DelphiDateToDateTime(double days) {
    // Delphi's valid range is years 1..9999; anything else is garbage from a file.
    if (!std::isfinite(days) || days < -693593.0 || days > 2958466.0) return {};
    // Negative values keep the day part and count the time part forwards (Delphi's rule).
    double whole = std::trunc(days);
    double frac = std::fabs(days - whole);
    QDate date = kDelphiEpoch.addDays(static_cast<qint64>(whole));
    qint64 ms = static_cast<qint64>(std::llround(frac * kMsPerDay));
    if (ms >= static_cast<qint64>(kMsPerDay)) ms = static_cast<qint64>(kMsPerDay) - 1;
    return QDateTime(date, QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

double DateTimeToDelphiDate(const QDateTime& dt) {
    if (!dt.isValid()) return 0.0;
    double days = static_cast<double>(kDelphiEpoch.daysTo(dt.date()));
    double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    return days >= 0 ? days + frac : days - frac;
}

double ExtendedToDouble(const uint8_t b[10]) {
    uint64_t mant = 0;
    for (int i = 7; i >= 0; --i)
        mant = (mant << 8) | b[i];
    uint16_t se = static_cast<uint16_t>(b[8] | (b[9] << 8));
    bool neg = (se & 0x8000) != 0;
    int exp = se & 0x7FFF;
    double r;
    if (exp == 0x7FFF) {
        // Infinity when the fraction (below the integer bit) is zero, otherwise NaN.
        r = (mant << 1) == 0 ? std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::quiet_NaN();
    } else if (exp == 0 && mant == 0) {
        r = 0.0;
    } else {
        // value = mant * 2^(exp - 16383 - 63); denormals use exponent 1.
        int e = (exp == 0 ? 1 : exp) - 16383 - 63;
        r = std::ldexp(static_cast<double>(mant), e);
    }
    return neg ? -r : r;
}

void DoubleToExtended(double v, uint8_t b[10]) {
    std::memset(b, 0, 10);
    uint16_t se = std::signbit(v) ? 0x8000 : 0;
    uint64_t mant = 0;
    if (std::isnan(v)) {
        se |= 0x7FFF;
        mant = 0xC000000000000000ULL;
    } else if (std::isinf(v)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ULL;
    } else if (v != 0.0) {
        int e = 0;
        double m = std::frexp(std::fabs(v), &e); // |v| = m * 2^e, m in [0.5, 1)
        // Every double (denormals included) is a normal Extended number.
        mant = static_cast<uint64_t>(std::ldexp(m, 64));
        se |= static_cast<uint16_t>(e - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(mant >> (8 * i));
    b[8] = static_cast<uint8_t>(se);
    b[9] = static_cast<uint8_t>(se >> 8);
}

} // namespace vx
