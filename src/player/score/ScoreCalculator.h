#pragma once
#include "player/score/PitchContour.h"
#include "player/score/ScoreReference.h"
#include "player/score/SongScore.h"

// How a singer's pitch line compares with the reference.
//
// Every frame where the reference wants a note weighs the same, so a line
// or song counts by its sung time. A frame earns its pitch part when the
// singer's pitch is within half a semitone of the note, falling to nothing
// at a whole semitone, an octave or two off counting as on the note; it
// earns its timing part when the singer sings at all. The score is
// 100 × (PitchShare × pitch part + (1 − PitchShare) × timing part).
//
// The singer is heard later than the reference plays: the sound reaches the
// room, the singer follows it, the microphone's sound takes its way back.
// That delay is measured as the one (within the allowed range) at which the
// singer fits the reference best, and the singer is read that much later.
namespace ScoreCalculator {

constexpr double PitchShare = 0.8;
constexpr int EarliestLagMs = -96;
constexpr int LatestLagMs = 496;

// The pitch part of one frame: 1 within half a semitone of the note (an
// octave up or down allowed), nothing at a whole semitone or more off.
double pitchCredit(float singer, float reference);

// The best lag in milliseconds (a multiple of the contour's frame).
int measureLag(const ScoreReference &reference, const PitchContour &singer);

// The score of the song and its lines; the singer read `lagMs` later.
SongScore score(const ScoreReference &reference, const PitchContour &singer, int lagMs);
// The same with the lag measured first.
SongScore score(const ScoreReference &reference, const PitchContour &singer);

} // namespace ScoreCalculator
