/*
 * Wires a std::function handler into a GStreamer buffer probe on a named element's pad: the
 * constructor installs it, callHandler forwards each buffer, and the destructor removes the probe
 * and drops the pad reference.
 */
#include "media/BufferProbe.h"

namespace {

GstPadProbeReturn callHandler(GstPad *pad, GstPadProbeInfo *info, gpointer handler)
{
    (*static_cast<BufferProbe::Handler *>(handler))(pad, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

} // namespace

BufferProbe::BufferProbe(GstElement *bin, const char *elementName, const char *padName, Handler handler)
{
    GstElement *element = gst_bin_get_by_name(GST_BIN(bin), elementName);
    if (!element)
        return;
    m_pad = gst_element_get_static_pad(element, padName);
    gst_object_unref(element);
    if (!m_pad)
        return;
    // GStreamer owns the heap copy of the handler and deletes it through the destroy notify.
    m_id = gst_pad_add_probe(m_pad, GST_PAD_PROBE_TYPE_BUFFER, &callHandler, new Handler(std::move(handler)),
                             [](gpointer data) { delete static_cast<Handler *>(data); });
}

BufferProbe::~BufferProbe()
{
    if (!m_pad)
        return;
    gst_pad_remove_probe(m_pad, m_id);
    gst_object_unref(m_pad);
}
