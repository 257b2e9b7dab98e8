#include "player/media/KeyShift.h"

#include <algorithm>
#include <cmath>

namespace KeyShift {

int clamped(int semitones)
{
    return std::clamp(semitones, Lowest, Highest);
}

double pitchRatio(int semitones)
{
    if (semitones == 0)
        return 1.0;
    return std::exp2(clamped(semitones) / 12.0);
}

QString caption(int semitones)
{
    if (semitones > 0)
        return QStringLiteral("Key +%1").arg(semitones);
    if (semitones < 0)
        return QStringLiteral("Key \u2212%1").arg(-semitones);
    return QStringLiteral("Key 0");
}

} // namespace KeyShift
