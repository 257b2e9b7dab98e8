#pragma once
#include <QLoggingCategory>

// The manager's windows log under one category.
Q_DECLARE_LOGGING_CATEGORY(lcManagerUi)
