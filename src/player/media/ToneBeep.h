#pragma once
#include "player/media/MediaOutput.h"

#include <QObject>

#include <gst/gst.h>

#include <atomic>

// The player's beep: a short tone made on the spot and played through the
// player's own audio output (a terminal bell is not heard in a room full of
// music). Each beep is a small pipeline of its own that ends by itself.
// Threading: user-interface thread; the end of a beep is reported on it.
class ToneBeep : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrequencyHz = 880;
    static constexpr int DurationMs = 250;

    explicit ToneBeep(MediaOutputSettings outputs, QObject *parent = nullptr);
    ~ToneBeep() override;

    // Sounds the tone; a beep still sounding starts over.
    void beep();
    bool isSounding() const { return m_pipeline != nullptr; }

signals:
    // The tone has played out (or could not be played).
    void finished();

private:
    static GstBusSyncReply onBusMessage(GstBus *bus, GstMessage *message, gpointer self);
    void tearDown();

    MediaOutputSettings m_outputs;
    GstElement *m_pipeline = nullptr;
    std::atomic<quint64> m_generation{0};
};
