/*
 * Reads a pitch line by fixed 16 ms frames and turns hertz into MIDI note numbers.
 */
#include "player/score/PitchContour.h"

#include <cmath>

float PitchContour::at(qint64 ms) const
{
    if (ms < startMs)
        return 0;
    // With startMs 100, ms 133 falls in frame (133 − 100) / 16 = 2.
    const qint64 index = (ms - startMs) / HopMs;
    return index < qint64(midi.size()) ? midi[size_t(index)] : 0;
}

qint64 PitchContour::voicedMs() const
{
    qint64 frames = 0;
    for (const float value : midi)
        frames += value > 0 ? 1 : 0;
    return frames * HopMs;
}

float midiOfHertz(float hertz)
{
    return hertz > 0 ? 69.0f + 12.0f * std::log2(hertz / 440.0f) : 0.0f;
}
