/*
 * Helpers for GStreamer decoder pads: linkAudioPad() is a pad-added callback that links an audio
 * pad to the converter's sink unless that sink is already linked.
 */
#include "shared/DecodedAudio.h"

namespace DecodedAudio {

bool isAudioPad(GstPad *pad)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // Before negotiation a pad has no current caps, so the caps it could offer are queried.
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool audio = caps && gst_caps_get_size(caps) > 0
                       && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps)
        gst_caps_unref(caps);
    return audio;
}

void linkAudioPad(GstElement *, GstPad *pad, gpointer convert)
{
    if (!isAudioPad(pad))
        return;
    GstPad *sink = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
    if (!gst_pad_is_linked(sink))
        gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

} // namespace DecodedAudio
