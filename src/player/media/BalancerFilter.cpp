/*
 * Defines a GStreamer base-transform element that rewrites interleaved stereo buffers in place,
 * and registers it for this process. Caps negotiation calls setCaps, which stores the sample width
 * under the object lock. Each buffer then goes through transformInPlace, which reads the mode
 * atomically, returns untouched on 0, and otherwise passes the mapped bytes, width and mode to
 * applyChannelMode. The GType is registered once, on first use, and registerBalancerFilter makes
 * it creatable by its factory name.
 */
#include "player/media/BalancerFilter.h"

#include "player/media/ChannelRoutine.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

#include <atomic>
#include <new>

namespace {

struct BalancerFilter {
    GstBaseTransform parent;
    // Relaxed loads and stores are used because only this one byte passes between the threads; no
    // other data is ordered by it.
    std::atomic<std::uint8_t> mode; // written by the UI thread, read per buffer
    int instance;
    // Bits per sample, for example 16 for S16LE and 24 for S24LE; it is 0 until caps are set.
    int widthBits; // of the negotiated format; guarded by the object lock
};

struct BalancerFilterClass {
    GstBaseTransformClass parent;
};

std::atomic<int> instanceCounter{0};

enum { PropZero, PropMode, PropInstance };

// Only two interleaved channels are accepted, so every frame is a left and right sample pair that
// applyChannelMode can rewrite.
#define BALANCER_CAPS                                                                                                  \
    "audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE, F32LE }, "                                              \
    "rate = (int) [ 1, MAX ], channels = (int) 2, layout = (string) interleaved"

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(BALANCER_CAPS));
GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(BALANCER_CAPS));

// This cast is valid because the GstBaseTransform is the first member, so the instance pointer
// also points to the whole struct.
BalancerFilter *asFilter(gpointer p)
{
    return reinterpret_cast<BalancerFilter *>(p);
}

gboolean setCaps(GstBaseTransform *trans, GstCaps *incaps, GstCaps *)
{
    GstAudioInfo info;
    // Caps that cannot be read as raw audio return FALSE, which fails negotiation.
    if (!gst_audio_info_from_caps(&info, incaps))
        return FALSE;
    GST_OBJECT_LOCK(trans);
    asFilter(trans)->widthBits = GST_AUDIO_INFO_WIDTH(&info);
    GST_OBJECT_UNLOCK(trans);
    return TRUE;
}

GstFlowReturn transformInPlace(GstBaseTransform *trans, GstBuffer *buffer)
{
    BalancerFilter *self = asFilter(trans);
    const std::uint8_t mode = self->mode.load(std::memory_order_relaxed);
    // Stereo returns before the buffer is mapped, so it is neither read nor written.
    if (mode == 0)
        return GST_FLOW_OK;
    // The width is copied under the same lock that setCaps writes it under.
    GST_OBJECT_LOCK(trans);
    const int width = self->widthBits;
    GST_OBJECT_UNLOCK(trans);
    GstMapInfo map;
    // A buffer that cannot be mapped writable stops streaming with an error.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE))
        return GST_FLOW_ERROR;
    applyChannelMode(map.data, map.size, width, mode);
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

// No dual-mono control at the start of streaming: GStreamer's MPEG audio
// decoders offer no dual-mono mode to set (a dual-mono stream is decoded as
// two channels), so there is nothing to do here.

void setProperty(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    if (id == PropMode)
        asFilter(object)->mode.store(std::uint8_t(g_value_get_uint(value)), std::memory_order_relaxed);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void getProperty(GObject *object, guint id, GValue *value, GParamSpec *pspec)
{
    if (id == PropMode)
        g_value_set_uint(value, asFilter(object)->mode.load(std::memory_order_relaxed));
    else if (id == PropInstance)
        g_value_set_int(value, asFilter(object)->instance);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void classInit(gpointer klass, gpointer)
{
    auto *objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    g_object_class_install_property(objectClass, PropMode,
                                    g_param_spec_uint("mode", "Channel mode",
                                                      "0 stereo, 1 right channel on both, 2 left channel on both", 0, 2,
                                                      0, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(objectClass, PropInstance,
                                    g_param_spec_int("instance", "Instance", "Number of this filter instance", 0,
                                                     G_MAXINT, 0,
                                                     GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));

    auto *elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);
    gst_element_class_add_static_pad_template(elementClass, &srcTemplate);
    gst_element_class_set_static_metadata(elementClass, "Stereo channel balancer", "Filter/Effect/Audio",
                                          "Plays one side of a stereo signal on both channels", "Stagebox");

    auto *transClass = GST_BASE_TRANSFORM_CLASS(klass);
    transClass->set_caps = setCaps;
    transClass->transform_ip = transformInPlace;
    // With the same caps on both sides, the base class would otherwise run in passthrough and skip
    // transform_ip, so the mode would have no effect.
    transClass->passthrough_on_same_caps = FALSE;
}

void instanceInit(GTypeInstance *instance, gpointer)
{
    BalancerFilter *self = asFilter(instance);
    // GObject zero-fills instance memory but runs no C++ constructor, so the atomic is constructed
    // in place here, starting in stereo.
    new (&self->mode) std::atomic<std::uint8_t>(0);
    // fetch_add returns the old value, so the first element gets 1, the second gets 2, and so on.
    self->instance = instanceCounter.fetch_add(1) + 1;
    self->widthBits = 0;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(instance), TRUE);
}

} // namespace

GType balancerFilterGetType()
{
    // The function-local static registers the type exactly once, on the first call, even if
    // several threads call at the same time.
    static GType type = [] {
        const GTypeInfo info = {sizeof(BalancerFilterClass), nullptr, nullptr,      classInit, nullptr, nullptr,
                                sizeof(BalancerFilter),      0,       instanceInit, nullptr};
        return g_type_register_static(GST_TYPE_BASE_TRANSFORM, "StageChannelBalancer", &info, GTypeFlags(0));
    }();
    return type;
}

bool registerBalancerFilter()
{
    // A null plugin registers the element for this process only; GST_RANK_NONE keeps it out of
    // autoplugging, so it is created only by name.
    return gst_element_register(nullptr, BalancerFilterFactoryName, GST_RANK_NONE, balancerFilterGetType());
}
