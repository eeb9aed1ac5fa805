// Logging category of the image helpers.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLucetra2CvUtils)
