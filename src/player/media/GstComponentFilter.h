#pragma once
#include "player/media/MediaEngine.h"

#include <gst/gst.h>

// A component filter as the GStreamer engine sees it.
// Threading: all calls come from the user-interface thread.
class GstComponentFilter : public ComponentFilter
{
public:
    enum class Placement {
        AudioPath,  // an element in the audio output, right before the sink
        Preference, // factories the automatic pipeline building prefers
    };

    virtual Placement placement() const = 0;
    // On activation. AudioPath: the element to insert (the engine takes its
    // own reference); Preference: makes its factories preferred, returns null.
    virtual GstElement *insertIntoPipeline() = 0;
    // On deactivation, after the pipeline has let go of the element.
    virtual void removeFromPipeline() = 0;
};
