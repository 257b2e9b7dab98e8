/*
 * Defines the room session's logging category as venue.player.session.
 */
#include "player/session/SessionLog.h"

Q_LOGGING_CATEGORY(lcPlayerSession, "venue.player.session")
