#include "shared/Logging.h"

Q_LOGGING_CATEGORY(lcDatabase, "venue.database")
Q_LOGGING_CATEGORY(lcConfig, "venue.config")
Q_LOGGING_CATEGORY(lcPlayerLink, "venue.playerlink", QtWarningMsg)
