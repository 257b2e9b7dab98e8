#pragma once
#include <QLoggingCategory>

// One logging category for the phone page's server.
Q_DECLARE_LOGGING_CATEGORY(lcPhone)
