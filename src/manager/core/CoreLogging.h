#pragma once
#include <QLoggingCategory>

// The manager's logic without windows (grids, settings, data) logs under one category.
Q_DECLARE_LOGGING_CATEGORY(lcManagerCore)
