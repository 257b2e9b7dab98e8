/*
 * Defines the phone server's logging category, named "venue.player.phone".
 */
#include "player/phone/PhoneLog.h"

Q_LOGGING_CATEGORY(lcPhone, "venue.player.phone")
