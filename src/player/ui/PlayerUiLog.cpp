/*
 * Defines the logging category lcPlayerUi that the player's interface code logs through.
 */
#include "player/ui/PlayerUiLog.h"

Q_LOGGING_CATEGORY(lcPlayerUi, "venue.player.ui")
