#pragma once
#include <QLoggingCategory>

// One logging category for the singing score.
Q_DECLARE_LOGGING_CATEGORY(lcScore)
