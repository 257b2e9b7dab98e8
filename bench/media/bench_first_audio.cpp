// Time from "render" to the first audio buffer at the sink: the player's
// pipeline (playbin with our audio output and the channel filter) against a
// plain playbin as gst-launch-1.0 builds it, in the same process and run,
// alternating, on the same files. Also prints gst-launch-1.0 itself, from
// process start to its first audio buffer, for reference.
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/MediaPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Takes its own copy, sorts it and returns the element at size/2 (the upper middle for an even
// count). An empty list gives 0. With 21 runs this is index 10.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Sets the std::atomic<bool> passed as user data. Returning GST_PAD_PROBE_REMOVE removes the
// probe, so only the first buffer is marked.
GstPadProbeReturn markFirstBuffer(GstPad *, GstPadProbeInfo *, gpointer flag)
{
    static_cast<std::atomic<bool> *>(flag)->store(true);
    return GST_PAD_PROBE_REMOVE;
}

// Polls the flag while pumping Qt events for at most 1 ms at a time, for up to 10 s. On a timeout
// it only prints, so the caller's time then includes the whole 10 s.
void waitFor(const std::atomic<bool> &flag, const char *what)
{
    QElapsedTimer t;
    t.start();
    while (!flag.load() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!flag.load())
        std::fprintf(stderr, "no audio buffer within 10 s (%s)\n", what);
}

double playerMs(const QString &file)
{
    // The engine gets its Balancer filter graph and is activated before the pipeline's audio-sink
    // is read. The timed part starts only after all of this setup.
    GstMediaEngine engine(MediaOutputSettings::discarding());
    Balancer balancer;
    balancer.setFilterGraph(&engine);
    engine.activate();
    GstElement *output = nullptr;
    // Reading an object property hands back a reference, which is released below along with the
    // pad and the named element.
    g_object_get(engine.pipeline(), "audio-sink", &output, nullptr);
    std::atomic<bool> first{false};
    // The last element before the sink: its output is what the sink receives.
    GstElement *last = gst_bin_get_by_name(GST_BIN(output), "sink-resample");
    GstPad *pad = gst_element_get_static_pad(last, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, markFirstBuffer, &first, nullptr);
    gst_object_unref(pad);
    gst_object_unref(last);
    gst_object_unref(output);

    // The timer covers only renderFile up to the first buffer leaving the sink's last element.
    QElapsedTimer timer;
    timer.start();
    engine.renderFile(file);
    waitFor(first, "player");
    return timer.nsecsElapsed() / 1e6;
}

// The fakesink is named "audiosink" like the one gst-launch builds. The probe sits on its sink
// pad, so it fires when the sink receives the first buffer, the same point the player's probe
// measures.
double plainPlaybinMs(const QString &file)
{
    // What "gst-launch-1.0 playbin uri=... audio-sink=fakesink video-sink=fakesink" builds.
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
    GstElement *pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", "audiosink");
    GstElement *videoSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(sink, "sync", TRUE, nullptr);
    g_object_set(videoSink, "sync", TRUE, nullptr);
    g_object_set(pipeline, "uri", uri.constData(), "audio-sink", sink, "video-sink", videoSink, nullptr);
    std::atomic<bool> first{false};
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, markFirstBuffer, &first, nullptr);
    gst_object_unref(pad);

    QElapsedTimer timer;
    timer.start();
    // PAUSED is enough here: the sink prerolls on its first buffer, so the probe fires without
    // going to PLAYING.
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    waitFor(first, "playbin");
    const double ms = timer.nsecsElapsed() / 1e6;
    // The pipeline goes to NULL before the last reference is dropped, so its elements stop before
    // they are freed.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ms;
}

// gst-launch-1.0 as a process: from start until it prints its audio sink's
// first buffer.
double gstLaunchMs(const QString &file)
{
    // The timer includes process start. Output from both channels is merged and scanned for the
    // fakesink's preroll message, which -v and silent=false make it print. If that message never
    // arrives, the result is -1.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("playbin"),
                                QStringLiteral("uri=") + QUrl::fromLocalFile(file).toString(),
                                QStringLiteral("audio-sink=fakesink sync=true silent=false name=audiosink"),
                                QStringLiteral("video-sink=fakesink sync=true")};
    process.start(QStringLiteral("gst-launch-1.0"), arguments);
    QByteArray output;
    double ms = -1;
    // Each wait is up to 10 s for more output. The loop ends once the process goes quiet that long
    // or exits.
    while (process.waitForReadyRead(10000)) {
        output += process.readAll();
        if (output.contains("audiosink: last-message = preroll")) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    // kill then waitForFinished, so the child has ended before the QProcess is destroyed.
    process.kill();
    process.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("venue.player.media.debug=false"));
    ensureMediaPlatform();
    QTemporaryDir made;
    // With no folder argument, the media is made into a temporary folder by running the
    // MAKE_TEST_MEDIA script with sh. A non-zero exit ends the run with 1, and the folder is
    // removed when `made` goes out of scope.
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        folder = made.path();
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral(MAKE_TEST_MEDIA), folder}) != 0)
            return 1;
    }
    // An odd count, so the median is the single middle run.
    const int runs = 21;
    std::printf("%-14s %12s %12s %8s %16s\n", "file", "player ms", "playbin ms", "ratio", "gst-launch ms");
    for (const char *name : {"stereo.wav", "stereo.mp3", "stereo.mp4", "stereo.mkv", "streams3.mpg"}) {
        const QString file = QDir(folder).absoluteFilePath(QString::fromLatin1(name));
        playerMs(file); // warm the registry and caches for both
        plainPlaybinMs(file);
        std::vector<double> player, plain, launch;
        // Player and plain playbin runs alternate, so a slow drift in the machine affects both
        // sides alike.
        for (int i = 0; i < runs; ++i) {
            player.push_back(playerMs(file));
            plain.push_back(plainPlaybinMs(file));
        }
        // gst-launch runs only three times; its median is the second-fastest run.
        for (int i = 0; i < 3; ++i)
            launch.push_back(gstLaunchMs(file));
        std::printf("%-14s %12.1f %12.1f %7.2fx %16.1f\n", name, median(player), median(plain),
                    median(player) / median(plain), median(launch));
    }
    std::printf("medians of %d runs; target: player within 1.2x of playbin\n", runs);
    return 0;
}
