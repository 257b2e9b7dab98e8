#pragma once
#include <QLoggingCategory>

// Everything the song books log (template files, queries, exports).
Q_DECLARE_LOGGING_CATEGORY(lcSongBook)
