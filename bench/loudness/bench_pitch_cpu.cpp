// The CPU cost of the key change and of the vocal cut while a song plays: the
// process's CPU time over a real-time play (fakesink sync=true) of the same
// song at key 0, at key +2 and with the vocal cut on, as a share of one
// core. Target: each difference to key 0 under 5 %. On a busy machine that
// difference is noisy, so the vocal cut's element is also timed alone: the
// CPU time it takes for a minute of stereo audio pushed through it as fast
// as it goes, against the same pipeline without it, as a share of one core
// while playing in real time.
//
// Usage: bench_pitch_cpu [SECONDS]   (default 20; the song is made with ffmpeg)
#include "player/media/GstMediaEngine.h"
#include "support/ProcessFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

using ProcessFigures::cpuSeconds;
using ProcessFigures::loadAverage;

// CPU share of one core while `file` plays for `seconds` at `key`.
double playAt(const QString &file, int key, int seconds, bool vocalCut = false)
{
    GstMediaEngine engine(MediaOutputSettings::discarding());
    engine.activate();
    engine.setKeyShift(key);
    engine.setVocalCut(vocalCut);
    engine.renderFile(file);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    engine.run();
    QTest::qWait(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = clock.elapsed() / 1000.0;
    engine.stop();
    return 100.0 * cpu / wall;
}

// CPU seconds to push `audioSeconds` of test audio in `format` through
// `element` ("identity" for none) and into a sink that does not wait.
double cpuForAudio(const char *format, const char *element, int audioSeconds)
{
    constexpr int Rate = 44100;
    constexpr int PerBuffer = 1024;
    const QByteArray description = QStringLiteral("audiotestsrc wave=pink-noise num-buffers=%1 samplesperbuffer=%2 ! "
                                                  "audio/x-raw,format=%3,rate=%4,channels=2,layout=interleaved ! "
                                                  "%5 ! fakesink sync=false")
                                       .arg(audioSeconds * Rate / PerBuffer)
                                       .arg(PerBuffer)
                                       .arg(QLatin1StringView(format))
                                       .arg(Rate)
                                       .arg(QLatin1StringView(element))
                                       .toUtf8();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "%s\n", error ? error->message : "no pipeline");
        g_clear_error(&error);
        return -1;
    }
    const double before = cpuSeconds();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end =
        gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const double cpu = cpuSeconds() - before;
    const bool failed = !end || GST_MESSAGE_TYPE(end) == GST_MESSAGE_ERROR;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return failed ? -1 : cpu;
}

// The vocal cut's own share of one core at real time, per sample format;
// the least of three runs each (a busy machine only adds).
void vocalCutAlone()
{
    constexpr int AudioSeconds = 60;
    gst_init(nullptr, nullptr);
    for (const char *format : {"S16LE", "F32LE"}) {
        double with = 1e9;
        double without = 1e9;
        for (int run = 0; run < 3; ++run) {
            with = std::min(with, cpuForAudio(format, "audiokaraoke", AudioSeconds));
            without = std::min(without, cpuForAudio(format, "identity", AudioSeconds));
        }
        if (with < 0 || without < 0) {
            std::printf("vocal cut alone (%s): the pipeline failed\n", format);
            continue;
        }
        std::printf("vocal cut alone (%s, 44.1 kHz stereo): %.3f s CPU per %d s of audio, %.3f s without it: "
                    "%.3f %% of one core (target under 5 %%)\n",
                    format, with, AudioSeconds, without, 100.0 * (with - without) / AudioSeconds);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"song.mp3"_s);
    QProcess ff;
    ff.start(u"ffmpeg"_s, {u"-hide_banner"_s, u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                           u"sine=f=440:d=%1:sample_rate=44100"_s.arg(seconds + 5), u"-ac"_s, u"2"_s, u"-c:a"_s,
                           u"libmp3lame"_s, u"-b:a"_s, u"192k"_s, file});
    if (!ff.waitForFinished(-1) || ff.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the song\n");
        return 1;
    }
    std::printf("load average at the start %.2f; %d s of real-time play each\n", loadAverage(), seconds);
    const double atZero = playAt(file, 0, seconds);
    const double atTwo = playAt(file, 2, seconds);
    const double cut = playAt(file, 0, seconds, true);
    std::printf("key 0:  %5.2f %% of one core\n", atZero);
    std::printf("key +2: %5.2f %% of one core\n", atTwo);
    std::printf("vocal cut: %5.2f %% of one core\n", cut);
    std::printf("the pitch element at +2 costs %.2f %% of one core (target under 5 %%)\n", atTwo - atZero);
    std::printf("the vocal cut costs %.2f %% of one core (target under 5 %%)\n", cut - atZero);
    vocalCutAlone();
    std::printf("load average at the end %.2f\n", loadAverage());
    return 0;
}
