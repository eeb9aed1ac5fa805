/*
 * Defines the "lucetra2.cvutils" category through which cvMedianImageMono logs its warnings.
 */
#include "pointer2/cvutils/cvutils_log.h"

Q_LOGGING_CATEGORY(lcLucetra2CvUtils, "lucetra2.cvutils")
