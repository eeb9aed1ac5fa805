// The pictures of the second-generation pointer program (icon, splash, about picture, wizard
// banner, calibration background and target pen), drawn in code under their resource names.
#pragma once

#include <QPixmap>
#include <QString>

namespace vx::p2 {

// The picture of a resource name such as ":/Lucetra2/icon"; a null pixmap for a name the
// program has no picture of (the optional calibration pattern images).
QPixmap lucetra2Picture(const QString& name);

} // namespace vx::p2
