// Converters for two value formats of old Windows programs: the Delphi date
// (days since 1899-12-30 as a double) and the 80-bit x87 Extended float.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace vx {

// Delphi TDateTime <-> local date and time. An out-of-range or non-finite value gives an invalid QDateTime.
QDateTime DelphiDateToDateTime(double days);
double DateTimeToDelphiDate(const QDateTime& dt);

// 80-bit Extended (10 bytes, little-endian: 64-bit mantissa with explicit integer bit,
// then sign and 15-bit exponent) <-> double. Values beyond a double's range become
// infinities, pseudo-denormals and unnormals are read by their value.
double ExtendedToDouble(const uint8_t bytes[10]);
void DoubleToExtended(double v, uint8_t bytes[10]);

} // namespace vx
