#pragma once
#include <QString>

// The key of the song: whole semitones up or down from the recording, the
// tempo unchanged. Every song starts in its own key (0).
namespace KeyShift {

constexpr int Lowest = -6;
constexpr int Highest = 6;

// `semitones` within Lowest..Highest.
int clamped(int semitones);

// The pitch factor of a shift: 2^(semitones / 12), exactly 1 for 0.
double pitchRatio(int semitones);

// How the key is shown: "Key 0", "Key +2", "Key -3" (with a real minus sign).
QString caption(int semitones);
// The same without the word: "0", "+2", "-3".
QString signedSemitones(int semitones);

} // namespace KeyShift
