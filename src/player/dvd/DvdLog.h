#pragma once
#include <QLoggingCategory>

// One logging category for DVD playback.
Q_DECLARE_LOGGING_CATEGORY(lcDvd)
