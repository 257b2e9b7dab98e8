// Song-list searches on a library of 1,000,000 songs by 50,000 artists
// (Chinese and English titles, initials keys from initialsKey): code lookup,
// initials prefix and name prefix, each run as SongSearch runs it (first page,
// in the list's order, with the artist and language joins) over many prefixes
// taken from the library itself. Beside each figure: the same statements, with
// the values written in, run by the engine's own shell (sqlite3, psql) in the
// same run.
//   bench_song_search [--songs N] [--artists N] [--queries N] [--engine sqlite|postgresql|both]
//                     [--sqlite-file FILE]   (written once, then searched again by later runs)
// PostgreSQL runs on the test server named by VENUE_TEST_PG_DIR (its port
// file), e.g. build/test-postgres while the tests' server runs; without it
// the benchmark starts a throwaway server of its own and stops it at the end.
#include "manager/text/IMCode.h"
#include "manager/text/TextKeys.h"
#include "player/core/SongSearch.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/ScratchPostgres.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QStringList ChineseWords{
    u"我"_s,   u"你"_s,   u"他"_s,     u"的"_s,     u"爱"_s,       u"心"_s,   u"情"_s,   u"梦"_s,   u"想"_s,
    u"雨"_s,   u"花"_s,   u"月亮"_s,   u"天空"_s,   u"朋友"_s,     u"回家"_s, u"永远"_s, u"长大"_s, u"重来"_s,
    u"音乐"_s, u"快乐"_s, u"时光"_s,   u"后来"_s,   u"海阔天空"_s, u"青春"_s, u"故乡"_s, u"北京"_s, u"长江"_s,
    u"离别"_s, u"思念"_s, u"一个人"_s, u"不要"_s,   u"说"_s,       u"再见"_s, u"明天"_s, u"会"_s,   u"更好"_s,
    u"夜"_s,   u"风"_s,   u"星星"_s,   u"流星雨"_s, u"恋人"_s,     u"勇敢"_s, u"地方"_s, u"红"_s,   u"蓝"_s,
    u"没有"_s, u"谁"_s,   u"给"_s,     u"晚安"_s,   u"万水千山"_s, u"王"_s,   u"温柔"_s, u"吻别"_s, u"忘记"_s,
    u"问"_s,   u"童话"_s, u"甜蜜蜜"_s, u"小"_s,     u"城"_s,       u"故事"_s};
const QStringList EnglishWords{u"Love"_s,    u"Baby"_s,    u"Forever"_s, u"I"_s,     u"You"_s,    u"Rock"_s,
                               u"Hello"_s,   u"Heart"_s,   u"Night"_s,   u"Dream"_s, u"Wanted"_s, u"Wonderful"_s,
                               u"World"_s,   u"Sky"_s,     u"Rain"_s,    u"Moon"_s,  u"River"_s,  u"Yesterday"_s,
                               u"Tonight"_s, u"Dancing"_s, u"Queen"_s,   u"Star"_s,  u"Blue"_s,   u"Time"_s,
                               u"My"_s,      u"The"_s,     u"Of"_s,      u"Sweet"_s, u"Home"_s,   u"Angel"_s,
                               u"Fire"_s,    u"Summer"_s,  u"Girl"_s,    u"Boy"_s,   u"Happy"_s,  u"Remix"_s};
const QStringList Surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"周"_s, u"吴"_s, u"邓"_s, u"林"_s};
const QStringList GivenNames{u"杰伦"_s, u"丽君"_s, u"菲"_s, u"学友"_s, u"德华"_s, u"慧"_s, u"明"_s, u"红"_s, u"小龙"_s};

struct Options {
    int songs = 1000000;
    int artists = 50000;
    int queries = 1000;
    bool sqlite = true;
    bool postgres = true;
    QString sqliteFile; // kept between runs when given
};

struct Library {
    QList<int> serials;
    QStringList names;
    QStringList keys;
};

QString makeTitle(QRandomGenerator &random)
{
    QString title;
    if (random.bounded(10) < 6) {
        const int parts = 1 + random.bounded(4);
        for (int p = 0; p < parts; ++p)
            title += ChineseWords[random.bounded(int(ChineseWords.size()))];
    } else {
        const int parts = 1 + random.bounded(4);
        for (int p = 0; p < parts; ++p) {
            if (p)
                title += u' ';
            title += EnglishWords[random.bounded(int(EnglishWords.size()))];
        }
    }
    return title;
}

QString makeArtist(QRandomGenerator &random, int i)
{
    if (i % 3 == 0)
        return EnglishWords[random.bounded(int(EnglishWords.size()))] + u" Band "_s + QString::number(i);
    return Surnames[random.bounded(int(Surnames.size()))] + GivenNames[random.bounded(int(GivenNames.size()))]
           + QString::number(i);
}

// Fills the library in one transaction: row by row through one prepared
// statement in SQLite, many rows a statement on a server (fewer round trips).
Library fill(const Database &db, const Options &o)
{
    QRandomGenerator random(20261213);
    Library lib;
    const int Batch = db.config().engine == DatabaseConfig::SQLite ? 1 : 100;
    WriteTransaction transaction(db);

    QVariantList values;
    std::map<std::pair<QString, qsizetype>, QSqlQuery> statements;
    auto flush = [&](const QString &head, int columns) {
        if (values.isEmpty())
            return;
        const qsizetype rows = values.size() / columns;
        QSqlQuery &query = statements[{head, rows}];
        if (!query.isValid() && query.lastQuery().isEmpty()) {
            QString sql = head;
            const QString one = u"("_s + QString(u"?,"_s).repeated(columns).chopped(1) + u")"_s;
            for (qsizetype r = 0; r < rows; ++r)
                sql += (r ? u","_s : QString()) + one;
            query = db.prepare(sql);
        }
        Database::run(query, values);
        values.clear();
    };
    const QString artistHead = u"insert into gxflb (swanid, name, py, sex, zh, serial) values "_s;
    for (int i = 1; i <= o.artists; ++i) {
        const QString name = makeArtist(random, i);
        values << i << name << initialsKey(name, 0x0804) << bool(i % 2) << (i % 3 == 0)
               << QVariant(QMetaType(QMetaType::Int));
        if (values.size() >= Batch * 6)
            flush(artistHead, 6);
    }
    flush(artistHead, 6);

    const QString songHead =
        u"insert into vcdgqb (serial, songname, filepath, py, zsid, yyid, swanid, channel, volume) values "_s;
    lib.serials.reserve(o.songs);
    for (int i = 1; i <= o.songs; ++i) {
        const QString title = makeTitle(random);
        const QString key = initialsKey(title, 0x0804);
        // One song in fifty has no artist.
        const QVariant artist =
            random.bounded(50) == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + random.bounded(o.artists));
        values << i << title << u"/media/Main/"_s + title + u".mpg"_s << key << qMin(int(title.size()), 10)
               << 1 + random.bounded(5) << artist << 1 + random.bounded(2) << 85;
        if (values.size() >= Batch * 9)
            flush(songHead, 9);
        lib.serials.append(i);
        lib.names.append(title);
        lib.keys.append(key);
    }
    flush(songHead, 9);
    transaction.commit();
    return lib;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Figures {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

Figures figures(QList<double> ms)
{
    if (ms.isEmpty())
        return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[qMin(ms.size() - 1, qsizetype(q * double(ms.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), ms.last()};
}

// The statement with its values written in, for the shells.
QString literal(const SongSearch::Statement &s)
{
    QString sql;
    int next = 0;
    for (const QChar c : s.sql) {
        if (c != u'?') {
            sql += c;
            continue;
        }
        const QVariant v = s.values.value(next++);
        if (v.typeId() == QMetaType::QString)
            sql += u'\'' + v.toString().replace(u"'"_s, u"''"_s) + u'\'';
        else
            sql += v.toString();
    }
    return sql + u";\n"_s;
}

// Per-statement times printed by the shell: sqlite3 ".timer" (user + sys, its
// wall figure has only millisecond steps) or psql "\timing".
QList<double> shellTimes(const DatabaseConfig &config, const QList<SongSearch::Statement> &statements)
{
    QString script;
    QStringList args;
    QString program;
    const bool sqlite = config.engine == DatabaseConfig::SQLite;
    if (sqlite) {
        program = u"sqlite3"_s;
        script = u".timer on\n.output /dev/null\n"_s;
        args << config.sqliteFile;
    } else {
        program = u"psql"_s;
        script = u"\\timing on\n\\o /dev/null\n"_s;
        args << u"-X"_s << u"-q"_s << u"-h"_s << config.host << u"-p"_s << QString::number(config.port) << u"-U"_s
             << config.user << u"-d"_s << config.name;
    }
    for (const SongSearch::Statement &s : statements)
        script += literal(s);
    QProcess shell;
    shell.start(program, args);
    if (!shell.waitForStarted())
        return {};
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    QList<double> ms;
    static const QRegularExpression sqliteTime(u"Run Time: real [0-9.]+ user ([0-9.]+) sys ([0-9.]+)"_s);
    static const QRegularExpression psqlTime(u"Time: ([0-9.]+) ms"_s);
    auto it = (sqlite ? sqliteTime : psqlTime).globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ms.append(sqlite ? (m.captured(1).toDouble() + m.captured(2).toDouble()) * 1000.0 : m.captured(1).toDouble());
    }
    return ms;
}

void runSearches(const Database &db, const Library &lib, const Options &o, const char *engine)
{
    QRandomGenerator random(7);
    SongSearch search(db);
    struct Kind {
        const char *name;
        QList<SongFilter> filters;
    };
    QList<Kind> kinds{{"code lookup", {}}, {"initials prefix", {}}, {"name prefix", {}}};
    for (int q = 0; q < o.queries; ++q) {
        // Codes the pad can reach (five digits).
        kinds[0].filters << SongFilter::byCode(1 + random.bounded(qMin(99999, o.songs)));
        const int i = random.bounded(int(lib.keys.size()));
        const QString key = lib.keys[i];
        if (!key.isEmpty())
            kinds[1].filters << SongFilter::byInitials(key.left(1 + random.bounded(qMin(4, int(key.size())))));
        const QString name = lib.names[i];
        const bool latin = name.at(0).unicode() < 0x80;
        const int length = latin ? 2 + random.bounded(4) : 1 + random.bounded(3);
        kinds[2].filters << SongFilter::byName(name.left(length));
    }
    // Wall time suffers from whatever else the machine runs; the CPU time of
    // the thread is what SQLite's work costs, and what sqlite3's timer shows.
    // A server's work shows only in wall time, on both sides.
    const bool sqlite = db.config().engine == DatabaseConfig::SQLite;
    std::printf("%-11s %-16s %6s | %-9s %8s %8s | %-9s %8s %8s | %-14s %8s %8s | %s\n", engine, "search", "rows",
                "ours", "p50 ms", "p99 ms", "ours", "p50 ms", "p99 ms", "shell", "p50 ms", "p99 ms", "p99 / shell p99");
    for (const Kind &kind : std::as_const(kinds)) {
        // One pass to warm the caches, as a room that has been open a while.
        for (const SongFilter &f : kind.filters)
            search.rows(f);
        QList<double> wallMs;
        QList<double> cpuMs;
        qsizetype rows = 0;
        QList<SongSearch::Statement> statements;
        for (const SongFilter &f : kind.filters) {
            QElapsedTimer t;
            const double cpu = threadCpuMs();
            t.start();
            rows += search.rows(f).size();
            wallMs.append(double(t.nsecsElapsed()) / 1e6);
            cpuMs.append(threadCpuMs() - cpu);
            statements.append(search.statement(f, 0, SongSearch::PageSize));
        }
        const Figures wall = figures(wallMs);
        const Figures cpu = figures(cpuMs);
        shellTimes(db.config(), statements); // warm the shell's side the same way
        const Figures shell = figures(shellTimes(db.config(), statements));
        const double compared = sqlite ? cpu.p99 : wall.p99;
        std::printf("%-11s %-16s %6.1f | %-9s %8.3f %8.3f | %-9s %8.3f %8.3f | %-14s %8.3f %8.3f | %.2f\n", engine,
                    kind.name, double(rows) / double(kind.filters.size()), "wall", wall.p50, wall.p99, "cpu", cpu.p50,
                    cpu.p99, sqlite ? "sqlite3 (cpu)" : "psql (wall)", shell.p50, shell.p99,
                    shell.p99 > 0 ? compared / shell.p99 : 0.0);
    }
}

Options parse(const QStringList &args)
{
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--songs"_s)
            o.songs = args[i + 1].toInt();
        else if (args[i] == u"--artists"_s)
            o.artists = args[i + 1].toInt();
        else if (args[i] == u"--queries"_s)
            o.queries = args[i + 1].toInt();
        else if (args[i] == u"--sqlite-file"_s)
            o.sqliteFile = args[i + 1];
        else if (args[i] == u"--engine"_s) {
            o.sqlite = args[i + 1] != u"postgresql"_s;
            o.postgres = args[i + 1] != u"sqlite"_s;
        }
    }
    return o;
}

// The songs of a library written by an earlier run.
Library readBack(const Database &db)
{
    Library lib;
    QSqlQuery query = db.exec(u"select serial, songname, py from vcdgqb order by gqid"_s);
    while (query.next()) {
        lib.serials.append(query.value(0).toInt());
        lib.names.append(query.value(1).toString());
        lib.keys.append(query.value(2).toString());
    }
    return lib;
}

void bench(const DatabaseConfig &config, const Options &o, const char *engine)
{
    QElapsedTimer t;
    t.start();
    const bool reuse = config.engine == DatabaseConfig::SQLite && QFile::exists(config.sqliteFile);
    Database db(config, Database::CreateFile);
    if (!reuse)
        SchemaInstaller::install(db, SchemaInstaller::Library);
    const Library lib = reuse ? readBack(db) : fill(db, o);
    if (config.engine == DatabaseConfig::PostgreSQL)
        db.exec(u"analyze"_s);
    std::printf("%s: %d songs, %d artists written in %.1f s\n", engine, o.songs, o.artists,
                double(t.nsecsElapsed()) / 1e9);
    runSearches(db, lib, o, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    const QString dictionary = QStringLiteral(SOURCE_DATA_DIR "/polyphone.db");
    if (QFile::exists(dictionary))
        LoadPolyphone(dictionary);
    std::printf("first page of %d rows; %d searches of each kind\n", SongSearch::PageSize, o.queries);

    if (o.sqlite) {
        QTemporaryDir dir;
        const QString file = o.sqliteFile.isEmpty() ? dir.filePath(u"ORBDataBaseEN.dat"_s) : o.sqliteFile;
        bench(DatabaseConfig::sqlite(file), o, "SQLite");
    }
    if (o.postgres && !onScratchPostgres(QStringLiteral(PG_FIXTURE), [&](const DatabaseConfig &server) {
            bench(server, o, "PostgreSQL");
        }))
        std::printf("PostgreSQL: skipped (no test server could be started)\n");
    return 0;
}
