/*
 * Defines the playback logging category, named venue.player.playback.
 */
#include "player/playback/PlaybackLog.h"

Q_LOGGING_CATEGORY(lcPlayback, "venue.player.playback")
