#pragma once
#include "media/BufferProbe.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// One audio buffer seen at a pad: its stream time, format, and the first two
// channels as floats in -1..1.
struct ProbedBuffer {
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    QString format;
    int channels = 0;
    int rate = 0;
    bool halvesEqual = false; // every frame's two samples equal byte for byte
    std::vector<float> left;
    std::vector<float> right;
};

// Records the audio buffers passing a pad inside a running pipeline. The
// probe runs on the streaming thread; the test reads copies. It may be
// destroyed while the pipeline runs.
class AudioProbe
{
public:
    // The pad `padName` of the element named `elementName` inside `pipeline`.
    AudioProbe(GstElement *pipeline, const char *elementName, const char *padName);

    bool isValid() const { return m_probe.isValid(); }
    // Forget what was recorded; record from the next buffer on.
    void restart();
    std::vector<ProbedBuffer> buffers() const;
    // Seconds of audio recorded since the last restart.
    double recordedSeconds() const;

private:
    // What the streaming thread writes: shared with the probe's handler.
    struct Recording {
        std::mutex mutex;
        std::vector<ProbedBuffer> buffers;
        double seconds = 0;
    };
    static void recordBuffer(GstPad *pad, GstBuffer *buffer, Recording &recording);

    std::shared_ptr<Recording> m_recording = std::make_shared<Recording>(); // before the probe that writes it
    BufferProbe m_probe;
};

// Goertzel power of one frequency in a block of samples.
double tonePower(const std::vector<float> &samples, double frequency, int rate);
// Index of the strongest of `frequencies` in the samples.
int strongestTone(const std::vector<float> &samples, const QList<double> &frequencies, int rate);
// The samples of several buffers joined, taking only buffers at or after `from`.
std::vector<float> joined(const std::vector<ProbedBuffer> &buffers, bool leftChannel, GstClockTime from = 0);
