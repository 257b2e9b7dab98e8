#pragma once
#include <QLoggingCategory>

// One logging category for the room services: drinks, calls, desk poll, quit.
Q_DECLARE_LOGGING_CATEGORY(lcServices)
