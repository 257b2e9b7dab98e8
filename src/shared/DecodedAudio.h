#pragma once
#include <gst/gst.h>

namespace DecodedAudio {

// Whether a decoder's pad carries sound (its caps, or what it can offer).
bool isAudioPad(GstPad *pad);

// For a decoder's "pad-added" signal (uridecodebin, decodebin): links the
// first audio pad it offers to the sink pad of `convert` (a GstElement*, the
// audio converter after it); video and other streams are left unlinked, so
// they are never decoded further.
void linkAudioPad(GstElement *decoder, GstPad *pad, gpointer convert);

} // namespace DecodedAudio
