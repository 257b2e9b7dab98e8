// Many rooms and a service desk on one library, on one computer (loopback).
// Rooms search, queue, order, call, save and load queues and poll the desk
// through the player's own classes; the desk runs its own program. At the end
// every row written is looked for in the library, and the waits of the
// searches are printed per kind.
//
//   bench_load [--engine sqlite|postgresql] [--rooms N] [--seconds S]
//              [--songs N] [--artists N] [--rebuild-at S] [--rebuild-songs N]
//              [--cache DIR] [--json FILE] [--think MIN_MS MAX_MS]
//              [--keys MIN_MS MAX_MS] [--seed N]
//
// A guest presses a key every 0.5-2 s while choosing (--keys) and pauses
// 2-10 s between two things (--think); --seed makes the guests' choices
// the same in every run.
//
// SQLite: the rooms are processes of this program on one library file (WAL),
// as the computers of a venue with a shared folder. PostgreSQL: the rooms are
// threads of this process, each with its own connections; the server is the
// one VENUE_TEST_PG_DIR names (the tests' server), or one of the harness's
// own, kept in the cache folder. The big library is made once per size and
// kept in the cache folder (default: beside this program in the build).
// --rebuild-at S starts a library rebuild S seconds into the run, as
// Tunekeep starts it, over a media tree of --rebuild-songs empty files.
// Exit code: 0 when every row was found once and nothing failed, 3 when the
// check found faults, 1 when the run could not be set up.
#include "LoadCheck.h"
#include "LoadDesk.h"
#include "LoadLibrary.h"
#include "LoadRoom.h"
#include "manager/core/GeneratorRunner.h"
#include "manager/text/IMCode.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/SchemaInstaller.h"
#include "shared/SharedConfig.h"
#include "support/ProcessFigures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLoad, "venue.load")

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

struct Options {
    DatabaseConfig::Engine engine = DatabaseConfig::PostgreSQL;
    int rooms = 5;
    int seconds = 30;
    int songs = 1000000;
    int artists = 50000;
    int rebuildAt = 0;
    int rebuildSongs = 150000;
    int thinkMinMs = 2000;
    int thinkMaxMs = 10000;
    int keyMinMs = 500;
    int keyMaxMs = 2000;
    quint32 seed = 0; // 0: a new one for every run
    QString cache = QStringLiteral(LOAD_CACHE_DIR);
    QString json;
    // A room process.
    QString roomSettings;
    QString sample;
    QString deskDoneFile;
};

// Reads options in any order: `next` steps past the option and returns the word after it, which is
// empty when the option comes last, so a number option given no value reads as 0. `--think` and
// `--keys` take two words. Any word that is not a known option throws, and so ends the program
// with exit code 1.
Options parse(const QStringList &args)
{
    // Starts from the defaults: PostgreSQL, 5 rooms, 30 s, a million songs over 50000 artists, no
    // rebuild, pauses of 2-10 s, keys every 0.5-2 s, and a seed of 0, which means a new seed for
    // every run.
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = args.value(i + 1);
        auto next = [&] {
            ++i;
            return v;
        };
        if (a == u"--engine"_s)
            o.engine = next() == u"sqlite"_s ? DatabaseConfig::SQLite : DatabaseConfig::PostgreSQL;
        else if (a == u"--rooms"_s)
            o.rooms = next().toInt();
        else if (a == u"--seconds"_s)
            o.seconds = next().toInt();
        else if (a == u"--songs"_s)
            o.songs = next().toInt();
        else if (a == u"--artists"_s)
            o.artists = next().toInt();
        else if (a == u"--rebuild-at"_s)
            o.rebuildAt = next().toInt();
        else if (a == u"--rebuild-songs"_s)
            o.rebuildSongs = next().toInt();
        else if (a == u"--cache"_s)
            o.cache = next();
        else if (a == u"--json"_s)
            o.json = next();
        else if (a == u"--think"_s) {
            o.thinkMinMs = next().toInt();
            o.thinkMaxMs = args.value(++i).toInt();
        } else if (a == u"--keys"_s) {
            o.keyMinMs = next().toInt();
            o.keyMaxMs = args.value(++i).toInt();
        } else if (a == u"--seed"_s)
            o.seed = next().toUInt();
        else if (a == u"--room-process"_s)
            o.roomSettings = next();
        else if (a == u"--sample"_s)
            o.sample = next();
        else if (a == u"--desk-done"_s)
            o.deskDoneFile = next();
        else
            throw VenueError(u"unknown option \"%1\""_s.arg(a));
    }
    // Songs must be at least 100; rebuildAt, rebuildSongs, the pause limits and the seed are not
    // checked here.
    if (o.rooms < 1 || o.seconds < 1 || o.songs < 100 || o.artists < 1)
        throw VenueError(u"rooms, seconds, songs and artists must be positive (songs at least 100)"_s);
    return o;
}

// A file that is not valid JSON, or holds no object, gives an empty object rather than an error;
// only a file that cannot be opened throws.
QJsonObject readJson(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw VenueError(u"cannot read %1"_s.arg(file));
    return QJsonDocument::fromJson(f.readAll()).object();
}

void writeJson(const QString &file, const QJsonObject &json)
{
    QFile f(file);
    // Truncate drops whatever a longer earlier version of the file held; a failed open or write
    // throws with the file's name.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QJsonDocument(json).toJson()) < 0)
        throw VenueError(u"cannot write %1"_s.arg(file));
}

// A room as a process of its own.
int roomProcess(const Options &o)
{
    // The parent wrote these two files before starting this process: settings.json in the room's
    // folder and sample.json in the run folder.
    const RoomSettings settings = RoomSettings::fromJson(readJson(o.roomSettings));
    const LibrarySample sample = LibrarySample::fromJson(readJson(o.sample));
    const QString doneFile = o.deskDoneFile;
    // A process cannot see the parent's atomic flag, so "the desk is done" is the existence of the
    // file the parent's desk thread creates after desk.run() returns.
    LoadRoom room(settings, sample, [doneFile] { return QFile::exists(doneFile); });
    const RoomReport report = room.run();
    // The parent reads this file after the process ends; if it is missing or unreadable, the
    // parent records the room as ended without a report and puts the exit code in its errors.
    writeJson(settings.folder + u"report.json"_s, report.toJson());
    return 0;
}

QString loadAverage()
{
    // Linux only: on a system without /proc/loadavg the figure prints as "?".
    QFile f(u"/proc/loadavg"_s);
    if (!f.open(QIODevice::ReadOnly))
        return u"?"_s;
    // The file begins with the 1, 5 and 15 minute averages; sections 0 to 2 keep those three and
    // drop the rest.
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// The machine's processor time so far (/proc/stat, all processors): what was
// busy, waiting for the disk, and taken by the host of a virtual machine,
// which runs of the same harness on the same machine can differ in most.
struct CpuTimes {
    qint64 busy = 0, iowait = 0, steal = 0, total = 0;

    // Reads the first line of /proc/stat, which sums every processor since boot; on a missing file
    // or an unexpected line all fields stay 0, and differences between two such readings are then
    // 0 too.
    static CpuTimes now()
    {
        CpuTimes t;
        QFile f(u"/proc/stat"_s);
        if (!f.open(QIODevice::ReadOnly))
            return t;
        const QList<QByteArray> fields = f.readLine().simplified().split(' ');
        // cpu user nice system idle iowait irq softirq steal ...
        if (fields.size() < 9 || fields[0] != "cpu")
            return t;
        qint64 v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = fields[i + 1].toLongLong();
        // With v[0..7] = user, nice, system, idle, iowait, irq, softirq, steal: busy is user +
        // nice + system + irq + softirq, and total adds idle, iowait and steal. For example, 400 +
        // 0 + 100 + 0 + 0 busy ticks, 300 idle, 150 iowait and 50 steal give busy 500 and total
        // 1000.
        t.busy = v[0] + v[1] + v[2] + v[5] + v[6];
        t.iowait = v[4];
        t.steal = v[7];
        t.total = t.busy + v[3] + t.iowait + t.steal;
        return t;
    }

    // "busy 41%, disk 3%, host 12%" between `start` and this.
    QString sharesSince(const CpuTimes &start) const
    {
        // The ticks that passed between the two readings, at least 1 so that two equal readings
        // give 0% rather than dividing by zero. With the figures above taken against a start of
        // all zeros, the text reads busy 50%, disk 15%, host 5%.
        const double all = double(qMax<qint64>(1, total - start.total));
        return u"busy %1%, waiting for the disk %2%, taken by the host %3%"_s
            .arg(100.0 * double(busy - start.busy) / all, 0, 'f', 0)
            .arg(100.0 * double(iowait - start.iowait) / all, 0, 'f', 0)
            .arg(100.0 * double(steal - start.steal) / all, 0, 'f', 0);
    }
};

// The library a run works on: a copy of the kept big library.
class RunLibrary
{
public:
    // Leaves the run with a copy of its own: a file in the run folder for SQLite, a database made
    // from a template for PostgreSQL, so the kept library is not changed by any run.
    RunLibrary(const Options &o, const QString &runDir, const QString &runTag)
        : m_options(o)
    {
        if (o.engine == DatabaseConfig::SQLite)
            prepareSqlite(runDir);
        else
            preparePostgres(runDir, runTag);
    }

    // Undoes what preparePostgres did: drops the run's database and stops the server only if this
    // harness started it. A failed drop is only warned about, since a destructor must not throw.
    ~RunLibrary()
    {
        if (!m_runDatabase.isEmpty()) {
            try {
                Database admin(server(u"postgres"_s));
                // "with (force)" ends any sessions still connected to the run database, which a
                // plain drop would refuse.
                admin.exec(u"drop database if exists %1 with (force)"_s.arg(m_runDatabase));
            } catch (const VenueError &e) {
                qCWarning(lcLoad).noquote() << "run database not dropped:" << e.logText();
            }
        }
        if (m_ownServer)
            QProcess::execute(QStringLiteral(LOAD_PG_SCRIPT), {u"stop"_s, m_serverDir});
    }

    const DatabaseConfig &config() const { return m_config; }

    // Forgets the statements of the harness's own setup.
    void startServerFigures() const
    {
        // Called after the sample of the library has been read, so pg_stat_statements holds only
        // what the rooms, the desk and the rebuild run; without the extension this does nothing.
        if (m_serverFigures)
            Database(m_config).exec(u"select pg_stat_statements_reset()"_s);
    }

    // The server's own time for the searches the rooms ran: plan and run per
    // call, mean and longest, by statement (PostgreSQL with pg_stat_statements).
    void printServerFigures(QJsonObject &json) const
    {
        // Prints nothing unless preparePostgres managed to reset pg_stat_statements, that is, the
        // server has the module loaded.
        if (!m_serverFigures)
            return;
        // The columns are, by index: 0 calls, 1 mean of plan + run in ms, 2 longest plan + run, 3
        // the text with any "PREPARE name AS" removed, 4 mean plan time, 5 times planned. Grouping
        // by that text adds up the rooms' same statement under their different prepared names, and
        // statements with fewer than 10 calls are left out.
        Database db(m_config);
        // Every room prepares its own statements: the same text under other names.
        QSqlQuery q = db.exec(
            u"select sum(calls), sum(total_plan_time + total_exec_time) / sum(calls), "
            u"max(max_plan_time + max_exec_time), regexp_replace(query, '^PREPARE \\S+ AS ', '') as text, "
            u"sum(total_plan_time) / sum(calls), sum(plans) "
            u"from pg_stat_statements where dbid = (select oid from pg_database where datname = current_database()) "
            u"and (query like '%from vcdgqb a%' or query like '%from gxflb%' or query like '%from managerinfor%' "
            u"or query like '%from systemset%' or query like '%into roomstatus%' or query like '%into buymenu%') "
            u"group by text having sum(calls) >= 10 order by sum(calls) desc"_s);
        // Planned: how many of the calls were planned afresh (a kept
        // statement on a generic plan is planned once per connection).
        std::printf("\nserver time per statement (plan + run) %8s %9s %9s %9s %9s\n", "calls", "mean ms", "max ms",
                    "plan ms", "planned");
        QJsonArray rows;
        while (q.next()) {
            // simplified() folds the text's line breaks and runs of spaces into single spaces, so
            // it fits one line of the table.
            const QString text = q.value(3).toString().simplified();
            // The song searches share their start, so for them the first 34 characters after "from
            // vcdgqb a where " tell them apart; other statements show their first 34 characters.
            QString shape = text.contains(u"from vcdgqb a where"_s)
                                ? text.section(u"from vcdgqb a where "_s, 1).left(34)
                                : text.left(34);
            // The last column is the share of calls that were planned: 40 plans in 1000 calls
            // prints 4%. The divisor is at least 1.
            std::printf("  %-36s %8lld %9.3f %9.3f %9.3f %8.0f%%\n", qPrintable(shape), q.value(0).toLongLong(),
                        q.value(1).toDouble(), q.value(2).toDouble(), q.value(4).toDouble(),
                        100.0 * q.value(5).toDouble() / qMax(1.0, q.value(0).toDouble()));
            rows.append(QJsonObject{{u"statement"_s, text},
                                    {u"calls"_s, q.value(0).toDouble()},
                                    {u"meanMs"_s, q.value(1).toDouble()},
                                    {u"maxMs"_s, q.value(2).toDouble()},
                                    {u"meanPlanMs"_s, q.value(4).toDouble()},
                                    {u"plans"_s, q.value(5).toDouble()}});
        }
        json.insert(u"serverTimes"_s, rows);
    }

private:
    // Passed to LoadLibrary::fill while a library is made, so a long build shows it is moving; the
    // flush makes each line appear at once even when the output goes to a file or pipe.
    static void progress(int songs)
    {
        std::printf("  %d songs written\n", songs);
        std::fflush(stdout);
    }

    // One kept library per size: 1000000 songs and 50000 artists give venue_load_1000000_50000, a
    // file name for SQLite and a database name for PostgreSQL.
    QString libraryName() const { return u"venue_load_%1_%2"_s.arg(m_options.songs).arg(m_options.artists); }

    void prepareSqlite(const QString &runDir)
    {
        const QString kept = m_options.cache + u"/"_s + libraryName() + u".dat"_s;
        bool ready = false;
        // A kept file is reused only if it opens and holds exactly the asked number of songs; any
        // error on the way is taken as "not ready" and the library is made again.
        if (QFile::exists(kept)) {
            try {
                Database db(DatabaseConfig::sqlite(kept));
                ready = db.scalar(u"select count(*) from vcdgqb"_s).toInt() == m_options.songs;
            } catch (const VenueError &) {
            }
        }
        if (!ready) {
            std::printf("making the library of %d songs in %s\n", m_options.songs, qPrintable(kept));
            QElapsedTimer t;
            t.start();
            // Both names are removed first, so neither an old library nor a build that was cut off
            // before has any part in the new one.
            QFile::remove(kept);
            // The library is made under a second name and renamed only once it is complete, so an
            // interrupted build never leaves a file under the kept name.
            const QString making = kept + u".making"_s;
            QFile::remove(making);
            {
                Database db(DatabaseConfig::sqlite(making), Database::CreateFile);
                SchemaInstaller::install(db, SchemaInstaller::Library);
                LoadLibrary::fill(db, m_options.songs, m_options.artists, progress);
                // Moves everything still in the write-ahead log into the main file and empties the
                // log, since only the .dat file is renamed and copied later; the closing brace
                // then closes the connection before the rename.
                db.exec(u"pragma wal_checkpoint(truncate)"_s);
            }
            if (!QFile::rename(making, kept))
                throw VenueError(u"cannot keep the library as %1"_s.arg(kept));
            std::printf("  made in %.1f s\n", double(t.elapsed()) / 1000.0);
        }
        const QString file = runDir + LibraryFileName;
        // Every run works on a fresh copy; QFile::copy fails if the target already exists, which a
        // fresh run folder rules out.
        if (!QFile::copy(kept, file))
            throw VenueError(u"cannot copy the library to %1"_s.arg(file));
        m_config = DatabaseConfig::sqlite(file);
    }

    // The server writes the port it listens on into a "port" file in its folder; that file's
    // absence is read as "not running". The connection always goes to loopback as user postgres.
    DatabaseConfig server(const QString &database) const
    {
        QFile portFile(m_serverDir + u"/port"_s);
        if (!portFile.open(QIODevice::ReadOnly))
            throw VenueError(u"the PostgreSQL server of %1 does not run (no port file)"_s.arg(m_serverDir));
        DatabaseConfig c;
        c.engine = DatabaseConfig::PostgreSQL;
        c.host = u"127.0.0.1"_s;
        c.port = QString::fromLatin1(portFile.readAll()).trimmed().toInt();
        c.user = u"postgres"_s;
        c.name = database;
        return c;
    }

    void preparePostgres(const QString &runDir, const QString &runTag)
    {
        // A set VENUE_TEST_PG_DIR means a server someone else runs; m_ownServer stays false and
        // the destructor leaves it running.
        m_serverDir = qEnvironmentVariable("VENUE_TEST_PG_DIR");
        if (m_serverDir.isEmpty()) {
            m_serverDir = m_options.cache + u"/pg"_s;
            m_ownServer = true;
            // LOAD_PG_SCRIPT is expected to exit with 0 once the server runs; any other exit code
            // ends the setup.
            if (QProcess::execute(QStringLiteral(LOAD_PG_SCRIPT), {u"start"_s, m_serverDir}) != 0)
                throw VenueError(u"the harness's PostgreSQL server did not start"_s);
        }
        const QString kept = libraryName();
        {
            Database admin(server(u"postgres"_s));
            bool ready = false;
            // "select 1" returns an invalid value when no row matches, so this is true only when
            // the kept database exists.
            if (admin.scalar(u"select 1 from pg_database where datname = ?"_s, {kept}).isValid()) {
                try {
                    // This connection lives only inside the try block; it must be closed before
                    // the kept database is used as a template below, which PostgreSQL refuses
                    // while other sessions are connected to it.
                    Database db(server(kept));
                    ready = db.scalar(u"select count(*) from vcdgqb"_s).toInt() == m_options.songs;
                } catch (const VenueError &) {
                }
            }
            if (!ready) {
                std::printf("making the library of %d songs in database %s\n", m_options.songs, qPrintable(kept));
                QElapsedTimer t;
                t.start();
                // "with (force)" ends any sessions left on a half-made or wrong-sized database
                // before it is made again.
                admin.exec(u"drop database if exists %1 with (force)"_s.arg(kept));
                admin.exec(u"create database %1"_s.arg(kept));
                {
                    Database db(server(kept));
                    SchemaInstaller::install(db, SchemaInstaller::Library);
                    LoadLibrary::fill(db, m_options.songs, m_options.artists, progress);
                }
                std::printf("  made in %.1f s\n", double(t.elapsed()) / 1000.0);
            }
            // runTag is a four-digit number drawn for each run, so runs one after another use
            // databases of different names.
            m_runDatabase = u"venue_load_run_"_s + runTag;
            // Creating from a template copies the kept database's files on the server, which is
            // much faster than filling the library again.
            admin.exec(u"create database %1 template %2"_s.arg(m_runDatabase, kept));
        }
        m_config = server(m_runDatabase);
        {
            // A venue's server has been answering for hours: its caches hold
            // the song tables. The copy just made is read into them first.
            Database db(m_config);
            // Fresh statistics on the copy before the rooms start, so plans for the first searches
            // are made with them.
            db.exec(u"analyze"_s);
            db.exec(u"create extension if not exists pg_prewarm"_s);
            // Reads every ordinary table ("r") and index ("i") of the public schema into the
            // server's cache, so the run does not begin with a cold cache.
            db.exec(u"select pg_prewarm(c.oid::regclass) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                    u"where n.nspname = 'public' and c.relkind in ('r', 'i')"_s);
            try {
                // Creating the extension can succeed even when the server did not load the module,
                // but the reset then throws; only when both work are server figures kept.
                db.exec(u"create extension if not exists pg_stat_statements"_s);
                // Only a server that loaded the module at its start keeps figures.
                db.exec(u"select pg_stat_statements_reset()"_s);
                m_serverFigures = true;
            } catch (const VenueError &) {
                // A server without the module (the tests' server): rooms' waits only.
            }
        }
        // The desk's program finds the server through the program folder's configuration.
        IniFile ini(runDir + SharedConfig::FileName);
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::EngineKey, u"postgresql"_s);
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::HostKey, m_config.host);
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::PortKey, QString::number(m_config.port));
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::NameKey, m_config.name);
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::UserKey, m_config.user);
        ini.save();
    }

    const Options &m_options;
    DatabaseConfig m_config;
    QString m_serverDir;
    bool m_ownServer = false;
    QString m_runDatabase;
    bool m_serverFigures = false;
};

// The times of the one rebuild a run may have, filled in by the runner's signals and the timer
// that starts it. startedMs and endedMs stay 0 when no rebuild was asked for or it has not
// finished.
struct Rebuild {
    qint64 startedMs = 0;
    // Updated each time the runner reports songs found, so it ends up at the last report; if no
    // report comes, it stays 0.
    qint64 lastSongsMs = 0; // when the last songs were reported written: then come the commit and the clean-up
    qint64 endedMs = 0;
    CpuTimes cpuAtStart, cpuAtEnd;
    GeneratorResult result;
    bool ran() const { return startedMs > 0 && endedMs > 0; }
};

// The searches that list songs (the artist page lists artists).
bool isSongSearch(SearchKind kind)
{
    // Every kind but Artist lists songs.
    return kind != SearchKind::Artist;
}

// The song searches' p99 minute by minute from the rebuild's start, to see
// how long the rooms feel a rebuild after its commit.
void printSongSearchesByMinute(const QList<RoomReport> &rooms, const Rebuild &rebuild)
{
    // Only song searches that started at or after the rebuild's start are counted. A search
    // starting 61 s after it falls into minute 1; a minute with no searches gets no entry and is
    // skipped, and QMap keeps the minutes in ascending order.
    QMap<qint64, QList<double>> byMinute;
    for (const RoomReport &room : rooms) {
        for (const SearchTime &s : room.searches) {
            if (isSongSearch(s.kind) && s.startedMs >= rebuild.startedMs)
                byMinute[(s.startedMs - rebuild.startedMs) / 60000].append(s.waitMs);
        }
    }
    std::printf("  song searches p99 by minute from the rebuild's start:");
    for (auto it = byMinute.cbegin(); it != byMinute.cend(); ++it)
        std::printf(" %.1f", Percentiles::of(it.value()).p99);
    std::printf(" ms\n");
}

// The slowest searches of the run, and when they started from the rebuild's
// start, to tell the rebuild's waits from the others.
void printSlowestSearches(const QList<RoomReport> &rooms, const Rebuild &rebuild)
{
    QList<SearchTime> all;
    for (const RoomReport &room : rooms)
        all += room.searches;
    // At most 8, fewer when the run had fewer searches; partial_sort then puts only those first,
    // longest wait first.
    const qsizetype shown = qMin<qsizetype>(8, all.size());
    std::partial_sort(all.begin(), all.begin() + shown, all.end(),
                      [](const SearchTime &a, const SearchTime &b) { return a.waitMs > b.waitMs; });
    std::printf("  slowest searches:");
    for (qsizetype i = 0; i < shown; ++i)
        std::printf("%s %.1f ms (%s) at %+.1f s", i ? "," : "", all[i].waitMs, qPrintable(searchKindName(all[i].kind)),
                    double(all[i].startedMs - rebuild.startedMs) / 1000.0);
    std::printf("\n");
}

void printFigures(const QList<RoomReport> &rooms, const Rebuild &rebuild, QJsonObject &json)
{
    // One list per search kind, indexed by the kind's value; SearchKindCount must be above every
    // kind's value.
    QList<double> waits[SearchKindCount];
    QList<double> all;
    QList<double> duringRebuild;
    QList<double> duringWriting;
    QList<double> duringCommit;
    QList<double> beforeRebuild;
    QList<double> afterRebuild;
    for (const RoomReport &room : rooms) {
        for (const SearchTime &s : room.searches) {
            waits[int(s.kind)].append(s.waitMs);
            all.append(s.waitMs);
            // A search counts as during the rebuild when it started before the rebuild ended (or
            // before now, if it has not ended) and finished at or after its start. With a rebuild
            // from 10000 to 70000 ms, a search started at 9990 ms with a wait of 20 ms ends at
            // 10010 and counts.
            if (rebuild.startedMs > 0 && s.startedMs < (rebuild.endedMs ? rebuild.endedMs : nowMs())
                && s.startedMs + qint64(s.waitMs) >= rebuild.startedMs) {
                duringRebuild.append(s.waitMs);
                (s.startedMs < rebuild.lastSongsMs ? duringWriting : duringCommit).append(s.waitMs);
            } else if (rebuild.startedMs > 0 && isSongSearch(s.kind)) {
                (s.startedMs < rebuild.startedMs ? beforeRebuild : afterRebuild).append(s.waitMs);
            }
        }
    }
    QJsonObject searchJson;
    std::printf("\n%-14s %8s %9s %9s %9s %9s\n", "search", "count", "p50 ms", "p90 ms", "p99 ms", "max ms");
    // Prints one line of the table and records the same figures under the name in the JSON object.
    auto line = [&searchJson](const QString &name, const QList<double> &list) {
        const Percentiles p = Percentiles::of(list);
        std::printf("%-14s %8lld %9.2f %9.2f %9.2f %9.2f\n", qPrintable(name), qlonglong(p.count), p.p50, p.p90, p.p99,
                    p.max);
        searchJson.insert(name, QJsonObject{{u"count"_s, double(p.count)},
                                            {u"p50"_s, p.p50},
                                            {u"p90"_s, p.p90},
                                            {u"p99"_s, p.p99},
                                            {u"max"_s, p.max}});
    };
    for (int k = 0; k < SearchKindCount; ++k)
        line(searchKindName(SearchKind(k)), waits[k]);
    line(u"all searches"_s, all);
    json.insert(u"searches"_s, searchJson);
    if (rebuild.startedMs > 0) {
        const Percentiles p = Percentiles::of(duringRebuild);
        std::printf("\nrebuild: %s, %d songs, %.1f s; %lld searches during it: p99 %.2f ms, longest wait %.2f ms\n",
                    rebuild.result.succeeded() ? "done" : qPrintable(u"failed: "_s + rebuild.result.message),
                    rebuild.result.songs, double(rebuild.endedMs - rebuild.startedMs) / 1000.0, qlonglong(p.count),
                    p.p99, p.max);
        const Percentiles writing = Percentiles::of(duringWriting);
        const Percentiles commit = Percentiles::of(duringCommit);
        // When no songs were reported, lastSongsMs is 0 and this figure is negative.
        const double writingSeconds = double(rebuild.lastSongsMs - rebuild.startedMs) / 1000.0;
        std::printf("  while songs were written (%.1f s): %lld searches, p99 %.2f ms, longest %.2f ms\n"
                    "  commit and clean-up (%.1f s): %lld searches, p99 %.2f ms, longest %.2f ms\n",
                    writingSeconds, qlonglong(writing.count), writing.p99, writing.max,
                    double(rebuild.endedMs - rebuild.lastSongsMs) / 1000.0, qlonglong(commit.count), commit.p99,
                    commit.max);
        const Percentiles before = Percentiles::of(beforeRebuild);
        const Percentiles after = Percentiles::of(afterRebuild);
        std::printf("  song searches before the rebuild: %lld, p99 %.2f ms; after it: %lld, p99 %.2f ms\n",
                    qlonglong(before.count), before.p99, qlonglong(after.count), after.p99);
        // These three print only with a rebuild, as do the two lines above, since each works
        // relative to its start.
        printSongSearchesByMinute(rooms, rebuild);
        printSlowestSearches(rooms, rebuild);
        std::printf("  the machine during the rebuild: %s\n",
                    qPrintable(rebuild.cpuAtEnd.sharesSince(rebuild.cpuAtStart)));
        json.insert(u"rebuild"_s, QJsonObject{{u"succeeded"_s, rebuild.result.succeeded()},
                                              {u"message"_s, rebuild.result.message},
                                              {u"songs"_s, rebuild.result.songs},
                                              {u"seconds"_s, double(rebuild.endedMs - rebuild.startedMs) / 1000.0},
                                              {u"searches"_s, double(p.count)},
                                              {u"p99"_s, p.p99},
                                              {u"longestWait"_s, p.max},
                                              {u"writingLongestWait"_s, writing.max},
                                              {u"cleanupLongestWait"_s, commit.max},
                                              {u"songSearchP99Before"_s, before.p99},
                                              {u"songSearchP99After"_s, after.p99}});
    }
}

void printCheck(const LoadCheck &c, const QList<RoomReport> &rooms, const DeskReport &desk)
{
    // One line per table as LoadCheck counted it: rows the rooms and desk wrote, rows found in the
    // library, and the faults by kind.
    std::printf("\n%-10s %8s %8s %6s %11s %11s %6s\n", "table", "written", "found", "lost", "duplicated", "unexpected",
                "wrong");
    for (const LoadCheck::Rows &r : c.rows)
        std::printf("%-10s %8d %8d %6d %11d %11d %6d\n", qPrintable(r.table), r.written, r.found, r.lost, r.duplicated,
                    r.unexpected, r.wrong);
    std::printf("desk messages: %d sent, %d lost, %d duplicated, %d to a wrong room, %d not marked read\n",
                c.messagesSent, c.messagesLost, c.messagesDuplicated, c.messagesMisdelivered, c.messagesUnmarked);
    std::printf("desk reading with --after: %d orders and %d calls never listed\n", c.deskMissedOrders,
                c.deskMissedCalls);
    int polls = 0, alarmPolls = 0, queued = 0, loaded = 0;
    for (const RoomReport &r : rooms) {
        polls += r.polls;
        alarmPolls += r.alarmPolls;
        queued += r.songsQueued;
        loaded += r.listsLoaded;
    }
    std::printf("rooms: %d desk polls (%d saw the drill's alarm), %d songs queued, %d saved lists loaded\n", polls,
                alarmPolls, queued, loaded);
    QList<double> statusWaits;
    int statusFailures = 0;
    for (const RoomReport &r : rooms) {
        statusWaits += r.statusWaits;
        statusFailures += r.statusFailures;
    }
    const Percentiles status = Percentiles::of(statusWaits);
    std::printf("room status rows: %lld written, %d failed; write p50 %.2f, p99 %.2f, max %.2f ms\n",
                qlonglong(status.count), statusFailures, status.p50, status.p99, status.max);
    std::printf("desk: %d commands, %d drills\n", desk.commands, desk.drills);
    std::printf("errors: %d in rooms, %d at the desk\n", c.roomErrors, c.deskErrors);
    QStringList shown;
    for (const RoomReport &r : rooms) {
        for (const QString &e : r.errors) {
            // Prints each distinct room error once, and at most 10 distinct ones over all rooms;
            // every desk error is printed.
            if (!shown.contains(e) && shown.size() < 10) {
                shown.append(e);
                std::printf("  room %s: %s\n", qPrintable(r.room), qPrintable(e));
            }
        }
    }
    for (const QString &e : desk.errors)
        std::printf("  desk: %s\n", qPrintable(e));
    // The final verdict uses LoadCheck's own clean(), the same test that sets the exit code.
    std::printf("\nlost %d, duplicated %d, errors %d: %s\n", c.lost(), c.duplicated(), c.errors(),
                c.clean() ? "CLEAN" : "FAULTS FOUND");
}

int runHarness(const Options &o)
{
    // A number from 1000 to 9999 that tells this run's rows, databases and files apart from those
    // of other runs.
    const QString runTag = QString::number(1000 + QRandomGenerator::global()->bounded(9000));
    QDir().mkpath(o.cache);
    // QTemporaryDir removes the folder with everything in it when this function returns.
    QTemporaryDir runDirectory(o.cache + u"/run-XXXXXX"_s);
    if (!runDirectory.isValid())
        throw VenueError(u"cannot make a run folder in %1"_s.arg(o.cache));
    const QString runDir = runDirectory.path() + u'/';
    const bool sqlite = o.engine == DatabaseConfig::SQLite;
    std::printf("load run %s: %d rooms + desk on %s, %d s, library of %d songs; load average %s\n", qPrintable(runTag),
                o.rooms, sqlite ? "SQLite (rooms as processes)" : "PostgreSQL (rooms as threads)", o.seconds, o.songs,
                qPrintable(loadAverage()));
    std::fflush(stdout);

    const QString dictionary = QStringLiteral(SOURCE_DATA_DIR "/polyphone.db");
    // The dictionary is optional: without the file the run goes on without it.
    if (QFile::exists(dictionary))
        LoadPolyphone(dictionary);

    RunLibrary library(o, runDir, runTag);
    LibrarySample sample;
    {
        Database db(library.config());
        // The sample is read before startServerFigures, so its statements do not appear in the
        // server figures.
        sample = LoadLibrary::sample(db, 2000, 500, 99);
    }
    library.startServerFigures();
    QString mainFolder;
    if (o.rebuildAt > 0) {
        QElapsedTimer t;
        t.start();
        // Only made when a rebuild is asked for; mainFolder stays empty otherwise. The tree's
        // folder in the cache is named by its song count.
        mainFolder = LoadLibrary::makeMediaTree(o.cache + u"/media-%1"_s.arg(o.rebuildSongs), o.rebuildSongs);
        std::printf("media tree of %d songs ready in %.1f s\n", o.rebuildSongs, double(t.elapsed()) / 1000.0);
    }

    QStringList roomNames;
    QList<RoomSettings> settings;
    for (int i = 1; i <= o.rooms; ++i) {
        RoomSettings s;
        s.index = i;
        // Names padded to three digits: room 7 is room007.
        s.name = u"room%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        s.folder = runDir + u"rooms/"_s + s.name + u'/';
        QDir().mkpath(s.folder);
        s.library = library.config();
        // Odd rooms take one language id and even rooms the other, so both appear in every run of
        // two rooms or more.
        s.languageId = i % 2 ? 0x0804 : 0x0409;
        // Each room gets a different seed from its index; with --seed 0 the run tag is the base
        // instead. Room 3 with --seed 5 gets 3 * 7919 + 5 = 23762, the same in every run.
        s.seed = quint32(i * 7919) + (o.seed ? o.seed : quint32(runTag.toInt()));
        s.runTag = runTag;
        // Each room waits up to 120 s for the desk's last message after the end of the run.
        s.finalWaitMs = 120000;
        s.thinkMinMs = o.thinkMinMs;
        s.thinkMaxMs = o.thinkMaxMs;
        s.keyMinMs = o.keyMinMs;
        s.keyMaxMs = o.keyMaxMs;
        roomNames.append(s.name);
        settings.append(s);
    }

    DeskSettings deskSettings;
    // The desk runs its own copy: the build folder's program may be linked
    // anew while the run goes on.
    deskSettings.program = runDir + u"Servicedesk"_s;
    // Fails if the program is missing; the run folder is new, so no earlier copy stands in the
    // way.
    if (!QFile::copy(QStringLiteral(SERVICEDESK_PROGRAM), deskSettings.program))
        throw VenueError(u"cannot copy the desk's program into %1"_s.arg(runDir));
    deskSettings.folder = runDir;
    deskSettings.rooms = roomNames;
    deskSettings.runTag = runTag;
    // A message to some room every 2 s in a small venue, every 0.5 s in a big one.
    deskSettings.messageEveryMs = qBound(500, 20000 / o.rooms, 2000);
    LoadDesk desk(deskSettings);
    // The menu goes up before the rooms start; the desk is then made again below with the end and
    // drill times, which are only known once the start time is set.
    desk.putUpMenu();

    // Everyone starts together, a moment after the rooms are set up.
    const qint64 startMs = nowMs() + 3000;
    const qint64 endMs = startMs + qint64(o.seconds) * 1000;
    const CpuTimes cpuAtRunStart = CpuTimes::now();
    const double processCpuAtRunStart = ProcessFigures::cpuSeconds();
    for (RoomSettings &s : settings)
        s.endMs = endMs;
    deskSettings.endMs = endMs;
    // The drill comes a third of the way into the run: at 10 s of a 30 s run.
    deskSettings.drillAtMs = startMs + qint64(o.seconds) * 1000 / 3;
    desk = LoadDesk(deskSettings);

    std::atomic_bool deskDone{false};
    const QString deskDoneFile = runDir + u"desk-done"_s;
    // One report per room, made before any thread starts, so each thread writes its own element
    // and the list is never reallocated under them.
    QList<RoomReport> reports(o.rooms);
    std::atomic_int roomsRunning{o.rooms};
    std::vector<std::thread> threads;
    QList<QProcess *> processes;
    if (sqlite) {
        const QString sampleFile = runDir + u"sample.json"_s;
        writeJson(sampleFile, sample.toJson());
        for (const RoomSettings &s : std::as_const(settings)) {
            writeJson(s.folder + u"settings.json"_s, s.toJson());
            auto *process = new QProcess;
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
            // The count only goes down when QProcess delivers `finished`, which needs the event
            // loop run below.
            QObject::connect(process, &QProcess::finished, [&roomsRunning] { --roomsRunning; });
            // Each child runs this same program in room mode; its output is discarded and its
            // error output shares this process's, where the children's logs appear.
            process->start(QCoreApplication::applicationFilePath(),
                           {u"--room-process"_s, s.folder + u"settings.json"_s, u"--sample"_s, sampleFile,
                            u"--desk-done"_s, deskDoneFile});
            processes.append(process);
        }
    } else {
        for (int i = 0; i < o.rooms; ++i) {
            threads.emplace_back([&, i] {
                // The threads all read the same settings list and sample; neither is changed after
                // the threads start.
                LoadRoom room(settings[i], sample, [&deskDone] { return deskDone.load(); });
                reports[i] = room.run();
                --roomsRunning;
            });
        }
    }
    DeskReport deskReport;
    std::thread deskThread([&] {
        // Waits until the common start, like the rooms, so the desk's drill and messages fall
        // within the run.
        const qint64 wait = startMs - nowMs();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        deskReport = desk.run();
        // Both signals are given: the file for room processes and the atomic flag for room
        // threads. The file only needs to exist, so it is opened and closed empty.
        QFile done(deskDoneFile);
        done.open(QIODevice::WriteOnly);
        deskDone = true;
    });

    Rebuild rebuild;
    GeneratorRunner runner;
    // Fired for each report of songs found, so lastSongsMs ends at the last one, after which come
    // the commit and the clean-up.
    QObject::connect(&runner, &GeneratorRunner::songsFound, [&rebuild] { rebuild.lastSongsMs = nowMs(); });
    // Runs on this thread through the event loop, so these times are set before the watch timer
    // sees endedMs change.
    QObject::connect(&runner, &GeneratorRunner::finished, [&rebuild](const GeneratorResult &result) {
        rebuild.endedMs = nowMs();
        rebuild.cpuAtEnd = CpuTimes::now();
        rebuild.result = result;
        std::printf("rebuild finished after %.1f s: %s\n", double(rebuild.endedMs - rebuild.startedMs) / 1000.0,
                    result.succeeded() ? "done" : qPrintable(result.message));
        std::fflush(stdout);
    });
    if (o.rebuildAt > 0) {
        // Fires rebuildAt seconds after the common start; a delay already past is clamped to 0, so
        // the timer fires at once.
        QTimer::singleShot(int(qMax<qint64>(0, startMs + qint64(o.rebuildAt) * 1000 - nowMs())), [&] {
            std::printf("rebuild started\n");
            std::fflush(stdout);
            rebuild.startedMs = nowMs();
            rebuild.cpuAtStart = CpuTimes::now();
            // The rebuild runs on the run's library over the media tree made above, under a name
            // carrying the run tag.
            runner.start(library.config(), {{mainFolder}, {u".JPG"_s}, 0x0804}, u"venue-load-no-player-"_s + runTag);
        });
    }
    QEventLoop loop;
    QTimer watch;
    // Every 200 ms: the loop ends once every room has ended and, when one was asked for, the
    // rebuild has finished. The desk is not watched here, only joined below.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool rebuildDone = o.rebuildAt <= 0 || rebuild.endedMs > 0;
        if (roomsRunning.load() == 0 && rebuildDone)
            loop.quit();
    });
    watch.start(200);
    loop.exec();
    // The room threads have all decremented the count by now, so the joins return at once; the
    // desk thread may still be running.
    for (std::thread &t : threads)
        t.join();
    deskThread.join();
    if (sqlite) {
        for (int i = 0; i < o.rooms; ++i) {
            QProcess *process = processes[i];
            try {
                // A missing or unreadable report, for example from a process that crashed, becomes
                // an error in that room's report, which LoadCheck counts against the run.
                reports[i] = RoomReport::fromJson(readJson(settings[i].folder + u"report.json"_s));
            } catch (const VenueError &e) {
                reports[i].room = settings[i].name;
                reports[i].addError(u"the room's process ended without a report (exit %1)"_s.arg(process->exitCode()));
            }
            delete process;
        }
    }
    // Read after the desk thread has been joined, so nothing else touches deskReport.
    deskReport = desk.readRest();

    QJsonObject json{{u"engine"_s, sqlite ? u"sqlite"_s : u"postgresql"_s},
                     {u"rooms"_s, o.rooms},
                     {u"seconds"_s, o.seconds},
                     {u"songs"_s, o.songs},
                     {u"loadAverage"_s, loadAverage()}};
    printFigures(reports, rebuild, json);
    LoadCheck check;
    {
        Database db(library.config());
        // Looks in the library for every row the rooms and the desk reported writing under this
        // run's tag.
        check = LoadCheck::run(db, runTag, reports, deskReport);
    }
    printCheck(check, reports, deskReport);
    library.printServerFigures(json);
    // Only with room threads does this process's processor time include the rooms' side of the
    // searches; room processes run in other processes.
    if (!sqlite) {
        // The rooms are threads of this process: the client's side of a search.
        qlonglong searches = 0;
        for (const RoomReport &r : reports)
            searches += r.searches.size();
        const double cpu = ProcessFigures::cpuSeconds() - processCpuAtRunStart;
        std::printf("this process's CPU over the run (rooms, desk link, rebuild): %.1f s, %.2f ms per search\n", cpu,
                    1000.0 * cpu / double(qMax(1LL, searches)));
    }
    std::printf("load average at the end: %s; the machine over the run: %s\n", qPrintable(loadAverage()),
                qPrintable(CpuTimes::now().sharesSince(cpuAtRunStart)));
    json.insert(u"check"_s, check.toJson());
    if (!o.json.isEmpty())
        writeJson(o.json, json);
    // 3 when the check found faults; setup errors leave by exception and give 1 in main.
    return check.clean() ? 0 : 3;
}

// Two hundred rooms say the same things: each line of the modules' logs is
// shown three times, and at the end how often it came.
QMutex logMutex;
// Counts by category and text; guarded by logMutex, since room threads and the desk thread log at
// the same time.
QHash<QString, int> logCounts;

void countedMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The message type is not part of the key, so the same text logged as a warning and as info
    // counts as one line.
    const QString line = QString::fromLatin1(context.category ? context.category : "default") + u": "_s + message;
    QMutexLocker lock(&logMutex);
    // A line logged 250 times is printed three times here and then reported once as "(250 times in
    // all)" at the end.
    if (++logCounts[line] <= 3)
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

void printRepeatedMessages()
{
    QMutexLocker lock(&logMutex);
    for (auto it = logCounts.cbegin(); it != logCounts.cend(); ++it) {
        if (it.value() > 3)
            std::fprintf(stderr, "(%d times in all) %s\n", it.value(), qPrintable(it.key()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The figures, not every row's line of the modules' logs (unless asked for).
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(u"venue.*.info=false\nvenue.*.debug=false"_s);
    // Installed before anything runs, so room processes count their own log lines too; they never
    // print the totals, since printRepeatedMessages runs only after the harness.
    qInstallMessageHandler(countedMessage);
    try {
        const Options o = parse(app.arguments());
        // A room process returns here and never runs the harness.
        if (!o.roomSettings.isEmpty())
            return roomProcess(o);
        const int code = runHarness(o);
        printRepeatedMessages();
        return code;
    } catch (const VenueError &e) {
        std::fprintf(stderr, "bench_load: %s\n", qPrintable(e.logText()));
        // Any error that ends the setup, or a room process, exits with 1; faults found by the
        // check give 3 from runHarness instead.
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_load: %s\n", e.what());
        return 1;
    }
}
