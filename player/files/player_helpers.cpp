#include "player/files/player_helpers.h"

#include "platform/numeric.h"

#include <QSaveFile>

#include <cmath>
#include <stdexcept>

QString SecondsToTimeStr(double Seconds) {
    if (!std::isfinite(Seconds)) Seconds = 0;
    // 100-ns units, rounded; then whole milliseconds, truncated; then a time of day.
    const double units = std::nearbyint(Seconds * 10000000.0);
    const double ms = std::trunc(units / 10000.0);
    const int64_t day = 86400000;
    const int64_t inDay = vx::GuardedToInt64(std::fmod(std::fabs(ms), static_cast<double>(day)), 0, day - 1);
    const int64_t totalSeconds = inDay / 1000;
    return QString::asprintf("%d:%02d:%02d", static_cast<int>(totalSeconds / 3600),
                             static_cast<int>(totalSeconds / 60 % 60), static_cast<int>(totalSeconds % 60));
}

void SaveBitmap32AsJpeg(const QImage& Bitmap, const QString& FileName) {
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly) || !Bitmap.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG") ||
        !out.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(FileName).toStdString());
}
