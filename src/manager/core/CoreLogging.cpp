/*
 * Defines the category the header declares, under the name venue.manager.core.
 */
#include "manager/core/CoreLogging.h"

Q_LOGGING_CATEGORY(lcManagerCore, "venue.manager.core")
