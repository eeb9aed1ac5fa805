/*
 * Defines the logging category through which calibration traces and warnings go.
 */
#include "pointer2/calib/calib_log.h"

Q_LOGGING_CATEGORY(lcLucetra2Calib, "lucetra2.calib")
