#pragma once

// Colour settings of the video window, in the units the player's settings use:
// brightness 0..10000 (750 is neutral), contrast and saturation 0..20000
// (10000 is neutral), hue -180..180 degrees, sharpness 0..10, gamma 1..500.
struct ColourControls {
    int brightness = 750;
    int contrast = 10000;
    int hue = 0;
    int saturation = 10000;
    int sharpness = 5; // no counterpart in the video path; kept for the settings
    int gamma = 1;     // no counterpart in the video path; kept for the settings
    bool enabled = true;
};

// The same settings on the video balance's scale: brightness and hue -1..1
// (0 neutral), contrast and saturation 0..2 (1 neutral). Disabled controls
// give the neutral values.
struct ColourBalanceLevels {
    double brightness = 0.0;
    double contrast = 1.0;
    double hue = 0.0;
    double saturation = 1.0;
};

ColourBalanceLevels toBalanceLevels(const ColourControls &controls);
