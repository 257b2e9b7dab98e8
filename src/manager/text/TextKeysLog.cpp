#include "manager/text/TextKeysLog.h"

// Warnings (skipped dictionary lines) by default; a normal start stays quiet.
Q_LOGGING_CATEGORY(lcTextKeys, "venue.manager.text", QtWarningMsg)
