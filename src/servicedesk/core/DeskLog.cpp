/*
 * Defines lcDesk, which logging rules select by the name venue.desk.
 */
#include "servicedesk/core/DeskLog.h"

Q_LOGGING_CATEGORY(lcDesk, "venue.desk")
