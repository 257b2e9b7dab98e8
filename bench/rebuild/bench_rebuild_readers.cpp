// A room searching while the manager rebuilds the library: a reader thread
// runs the song list's searches (name prefix, initials prefix, song code, as
// SongSearch runs them) without pause while a second rebuild of a tree of
// 150,000 songs replaces the first, on SQLite and on PostgreSQL. Prints the
// longest single search and the 99th percentile before and during the
// rebuild (target: the longest during the rebuild 50 ms or less), and the
// machine's load.
//   bench_rebuild_readers [--songs N] [--artists N] [--engine sqlite|postgresql|both]
// PostgreSQL runs on the server named by VENUE_TEST_PG_DIR (its port file);
// without it the benchmark starts a throwaway server and stops it at the end.
#include "manager/LibraryGenerator.h"
#include "manager/text/IMCode.h"
#include "player/core/SongSearch.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const QStringList Words{u"月亮"_s, u"朋友"_s, u"Love"_s, u"晴天"_s, u"愛情"_s,    u"海阔天空"_s, u"Hello"_s, u"Rock"_s,
                        u"后来"_s, u"时光"_s, u"长城"_s, u"我的"_s, u"Forever"_s, u"心"_s,       u"雨"_s};
// Name prefixes the reader picks from; each is the start of an entry in Words, so every kind of
// prefix matches real titles.
const QStringList NamePrefixes{u"月"_s, u"Lo"_s, u"He"_s, u"后来"_s, u"R"_s, u"我"_s, u"F"_s, u"心"_s};
// Initials prefixes of one or two letters, picked at random by the reader.
const QStringList InitialPrefixes{u"Y"_s, u"PY"_s, u"L"_s, u"H"_s, u"S"_s, u"W"_s, u"X"_s, u"F"_s};

// Builds folders directly under root, with tag placed before the number so trees A and B have
// different file names (月亮月亮a0 against 月亮月亮b0); qMax keeps at least one song per artist, so 10
// songs over 5,000 artists still makes 5,000 files.
void makeTree(const QString &root, int songs, int artists, const QString &tag)
{
    const int perArtist = qMax(1, songs / artists);
    for (int a = 0; a < artists; ++a) {
        const QString artist = QStringLiteral("%1/%2歌手%3%4/").arg(root, Words[a % Words.size()]).arg(a).arg(a % 4);
        QDir().mkpath(artist);
        for (int s = 0; s < perArtist; ++s) {
            const int i = a * perArtist + s;
            QFile f(artist + Words[i % Words.size()] + Words[(i / 7) % Words.size()] + tag + QString::number(i)
                    + u".mpg"_s);
            f.open(QIODevice::WriteOnly);
        }
    }
}

// Shared between the reader thread and runEngine, and every field is touched only under mutex;
// before and during hold each search's time by whether the rebuild flag was set when it began, and
// slowest keeps only searches over 50 ms during the rebuild.
struct Latencies {
    std::mutex mutex;
    std::vector<double> before, during;             // milliseconds
    std::vector<std::pair<double, double>> slowest; // (ms, started at ms after the rebuild began)
    // Counts every failed search, though only the first three are printed.
    int errors = 0;
};

// Takes v by value, so sorting leaves the caller's vector alone; the index is floor(p × size)
// capped at the last element, so 200 searches at 0.99 give index 198 and 50 give 49, the longest.
// An empty list gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Gives 0 for an empty list, so a phase with no searches still prints.
double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void runEngine(const QString &label, const DatabaseConfig &config, const QString &tree, int songs, int artists)
{
    makeTree(tree + u"/A"_s, songs, artists, u"a"_s);
    makeTree(tree + u"/B"_s, songs, artists, u"b"_s);
    // Reads the whole tree once so both rebuilds start from a warm file system cache.
    QProcess::execute(u"sh"_s, {u"-c"_s, QString(u"find '%1' > /dev/null"_s).arg(tree)});
    {
        // The first rebuild fills the library from tree A so the second has a full library to
        // replace; if it fails, the function returns before the reader thread starts.
        LibraryGenerator first(config, {{tree + u"/A"_s}, {u".JPG"_s}, 0x0804});
        first.setPlayerCloser([](QString *) { return true; });
        QElapsedTimer t;
        t.start();
        const GeneratorResult result = first.run();
        if (!result.succeeded()) {
            std::printf("%s: the first rebuild failed: %s\n", qPrintable(label), qPrintable(result.message));
            return;
        }
        std::printf("%s: first rebuild of %d songs in %.1f s\n", qPrintable(label), result.songs,
                    double(t.elapsed()) / 1000);
    }

    Latencies latencies;
    // rebuilding decides which list a search lands in; stop ends the reader's loop.
    std::atomic_bool rebuilding{false}, stop{false};
    QElapsedTimer sinceRebuild;
    std::thread room([&] {
        // The reader opens its own Database from config, apart from the generator's connection.
        Database db(config);
        SongSearch search(db);
        // Fixed seed 7, so each run issues the same sequence of searches.
        QRandomGenerator random(7);
        while (!stop) {
            SongFilter filter;
            // One of three kinds with equal odds: a name prefix, an initials prefix, or a song
            // code from 1 to songs.
            switch (random.bounded(3)) {
            case 0:
                filter = SongFilter::byName(NamePrefixes[random.bounded(int(NamePrefixes.size()))]);
                break;
            case 1:
                filter = SongFilter::byInitials(InitialPrefixes[random.bounded(int(InitialPrefixes.size()))]);
                break;
            default:
                filter = SongFilter::byCode(1 + random.bounded(songs));
                break;
            }
            // The flag is read once before the search, so a search that begins just before the
            // rebuild starts counts as before even if it runs into the rebuild.
            const bool inRebuild = rebuilding;
            const double startedAt = inRebuild ? double(sinceRebuild.elapsed()) : 0;
            QElapsedTimer t;
            t.start();
            // A failed search is still timed and recorded below, so errors do not shrink the
            // sample.
            try {
                search.rows(filter);
            } catch (const SqlError &e) {
                std::lock_guard lock(latencies.mutex);
                if (++latencies.errors <= 3)
                    std::printf("  search failed: %s\n", qPrintable(e.logText()));
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            std::lock_guard lock(latencies.mutex);
            (inRebuild ? latencies.during : latencies.before).push_back(ms);
            // Over the 50 ms target, the duration and its start time are kept for the listing of
            // the slowest searches.
            if (inRebuild && ms > 50)
                latencies.slowest.emplace_back(ms, startedAt);
        }
    });
    // Three seconds of searches with no rebuild running give the before baseline.
    std::this_thread::sleep_for(std::chrono::seconds(3));

    LibraryGenerator second(config, {{tree + u"/B"_s}, {u".JPG"_s}, 0x0804});
    second.setPlayerCloser([](QString *) { return true; });
    // Started before the flag is set, so elapsed() is valid whenever the reader sees inRebuild
    // true.
    sinceRebuild.start();
    rebuilding = true;
    QElapsedTimer t;
    t.start();
    const GeneratorResult result = second.run();
    const double rebuildSeconds = double(t.elapsed()) / 1000;
    rebuilding = false;
    stop = true;
    // join waits for the search in progress, so the lists are complete before the report reads
    // them.
    room.join();

    std::lock_guard lock(latencies.mutex);
    std::fflush(stdout);
    std::printf("%s: second rebuild of %d songs in %.1f s (%s) while a room searched\n", qPrintable(label),
                result.songs, rebuildSeconds, result.succeeded() ? "committed" : qPrintable(result.message));
    std::printf("  before the rebuild: %zu searches, p99 %.1f ms, longest %.1f ms\n", latencies.before.size(),
                percentile(latencies.before, 0.99), maximum(latencies.before));
    std::printf("  during the rebuild: %zu searches, p99 %.1f ms, longest %.1f ms (target: 50 ms or less), "
                "%d failed\n",
                latencies.during.size(), percentile(latencies.during, 0.99), maximum(latencies.during),
                latencies.errors);
    // Pairs compare by milliseconds first, so greater<> puts the longest first; the loop prints at
    // most five, each with its start in seconds after the rebuild began.
    std::sort(latencies.slowest.begin(), latencies.slowest.end(), std::greater<>());
    std::printf("  %zu searches over 50 ms during the rebuild", latencies.slowest.size());
    for (size_t i = 0; i < std::min<size_t>(5, latencies.slowest.size()); ++i)
        std::printf("%s%.0f ms at %.1f s", i == 0 ? "; the longest: " : ", ", latencies.slowest[i].first,
                    latencies.slowest[i].second / 1000);
    std::printf("\n");

    std::fflush(stdout);
}

QString loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    // The first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, or ? where the
    // file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : u"?"_s;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int songs = 150000;
    int artists = 5000;
    QString engine = u"both"_s;
    const QStringList args = app.arguments();
    // Options come as flag and value pairs; an unknown flag is skipped together with its value,
    // and a final flag with no value after it is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--songs"_s)
            songs = args[i + 1].toInt();
        else if (args[i] == u"--artists"_s)
            artists = args[i + 1].toInt();
        else if (args[i] == u"--engine"_s)
            engine = args[i + 1];
    }
    LoadPolyphone(QStringLiteral(SOURCE_DATA_DIR "/polyphone.db"));
    std::printf("load average at the start: %s (%d cores)\n", qPrintable(loadAverage()),
                int(std::thread::hardware_concurrency()));

    // Any value other than postgresql runs SQLite and any other than sqlite runs PostgreSQL, so
    // both, or an unknown value, runs both engines.
    if (engine != u"postgresql"_s) {
        QTemporaryDir dir;
        const DatabaseConfig config = DatabaseConfig::sqlite(dir.filePath(u"ORBDataBaseEN.dat"_s));
        {
            Database db(config, Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Library);
        }
        runEngine(u"SQLite"_s, config, dir.filePath(u"tree"_s), songs, artists);
    }
    if (engine != u"sqlite"_s) {
        QTemporaryDir serverDir;
        // With no server named, one is started in serverDir and VENUE_TEST_PG_DIR is pointed at
        // it; if it cannot start, main returns 0 without printing the final load average.
        const bool ownServer = qEnvironmentVariableIsEmpty("VENUE_TEST_PG_DIR");
        if (ownServer) {
            if (QProcess::execute(QStringLiteral(PG_FIXTURE), {u"start"_s, serverDir.path()}) != 0) {
                std::printf("PostgreSQL: skipped (no server could be started)\n");
                return 0;
            }
            qputenv("VENUE_TEST_PG_DIR", QFile::encodeName(serverDir.path()));
        }
        // A fresh database for each run, named from 12 characters of a random UUID.
        const QString name = u"venue_bench_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        {
            Database admin(testServer());
            admin.exec(u"create database %1"_s.arg(name));
        }
        {
            // Scoped so every connection to the benchmark database and the temporary tree are
            // destroyed before the drop; PostgreSQL refuses to drop a database that still has open
            // connections.
            QTemporaryDir dir;
            const DatabaseConfig config = testServer(name);
            {
                Database db(config);
                SchemaInstaller::install(db, SchemaInstaller::Library);
            }
            runEngine(u"PostgreSQL"_s, config, dir.filePath(u"tree"_s), songs, artists);
        }
        {
            Database admin(testServer());
            admin.exec(u"drop database %1"_s.arg(name));
        }
        // Only a server this run started is stopped.
        if (ownServer)
            QProcess::execute(QStringLiteral(PG_FIXTURE), {u"stop"_s, serverDir.path()});
    }
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
