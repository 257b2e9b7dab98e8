// Loudness measurement speed: songs measured a second by Tunekeep's
// measurement on one worker and on one worker per core, beside
// `ffmpeg -af ebur128` over the same files in the same run (one process at a
// time, and one per core at a time).
//
// Usage: bench_loudness [SONGS [SECONDS]]   (default 24 songs of 180 s, MP3 128 kbit/s)
// The songs are made with ffmpeg in a temporary folder first.
#include "manager/loudness/LoudnessScan.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/ProcessFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

using ProcessFigures::loadAverage;

// Runs ffmpeg with quiet, non-interactive flags placed before the given arguments, waiting with no
// time limit; it gives true only for a normal exit with code 0.
bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(u"ffmpeg"_s, QStringList{u"-hide_banner"_s, u"-nostdin"_s, u"-loglevel"_s, u"error"_s} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ffmpeg's own EBU R128 meter over the files, `parallel` processes at a time.
double ffmpegSeconds(const QStringList &files, int parallel)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype next = 0;
    QList<QProcess *> running;
    // Keeps up to `parallel` processes running by filling free slots and then waiting on the
    // oldest one. For example, 24 files with parallel 8 start eight at once, then each finished
    // wait lets one more start.
    while (next < files.size() || !running.isEmpty()) {
        while (running.size() < parallel && next < files.size()) {
            auto *p = new QProcess;
            p->start(u"ffmpeg"_s, {u"-hide_banner"_s, u"-nostdin"_s, u"-nostats"_s, u"-i"_s, files.at(next++), u"-af"_s,
                                   u"ebur128"_s, u"-f"_s, u"null"_s, u"-"_s});
            running.append(p);
        }
        // Waits on processes in the order they were started, not on whichever finishes first, so a
        // slot freed early stays empty until the older processes are done.
        running.first()->waitForFinished(-1);
        delete running.takeFirst();
    }
    // Wall time in seconds from the first start to the last finished process.
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // std::atoi gives 0 for text that is not a number, which yields zero songs or songs of zero
    // length.
    const int songs = argc > 1 ? std::atoi(argv[1]) : 24;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 180;
    // std::max keeps at least one worker and one process at a time, even if the reported thread
    // count is below 1.
    const int cores = std::max(1, QThread::idealThreadCount());
    QTemporaryDir dir;
    std::printf("making %d songs of %d s (MP3 128 kbit/s)...\n", songs, seconds);
    QStringList files;
    for (int i = 0; i < songs; ++i) {
        const QString file = dir.filePath(u"song%1.mp3"_s.arg(i));
        // Each song gets its own sine frequency, 220 Hz plus 20 Hz per index, so song 0 is at 220
        // Hz and song 23 at 680 Hz. The amerge filter joins it with quiet noise into two channels.
        const QString source = u"sine=f=%1:d=%2:sample_rate=44100"_s.arg(220 + 20 * i).arg(seconds);
        if (!ffmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, source, u"-f"_s, u"lavfi"_s, u"-i"_s,
                     u"anoisesrc=d=%1:a=0.05:sample_rate=44100"_s.arg(seconds), u"-filter_complex"_s,
                     u"[0:a][1:a]amerge=inputs=2[a]"_s, u"-map"_s, u"[a]"_s, u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s,
                     u"128k"_s, file})) {
            std::fprintf(stderr, "ffmpeg could not make the songs\n");
            return 1;
        }
        files.append(file);
    }

    // Each worker count gets its own library folder (lib1, libN), so every run starts from a new
    // database.
    const auto ours = [&](int workers) {
        DatabaseConfig config = DatabaseConfig::library(dir.path() + u"/lib%1/"_s.arg(workers));
        QDir().mkpath(dir.path() + u"/lib%1"_s.arg(workers));
        {
            Database db(config, Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Library);
            WriteTransaction t(db);
            QSqlQuery insert =
                db.prepare(u"insert into vcdgqb (gqid, serial, songname, filepath) values (?, ?, ?, ?)"_s);
            // Ids and serials start at 1, one row per file, all committed in one transaction.
            for (int i = 0; i < files.size(); ++i)
                Database::run(insert, {i + 1, i + 1, u"Song %1"_s.arg(i), files.at(i)});
            t.commit();
        }
        // The reported time comes from the scan's own result. If fewer songs are measured than
        // written, a warning is printed and the time is still used.
        const LoudnessScan::Result r = LoudnessScan(config, workers).run();
        if (r.measured != files.size())
            std::fprintf(stderr, "only %d of %lld measured\n", r.measured, static_cast<long long>(files.size()));
        return r.seconds;
    };

    std::printf("machine: %d cores, load average %.2f at the start\n", cores, loadAverage());
    // Both one-at-a-time runs come first and both per-core runs follow, over the same files.
    const double ours1 = ours(1);
    const double ffmpeg1 = ffmpegSeconds(files, 1);
    const double oursN = ours(cores);
    const double ffmpegN = ffmpegSeconds(files, cores);
    // Songs per second of wall time, so 24 songs in 12 s gives 2.00.
    const auto rate = [songs](double s) { return songs / s; };
    std::printf("%-44s %8.2f songs/s  (%6.1f s)\n", "Tunekeep, 1 worker", rate(ours1), ours1);
    std::printf("%-44s %8.2f songs/s  (%6.1f s)\n", "ffmpeg -af ebur128, 1 process at a time", rate(ffmpeg1), ffmpeg1);
    std::printf("%-30s %2d workers %13.2f songs/s  (%6.1f s)\n", "Tunekeep,", cores, rate(oursN), oursN);
    std::printf("%-30s %2d at a time %11.2f songs/s  (%6.1f s)\n", "ffmpeg -af ebur128,", cores, rate(ffmpegN),
                ffmpegN);
    // Above 1 means ffmpeg took longer; for example, ffmpeg at 30 s against 15 s here prints
    // 2.00x.
    std::printf("ratio to ffmpeg: %.2fx on one core, %.2fx on %d cores (target 1x or more)\n", ffmpeg1 / ours1,
                ffmpegN / oursN, cores);
    std::printf("load average at the end %.2f\n", loadAverage());
    return 0;
}
