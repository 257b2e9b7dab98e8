/*
 * Defines the player core's logging category under the name venue.player.core.
 */
#include "player/core/PlayerCoreLog.h"

Q_LOGGING_CATEGORY(lcPlayerCore, "venue.player.core")
