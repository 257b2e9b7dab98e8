#pragma once
#include <QLoggingCategory>

// One logging category for playback: the sequencer, tracks and keys.
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
