/*
 * Defines the lcMedia logging category used by the media classes.
 */
#include "medialog.h"

Q_LOGGING_CATEGORY(lcMedia, "venue.player.media")
