#include "player/media/LoudnessGain.h"

#include <algorithm>
#include <cmath>

namespace LoudnessGain {

double gainDb(const std::optional<Measurement> &song, double targetLufs)
{
    if (!song || !std::isfinite(song->integratedLufs))
        return 0;
    const double wanted = targetLufs - song->integratedLufs;
    // A peak that is unknown (silence) does not limit; a peak above full
    // scale (decoders overshoot) leaves no headroom at all.
    const double headroom = std::isfinite(song->peakDbfs) ? -song->peakDbfs : wanted;
    return std::min(wanted, headroom);
}

double factor(double gainDb)
{
    return std::pow(10.0, gainDb / 20.0);
}

} // namespace LoudnessGain
