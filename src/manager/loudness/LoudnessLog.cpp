/*
 * Defines the logging category that the loudness meter and scan write to.
 */
#include "manager/loudness/LoudnessLog.h"

Q_LOGGING_CATEGORY(lcLoudness, "venue.manager.loudness")
