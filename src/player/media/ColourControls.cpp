/*
 * Converts the settings' colour units to the video balance's scale, each offset, divided and
 * clamped to range.
 */
#include "player/media/ColourControls.h"

#include <algorithm>

ColourBalanceLevels toBalanceLevels(const ColourControls &c)
{
    if (!c.enabled)
        return {};
    ColourBalanceLevels levels;
    // Example: 10000 gives (10000 - 750) / 10000 = 0.925, and 750 gives 0.
    levels.brightness = std::clamp((c.brightness - 750) / 10000.0, -1.0, 1.0);
    levels.contrast = std::clamp(c.contrast / 10000.0, 0.0, 2.0);
    levels.hue = std::clamp(c.hue / 180.0, -1.0, 1.0);
    levels.saturation = std::clamp(c.saturation / 10000.0, 0.0, 2.0);
    return levels;
}
