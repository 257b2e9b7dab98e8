/*
 * Defines the lcKaraoke logging category, named venue.player.karaoke.
 */
#include "player/karaoke/KaraokeLog.h"

Q_LOGGING_CATEGORY(lcKaraoke, "venue.player.karaoke")
