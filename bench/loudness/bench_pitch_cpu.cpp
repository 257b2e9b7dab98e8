// The CPU cost of the key change and of the vocal cut while a song plays: the
// process's CPU time over a real-time play (fakesink sync=true) of the same
// song at key 0, at key +2 and with the vocal cut on, as a share of one
// core. Target: each difference to key 0 under 5 %.
//
// Usage: bench_pitch_cpu [SECONDS]   (default 20; the song is made with ffmpeg)
#include "player/media/GstMediaEngine.h"
#include "support/ProcessFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    std::printf("load average at the end %.2f\n", loadAverage());
    return 0;
}
