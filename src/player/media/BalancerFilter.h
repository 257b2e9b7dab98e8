#pragma once
#include <gst/gst.h>

// The channel filter element: an in-place audio transform on interleaved
// two-channel U8, S16LE, S24LE, S32LE and F32LE (other layouts are converted
// before it). Properties: "mode" (0 stereo, 1 right onto left, 2 left onto
// right; a fresh element starts in 0) and "instance" (read-only number taken
// from a process-wide counter).
//
// Threading: "mode" is written by the user-interface thread and read once per
// buffer by the streaming thread as a single atomic byte, without a lock.
// The negotiated format is guarded by the element's object lock.

inline constexpr const char *BalancerFilterFactoryName = "channelbalancer";

GType balancerFilterGetType();
bool registerBalancerFilter();
