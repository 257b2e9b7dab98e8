/*
 * Turns a key shift in semitones into the pitch factor the pipeline applies and into the text
 * shown for it. The factor uses the clamped shift; the text shows the shift as given.
 */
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
    // Example: +6 gives 2^0.5 ≈ 1.414, and 9 is clamped to 6 first, so it gives the same factor.
    return std::exp2(clamped(semitones) / 12.0);
}

QString caption(int semitones)
{
    return QStringLiteral("Key ") + signedSemitones(semitones);
}

QString signedSemitones(int semitones)
{
    if (semitones > 0)
        return QStringLiteral("+%1").arg(semitones);
    if (semitones < 0)
        return QStringLiteral("\u2212%1").arg(-semitones);
    return QStringLiteral("0");
}

} // namespace KeyShift
