/*
 * Initialises GStreamer and registers the channel filter once per process, and answers whether an
 * element factory is installed.
 */
#include "player/media/MediaPlatform.h"

#include "player/media/BalancerFilter.h"
#include "player/media/MediaLog.h"

#include <gst/gst.h>

#include <mutex>

void ensureMediaPlatform()
{
    static std::once_flag once;
    // call_once runs this once even with concurrent callers. A failed registration is only logged
    // and is never retried.
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        if (!registerBalancerFilter())
            qCWarning(lcMedia) << "could not register the channel filter element";
    });
}

bool hasElementFactory(const char *name)
{
    ensureMediaPlatform();
    GstElementFactory *factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    // The found factory holds a reference, which is released here.
    gst_object_unref(factory);
    return true;
}
