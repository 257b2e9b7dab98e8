/*
 * Defines the score's logging category, venue.player.score.
 */
#include "player/score/ScoreLog.h"

Q_LOGGING_CATEGORY(lcScore, "venue.player.score")
