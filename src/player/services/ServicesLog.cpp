/*
 * Defines the services logging category that the header declares.
 */
#include "player/services/ServicesLog.h"

Q_LOGGING_CATEGORY(lcServices, "venue.player.services")
