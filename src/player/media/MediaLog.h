#pragma once
#include <QLoggingCategory>

// One logging category for the whole media layer.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
