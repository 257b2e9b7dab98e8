#pragma once
#include "player/score/PitchContour.h"

#include <QString>

#include <atomic>

// The pitch line of a song's own singer, read from the file ahead of time.
//
// A karaoke file carries the singer twice over: on one side (or in one audio
// stream) the song with its singer, on the other the same music without. The
// difference of the two is the singer alone, which a pitch tracker follows
// far better than the full mix. A file with two or more audio streams gives
// the first (the vocal track, Track 1) less the second (the karaoke one); a
// file with one stereo stream gives its vocal side less the other.
namespace VocalAnalysis {

// `vocalOnLeft`: the singer's side of a one-stream file (a song whose
// karaoke track is channel 2 has the singer on the left). `stop`, when set,
// ends the work early. Throws VenueError when the file cannot be decoded.
PitchContour analyse(const QString &path, bool vocalOnLeft, const std::atomic<bool> *stop = nullptr);

// The same for sound already decoded: two signals at PitchTracker's rate.
PitchContour analyseDifference(const std::vector<float> &withSinger, const std::vector<float> &withoutSinger);

} // namespace VocalAnalysis
