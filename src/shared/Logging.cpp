/*
 * Defines three logging categories; the player-link one shows warnings and above by default.
 */
#include "shared/Logging.h"

Q_LOGGING_CATEGORY(lcDatabase, "venue.shared.database")
Q_LOGGING_CATEGORY(lcConfig, "venue.shared.config")
Q_LOGGING_CATEGORY(lcPlayerLink, "venue.shared.playerlink", QtWarningMsg)
