#pragma once
#include <gst/gst.h>

#include <functional>

// Calls a handler for every buffer passing a pad, on the streaming thread.
// Removing a probe does not wait for a buffer already inside the handler, so
// the handler is handed to GStreamer with the probe and freed only when
// GStreamer lets go of it: whatever the handler writes to must be held by
// what it captures (a shared pointer), never by the object that owns the
// probe, which may be gone while the last buffer is still being handled.
class BufferProbe
{
public:
    using Handler = std::function<void(GstPad *pad, GstBuffer *buffer)>;

    // Watches the pad `padName` of the element named `elementName` inside
    // `bin`; where there is no such pad, watches nothing.
    BufferProbe(GstElement *bin, const char *elementName, const char *padName, Handler handler);
    ~BufferProbe();
    BufferProbe(const BufferProbe &) = delete;
    BufferProbe &operator=(const BufferProbe &) = delete;

    bool isValid() const { return m_pad != nullptr; }

private:
    GstPad *m_pad = nullptr;
    gulong m_id = 0;
};
