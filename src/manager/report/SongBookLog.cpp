/*
 * Defines the song-book log category; by default only warnings and above are shown.
 */
#include "manager/report/SongBookLog.h"

Q_LOGGING_CATEGORY(lcSongBook, "venue.manager.report", QtWarningMsg)
