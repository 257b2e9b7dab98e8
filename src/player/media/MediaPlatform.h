#pragma once

// Initialises GStreamer once per process and registers the player's own
// elements. Safe to call from any thread, any number of times.
void ensureMediaPlatform();

// True when an element factory of that name is installed.
bool hasElementFactory(const char *name);
