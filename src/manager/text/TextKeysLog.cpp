#include "manager/text/TextKeysLog.h"

Q_LOGGING_CATEGORY(lcTextKeys, "venue.textkeys")
