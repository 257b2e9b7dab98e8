// The guests' charts on a library of 1,000,000 songs and 10,000,000 play
// records (a year of plays in 60 rooms, the popular songs sung far more
// often than the rest), on SQLite and PostgreSQL: a page of the venue's Top
// songs when the 30-day ranking is read again (as after each refresh) and
// when it is kept (turning pages), the room's own list, a page of New songs,
// and the first read of a new day (which moves the library's running count).
//   bench_charts [--songs N] [--plays N] [--pages N] [--engine sqlite|postgresql|both]
// PostgreSQL runs on the test server named by VENUE_TEST_PG_DIR; without it
// the benchmark starts a throwaway server of its own and stops it at the end.
#include "player/core/SongCharts.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/ProcessFigures.h"
#include "support/ScratchPostgres.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Options {
    int songs = 1000000;
    qint64 plays = 10000000;
    int pages = 200;
    bool sqlite = true;
    bool postgres = true;
};

Options parse(const QStringList &args)
{
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--songs"_L1)
            o.songs = args[i + 1].toInt();
        else if (args[i] == "--plays"_L1)
            o.plays = args[i + 1].toLongLong();
        else if (args[i] == "--pages"_L1)
            o.pages = args[i + 1].toInt();
        else if (args[i] == "--engine"_L1) {
            o.sqlite = args[i + 1] != "postgresql"_L1;
            o.postgres = args[i + 1] != "sqlite"_L1;
        }
    }
    return o;
}

// Songs and plays written by the engine itself; the summaries are counted
// once afterwards (the trigger that keeps them per play is set aside meanwhile).
void fill(const Database &db, const Options &o)
{
    const bool pg = db.config().engine == DatabaseConfig::PostgreSQL;
    const QString numbers = pg ? u"select n from generate_series(1, ?) n"_s
                               : u"with recursive s(n) as (select 1 union all select n + 1 from s where n < ?) "
                                 u"select n from s"_s;
    db.exec(u"insert into vcdgqb (serial, songname, filepath, py, newsong, lovesong, disco) "
            u"select n, 'Song ' || n, '/songs/' || n || '.mpg', 'S', n % 20 = 0, n % 25 = 0, n % 50 = 0 from ("_s
                + numbers + u") q"_s,
            {o.songs});
    if (pg) {
        db.exec(u"alter table playlog disable trigger playlog_summary"_s);
    } else {
        db.exec(u"drop trigger playlog_summary"_s);
        db.exec(u"drop trigger playlog_recent"_s);
    }
    // A play's song: the product of two uniform numbers, so low codes are
    // sung far more often; its day: any of the last 365.
    const QString random = pg ? u"floor(random() * 1000)::int"_s : u"(abs(random()) % 1000)"_s;
    const QString when =
        pg ? u"localtimestamp - (n % 365) * interval '1 day' - (n % 7) * interval '1 hour'"_s
           : u"datetime('now', 'localtime', '-' || (n % 365) || ' days', '-' || (n % 7) || ' hours')"_s;
    db.exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
            u"select 'b' || n, 'Room ' || (n % 60), s, '/songs/' || s || '.mpg', "_s
                + when + u", 180 from (select n, 1 + ("_s + random + u" * "_s + random + u") % ? as s from ("_s
                + numbers + u") q) p"_s,
            {o.plays, o.songs});
    const QString day = pg ? u"playedat::date"_s : u"substr(playedat, 1, 10)"_s;
    db.exec(u"insert into playsummary (playday, roomno, serial, plays) select "_s + day
            + u", roomno, serial, count(*) from playlog group by 1, 2, 3"_s);
    db.exec(u"insert into playdaily (playday, serial, plays) select playday, serial, sum(plays) from playsummary "
            u"group by 1, 2"_s);
    // The running count as the trigger would have kept it, from this
    // computer's first day of the 30.
    const QString firstDay = QDate::currentDate().addDays(1 - SongCharts::Days).toString(Qt::ISODate);
    db.exec(u"update playrecentfrom set firstday = ?"_s, {firstDay});
    db.exec(u"delete from playrecent"_s);
    db.exec(u"insert into playrecent (serial, plays) select serial, sum(plays) from playdaily where playday >= ? "
            u"group by serial"_s,
            {firstDay});
    db.exec(u"analyze"_s);
}

void report(const char *engine, const char *what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(qsizetype(q * double(ms.size())), ms.size() - 1)]; };
    std::printf("%s: %-34s n=%-4lld p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  (load %.1f)\n", engine, what,
                static_cast<long long>(ms.size()), at(0.5), at(0.99), ms.last(), ProcessFigures::loadAverage());
}

QList<double> timed(int n, const std::function<void(int)> &step)
{
    QList<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    return ms;
}

void bench(const DatabaseConfig &config, const Options &o, const char *engine)
{
    QElapsedTimer t;
    t.start();
    Database db(config, Database::CreateFile);
    SchemaInstaller::install(db, SchemaInstaller::Library);
    // Writing ten million plays takes minutes on a server too.
    db.setStatementTimeout(3600);
    fill(db, o);
    db.setStatementTimeout(config.statementTimeout);
    std::printf("%s: %d songs, %lld plays, %lld summary rows written in %.1f s\n", engine, o.songs,
                static_cast<long long>(o.plays), db.scalar(u"select count(*) from playsummary"_s).toLongLong(),
                double(t.nsecsElapsed()) / 1e9);

    SongCharts charts(db, u"Room 7"_s);
    int rows = 0;
    report(engine, "Top songs, ranking read again", timed(std::max(5, o.pages / 10), [&](int i) {
               charts.forget();
               rows += int(charts.page(SongCharts::List::Top, i % 3).size());
           }));
    report(engine, "Top songs, page turned", timed(o.pages, [&](int i) {
               rows +=
                   int(charts.page(SongCharts::List::Top, i % (SongCharts::TopLength / SongCharts::PageSize)).size());
           }));
    report(engine, "the room's own list",
           timed(o.pages, [&](int i) { rows += int(charts.page(SongCharts::List::Room, i % 5).size()); }));
    report(engine, "New songs",
           timed(o.pages, [&](int i) { rows += int(charts.page(SongCharts::List::New, (i * 37) % 1000).size()); }));
    // Each step is the first read of a day after the one before: the day
    // that left the 30 is taken off the running count.
    report(engine, "Top songs, first read of a new day", timed(7, [&](int i) {
               const QDateTime day = QDateTime::currentDateTime().addDays(i + 1);
               SongCharts later(db, u"Room 7"_s);
               later.setClock([day] { return day; });
               rows += int(later.page(SongCharts::List::Top, 0).size());
           }));
    std::printf("%s: %d rows read\n", engine, rows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    std::printf("pages of %d rows; the venue's ranking over %d days\n", SongCharts::PageSize, SongCharts::Days);
    if (o.sqlite) {
        QTemporaryDir dir;
        bench(DatabaseConfig::sqlite(dir.filePath(u"ORBDataBaseEN.dat"_s)), o, "SQLite");
    }
    if (o.postgres && !onScratchPostgres(QStringLiteral(PG_FIXTURE), [&](const DatabaseConfig &server) {
            bench(server, o, "PostgreSQL");
        }))
        std::printf("PostgreSQL: skipped (no test server could be started)\n");
    return 0;
}
