#pragma once

class MediaEngine;

// The level applied for a volume bar position (0..65535) and a song's volume
// percentage: bar × volume / 100, halves rounded to even, within 0..65535.
int outputLevelFor(int barPosition, int songVolume);

// Sets the player's own output level (the pipeline's volume, 0..65535 mapped
// to 0..1). The level belongs to this program alone: the system mixer is
// never touched.
void setOutputLevel(MediaEngine &engine, int level);
