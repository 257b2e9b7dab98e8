#pragma once
#include <QLoggingCategory>

// One logging category for the player's logic core.
Q_DECLARE_LOGGING_CATEGORY(lcPlayerCore)
