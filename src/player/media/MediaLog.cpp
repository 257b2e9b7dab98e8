/*
 * Defines the media layer's logging category, "venue.player.media", for filter rules.
 */
#include "player/media/MediaLog.h"

Q_LOGGING_CATEGORY(lcMedia, "venue.player.media")
