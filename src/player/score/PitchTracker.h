#pragma once
#include <QList>

#include <cstddef>
#include <memory>

// The pitch of one voice in mono sound at 8 kHz, a value every 128 samples
// (16 ms), by aubio's YIN (the fast variant) over 512 samples (64 ms; a
// voice's fundamental lies far below 4 kHz, and half the rate halves the cost). A frame
// counts as sung only when the sound is above a floor, YIN is confident and
// the pitch lies within a human voice's range; otherwise it is 0.
// Threading: one thread at a time (the streaming thread that feeds it).
class PitchTracker
{
public:
    static constexpr int SampleRate = 8000;
    static constexpr int Window = 512;
    static constexpr int Hop = 128;

    PitchTracker();
    ~PitchTracker();
    PitchTracker(const PitchTracker &) = delete;
    PitchTracker &operator=(const PitchTracker &) = delete;

    // Feeds samples; appends a MIDI note number (0: nothing sung) to `out`
    // for every whole hop they complete.
    void feed(const float *samples, std::size_t count, QList<float> &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
