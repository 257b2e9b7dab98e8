#pragma once
#include <QtGlobal>

#include <vector>

// A pitch line: one value a frame on a steady grid, as MIDI note numbers
// with fractions (69 is the A at 440 Hz), 0 where nothing is sung.
struct PitchContour {
    static constexpr int HopMs = 16; // PitchTracker::Hop at its rate
    qint64 startMs = 0;              // the time of the first frame
    std::vector<float> midi;

    // The value of the frame at `ms`, 0 outside the line.
    float at(qint64 ms) const;
    qint64 endMs() const { return startMs + qint64(midi.size()) * HopMs; }
    // The milliseconds of frames with a pitch.
    qint64 voicedMs() const;
};

// Hertz to MIDI note number; 0 for 0 (no pitch).
float midiOfHertz(float hertz);
