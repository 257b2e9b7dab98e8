/*
 * Defines the logging category that all DVD playback code logs to.
 */
#include "player/dvd/DvdLog.h"

Q_LOGGING_CATEGORY(lcDvd, "venue.player.dvd")
