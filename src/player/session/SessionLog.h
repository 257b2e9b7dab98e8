#pragma once
#include <QLoggingCategory>

// One logging category for the room session (databases, start and close).
Q_DECLARE_LOGGING_CATEGORY(lcPlayerSession)
