// The pictures of the first-generation pointer programs (icons, splash, calibration background and
// targets, wizard pages, picture buttons), drawn in code under their resource numbers.
#pragma once

#include <QPixmap>

namespace vx::p1 {

namespace pic {
constexpr int Icon = 131, NoCameraIcon = 227, NoCameraIconVision = 214;
constexpr int CalibBackground = 159, CalibBackgroundJapanese = 203, CalibBackgroundTessamir = 212;
constexpr int Splash = 189, SplashTessamir = 213;
constexpr int OkNormal = 188, OkPressed = 185;
} // namespace pic

// The picture of a resource number; a null pixmap for a number the programs have no picture of.
QPixmap p1Picture(int id);
// The same, with the splash (189) naming the program that starts: both editions share the number.
QPixmap p1Picture(int id, const QString& product);

// The target picture of target `index` of a grid (model 1: 3 x 3, model 0: 4 x 4); 0 outside it.
int targetPictureId(int model, int index);

} // namespace vx::p1
