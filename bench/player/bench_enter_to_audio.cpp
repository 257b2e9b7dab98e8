// From "Enter" on the code pad (PlayQueue::addSong on an empty queue) to the
// first audio buffer reaching the sink, over the real pipeline and the
// sequencer with its shipped timings (Timer1's 50 ms and the 1,000 ms settle
// time included). Then the resident memory of this process while it plays a
// 1080p file, beside gst-launch-1.0 playbin playing the same file at the
// same time. Prints figures.
//
// Usage: bench_enter_to_audio [MEDIA_DIR]   (made by tools/make_test_media.sh when not given)
#include "karaoke/KaraokeFiles.h"
#include "player/core/PlayQueue.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/PreferredFilters.h"
#include "player/playback/Sequencer.h"
#include "shared/Database.h"
#include "shared/DatabaseConfig.h"
#include "shared/SchemaInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Resident memory in KiB of a process ("self" or a pid), from /proc.
long residentKiB(const QString &process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

GstPadProbeReturn markFirstBuffer(GstPad *, GstPadProbeInfo *, gpointer flag)
{
    static_cast<std::atomic<bool> *>(flag)->store(true);
    return GST_PAD_PROBE_REMOVE;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

struct Player {
    Database &queueDb;
    GstMediaEngine engine{MediaOutputSettings::discarding()};
    Balancer balancer;
    PreferredFilterSlots preferred = PreferredFilterSlots::bind();
    PlayQueue queue{queueDb};
    Sequencer sequencer{
        engine, queue, {&balancer, &preferred.ftest, &preferred.filter1, &preferred.filter2, &preferred.filter3}};

    explicit Player(Database &db)
        : queueDb(db)
    {
        queue.clear();
        queue.open();
        queue.setDeletePlayed(true);
        queue.setPlaybackControl(&sequencer);
    }

    void enter(const QString &file)
    {
        SongRow song;
        song.songName = QFileInfo(file).completeBaseName();
        song.filePath = file;
        song.channel = 1;
        song.volume = 85;
        queue.addSong(song);
    }
};

// Milliseconds from addSong to the first buffer entering the audio sink.
double enterToAudioMs(Database &db, const QString &file)
{
    Player player(db);
    std::atomic<bool> first{false};
    // The pipeline is made in the advance step: watch its sink from the
    // moment it exists, before any buffer can flow.
    QObject::connect(&player.engine, &MediaEngine::stateChanged, [&](MediaEngine::State state) {
        if (state != MediaEngine::State::Stopped || !player.engine.pipeline())
            return;
        GstElement *output = nullptr;
        g_object_get(player.engine.pipeline(), "audio-sink", &output, nullptr);
        if (!output)
            return;
        if (GstElement *last = gst_bin_get_by_name(GST_BIN(output), "sink-resample")) {
            GstPad *pad = gst_element_get_static_pad(last, "src");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, markFirstBuffer, &first, nullptr);
            gst_object_unref(pad);
            gst_object_unref(last);
        }
        gst_object_unref(output);
    });
    QElapsedTimer timer;
    timer.start();
    player.enter(file);
    if (!waitUntil([&] { return first.load(); }, 15000)) {
        std::fprintf(stderr, "no audio within 15 s: %s\n", qPrintable(file));
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    player.sequencer.takeOver();
    return ms;
}

// Resident memory while playing the 1080p file, beside gst-launch-1.0
// playing the same file at the same time.
int measureMemory(const QString &hd)
{
    QTemporaryDir queueFolder;
    const DatabaseConfig queueConfig = DatabaseConfig::queue(queueFolder.path() + QLatin1Char('/'));
    {
        Database create(queueConfig, Database::CreateFile);
        SchemaInstaller::install(create, SchemaInstaller::Queue);
    }
    Database queueDb(queueConfig);
    // Resident memory while playing the 1080p file, beside gst-launch-1.0.
    const long idleKiB = residentKiB(QStringLiteral("self"));
    Player player(queueDb);
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 {QStringLiteral("-q"), QStringLiteral("playbin"),
                  QStringLiteral("uri=") + QUrl::fromLocalFile(hd).toString(),
                  QStringLiteral("audio-sink=fakesink sync=true"), QStringLiteral("video-sink=fakesink sync=true")});
    player.enter(hd);
    if (!launch.waitForStarted(5000) || !waitUntil([&] { return player.sequencer.isRunning(); }, 15000)) {
        std::fprintf(stderr, "the 1080p file did not start\n");
        return 1;
    }
    // Sample both every 250 ms over 5 s of playing; report the peaks.
    long playerPeak = 0, launchPeak = 0;
    QElapsedTimer sampling;
    sampling.start();
    while (sampling.elapsed() < 5000) {
        waitUntil([] { return false; }, 250);
        playerPeak = std::max(playerPeak, residentKiB(QStringLiteral("self")));
        launchPeak = std::max(launchPeak, residentKiB(QString::number(launch.processId())));
    }
    player.sequencer.takeOver();
    launch.kill();
    launch.waitForFinished();
    std::printf("Resident memory while playing %s (peak of 5 s)\n", "video1080.mp4");
    std::printf("  this player process  %8ld KiB (before playing: %ld KiB)\n", playerPeak, idleKiB);
    std::printf("  gst-launch-1.0       %8ld KiB\n", launchPeak);
    std::printf("  ratio                %8.2fx   target: at most 1.30x\n",
                launchPeak > 0 ? double(playerPeak) / double(launchPeak) : 0.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application, as in the player: lyrics are drawn with its fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("venue.*.debug=false\nvenue.*.info=false"));
    if (argc > 2 && QByteArray(argv[1]) == "--memory")
        return measureMemory(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir made;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        folder = made.path();
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral(MAKE_TEST_MEDIA), folder}) != 0)
            return 1;
    }
    QTemporaryDir queueFolder;
    const DatabaseConfig queueConfig = DatabaseConfig::queue(queueFolder.path() + QLatin1Char('/'));
    {
        Database create(queueConfig, Database::CreateFile);
        SchemaInstaller::install(create, SchemaInstaller::Queue);
    }
    Database queueDb(queueConfig);

    const SequencerTimings shipped;
    const double fixedMs = shipped.advanceMs + shipped.settleMs;
    const int runs = 7;
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        std::printf("load average before: %s", loadFile.readAll().constData());
    std::printf("Enter to first audio buffer at the sink (shipped timings: %d ms advance + %d ms settle)\n",
                shipped.advanceMs, shipped.settleMs);
    std::printf("%-16s %12s %16s %16s\n", "file", "total ms", "beyond 1050 ms", "beyond 1000 ms");
    // Karaoke files beside a copy of their sound (CD+G and LRC take the
    // audio file of their name; KAR is MIDI).
    QTemporaryDir karaoke;
    for (const auto &[name, data] :
         {std::pair{"song.cdg", KaraokeFiles::cdgSong()}, std::pair{"lyrics.lrc", KaraokeFiles::lrcSong()},
          std::pair{"midi.kar", KaraokeFiles::karSong()}}) {
        QFile file(karaoke.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return 1;
    }
    for (const char *name : {"song.mp3", "lyrics.mp3"})
        QFile::copy(QDir(folder).absoluteFilePath(QStringLiteral("stereo.mp3")),
                    karaoke.filePath(QString::fromLatin1(name)));
    // Every kind of file a room plays but DVDs (their navigator has a benchmark of its own).
    const QStringList files{QStringLiteral("stereo.wav"),
                            QStringLiteral("stereo.mp3"),
                            QStringLiteral("stereo.mp4"),
                            QStringLiteral("stereo.mkv"),
                            QStringLiteral("stereo.avi"),
                            QStringLiteral("stereo.mpg"),
                            QStringLiteral("stereo.ts"),
                            QStringLiteral("streams2.mkv"),
                            QStringLiteral("streams2.mpg"),
                            QStringLiteral("video1080.mp4"),
                            karaoke.filePath(QStringLiteral("song.cdg")),
                            karaoke.filePath(QStringLiteral("lyrics.lrc")),
                            karaoke.filePath(QStringLiteral("midi.kar"))};
    for (const QString &path : files) {
        const QString file = QDir(folder).absoluteFilePath(path);
        const QByteArray name = QFileInfo(file).fileName().toLocal8Bit();
        enterToAudioMs(queueDb, file); // warm caches
        std::vector<double> totals;
        for (int i = 0; i < runs; ++i)
            totals.push_back(enterToAudioMs(queueDb, file));
        const double m = median(totals);
        std::printf("%-16s %12.1f %16.1f %16.1f\n", name.constData(), m, m - fixedMs, m - shipped.settleMs);
        std::fflush(stdout);
    }
    std::printf("medians of %d runs; target: no more than 50 ms beyond the waits (1,050 ms)\n\n", runs);

    // The memory figures come from a fresh process that only plays the 1080p
    // file, as a room's player does after start-up.
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), QDir(folder).absoluteFilePath(QStringLiteral("video1080.mp4"))});
    child.waitForFinished(60000);
    return 0;
}
