/*
 * Scales the volume bar by the song's percentage and keeps levels within the engine's 0..65535
 * range.
 */
#include "player/media/OutputLevel.h"

#include "player/media/MediaEngine.h"

#include <algorithm>

int outputLevelFor(int barPosition, int songVolume)
{
    // The 64-bit product cannot overflow. Example: 101 × 50 = 5050 gives 50 remainder 50, which
    // stays at even 50. 103 × 50 = 5150 gives 51 remainder 50, which rounds to 52.
    const long long product = static_cast<long long>(barPosition) * songVolume;
    long long quotient = product / 100;
    const long long remainder = product % 100;
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0))
        ++quotient;
    return int(std::clamp<long long>(quotient, 0, 65535));
}

void setOutputLevel(MediaEngine &engine, int level)
{
    engine.setOutputLevel(std::clamp(level, 0, 65535));
}
