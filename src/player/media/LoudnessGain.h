#pragma once
#include <optional>

// How much a song is raised or lowered so that every song sounds equally
// loud: the distance from its integrated loudness to the target, but never
// so much that its loudest sample would go over full scale (0 dBFS).
namespace LoudnessGain {

constexpr double DefaultTargetLufs = -16.0;

struct Measurement {
    double integratedLufs = 0; // EBU R128 integrated loudness
    double peakDbfs = 0;       // the loudest sample, dB relative to full scale
};

// The gain in dB for a measured song, or 0 for a song never measured.
double gainDb(const std::optional<Measurement> &song, double targetLufs = DefaultTargetLufs);

// The same as a factor on the samples.
double factor(double gainDb);

} // namespace LoudnessGain
