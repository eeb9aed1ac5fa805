// The format generation of a project archive, decided by the version text of its "QWP.dat".
#pragma once

#include <QString>

#include <array>
#include <stdexcept>

enum class TDocGeneration {
    NotRecognised, // not opened
    Old1,          // 4.1.18.r, r >= 1: converted after a question
    Old2,          // 4.2.b.r: converted after a question
    Early43,       // 4.3.b.r, r <= 22: masters of 36 bytes
    Current,       // 4.3.b.r, r > 22, and 4.m.b.r, m >= 4
};

// A version text whose first four dot-separated parts are not all integers.
class EDocVersionError : public std::runtime_error {
  public:
    explicit EDocVersionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The text split at its first three dots into major, minor, build and revision (the revision runs
// to the end of the text), each as an integer. Throws EDocVersionError when a part is not one.
std::array<long long, 4> VersionParts(const QString& Version);

// Splits the text at its first three dots into major, minor, build and revision and classifies
// them; the later rules replace the earlier ones (first kind, second kind, current, early 4.3).
// Throws EDocVersionError when a part is not an integer.
TDocGeneration ClassifyDocVersion(const QString& Version);
