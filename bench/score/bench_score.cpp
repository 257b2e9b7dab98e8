// The singing score's cost while a 1080p song plays, and how soon the score
// shows when a song ends.
//
// 1. CPU: the process's CPU time over a real-time play (fakesink sync=true)
//    of a 1080p karaoke video, once without and once with the score (the
//    song's vocal side read ahead, a live input tracked all along), as a
//    share of one core. Target: the difference under 10 %.
// 2. End to screen: from the song's end (finishSong) to the score painted in
//    its window, for the song just played and for a five-minute song's pitch
//    lines. Target: under 500 ms.
//
// Usage: bench_score [SECONDS]   (default 20; the video is made with ffmpeg)
#include "player/media/GstMediaEngine.h"
#include "player/score/ContourReference.h"
#include "player/score/MicrophonePitch.h"
#include "player/score/ScoreCalculator.h"
#include "player/score/SingingScore.h"
#include "player/score/VocalAnalysis.h"
#include "player/ui/ScoreOverlay.h"
#include "score/SungMelody.h"
#include "support/ProcessFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

using ProcessFigures::cpuSeconds;
using ProcessFigures::loadAverage;

// A live input that sings all along, as a room's microphone does.
const QString LiveInput = u"audiotestsrc is-live=true wave=sine freq=262 volume=0.2"_s;

// CPU share of one core while `file` plays for `seconds`, scored or not.
double playFor(const QString &file, int seconds, SingingScore *score)
{
    GstMediaEngine engine(MediaOutputSettings::discarding());
    engine.activate();
    engine.renderFile(file);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    engine.run();
    if (score)
        score->startSong({file, false, u"1"_s, {}});
    QTest::qWait(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = clock.elapsed() / 1000.0;
    engine.stop();
    return 100.0 * cpu / wall;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Milliseconds from finishSong() to the score painted.
double endToScreen(SingingScore &score, ScoreOverlay &overlay)
{
    QElapsedTimer clock;
    clock.start();
    score.finishSong();
    if (!QTest::qWaitFor([&] { return overlay.isVisible(); }, 5000))
        return -1;
    overlay.repaint();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    const QString sound = dir.filePath(u"sound.wav"_s);
    const QString video = dir.filePath(u"song.mp4"_s);
    if (!SungMelody::writeKaraokeSong(sound))
        return 1;
    const int loops = seconds * 1000 / SungMelody::LengthMs + 1;
    if (!run(u"ffmpeg"_s, {u"-hide_banner"_s,
                           u"-nostdin"_s,
                           u"-loglevel"_s,
                           u"error"_s,
                           u"-f"_s,
                           u"lavfi"_s,
                           u"-i"_s,
                           u"testsrc2=size=1920x1080:rate=30:duration=%1"_s.arg(loops * SungMelody::LengthMs / 1000),
                           u"-stream_loop"_s,
                           QString::number(loops - 1),
                           u"-i"_s,
                           sound,
                           u"-shortest"_s,
                           u"-c:v"_s,
                           u"libx264"_s,
                           u"-preset"_s,
                           u"ultrafast"_s,
                           u"-pix_fmt"_s,
                           u"yuv420p"_s,
                           u"-c:a"_s,
                           u"aac"_s,
                           u"-b:a"_s,
                           u"192k"_s,
                           video})) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p song\n");
        return 1;
    }
    std::printf("load average at the start %.2f; %d s of real-time play of a 1080p H.264 video each\n", loadAverage(),
                seconds);
    const double plain = playFor(video, seconds, nullptr);
    SingingScore score;
    score.setInput(LiveInput);
    ScoreOverlay overlay(score, nullptr);
    const double scored = playFor(video, seconds, &score);
    std::printf("playing:          %6.2f %% of one core\n", plain);
    std::printf("playing, scored:  %6.2f %% of one core\n", scored);
    std::printf("the score costs   %6.2f %% of one core (target under 10 %%)\n", scored - plain);
    std::printf("  its singer's line: %lld s heard\n", qlonglong(score.singer().voicedMs() / 1000));

    // The two parts on their own: reading the vocal side ahead, and listening.
    double before = cpuSeconds();
    const PitchContour vocal = VocalAnalysis::analyse(video, false);
    const double songSeconds = double(vocal.endMs()) / 1000.0;
    std::printf("  reading the vocal side ahead: %.2f s of CPU for %.0f s of song: %.2f %% of one core\n",
                cpuSeconds() - before, songSeconds, 100.0 * (cpuSeconds() - before) / songSeconds);
    {
        MicrophonePitch input;
        input.start(LiveInput);
        before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(seconds * 500);
        std::printf("  listening: %.2f %% of one core\n", 100.0 * (cpuSeconds() - before) / (clock.elapsed() / 1000.0));
    }

    std::printf("end of the song to the score on screen: %.1f ms (target under 500 ms)\n", endToScreen(score, overlay));

    // A long song's lines: five minutes sung against five minutes.
    PitchContour reference;
    PitchContour singer;
    for (int i = 0; i < 5 * 60 * 1000 / PitchContour::HopMs; ++i) {
        const float note = (i / 60) % 4 == 3 ? 0.0f : float(55 + (i / 20) % 12); // lines of 2.9 s, pauses of 1 s
        reference.midi.push_back(note);
        singer.midi.push_back(note > 0 ? note + 0.2f : 0.0f);
    }
    const ContourReference longSong(reference);
    QElapsedTimer clock;
    clock.start();
    const SongScore result = ScoreCalculator::score(longSong, singer);
    std::printf("scoring a five-minute song's pitch lines: %.1f ms (%lld lines, score %d)\n",
                clock.nsecsElapsed() / 1e6, qlonglong(result.lines.size()), result.total);
    std::printf("load average at the end %.2f\n", loadAverage());
    return 0;
}
