// Logging category of the calibration code (debug trace lines and refusals).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLucetra2Calib)
