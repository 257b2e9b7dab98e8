#include "player/core/PlayerCoreLog.h"

Q_LOGGING_CATEGORY(lcPlayerCore, "venue.playercore")
