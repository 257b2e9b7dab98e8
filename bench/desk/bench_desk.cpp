// The desk window on PostgreSQL with a venue's worth of rooms: every room
// writes its status row every 5 s and orders about 2 drinks a minute, from
// writer threads with connections of their own, while one desk window (its
// chime into a fake sink) shows the board and the orders and a clerk marks
// them handled every 30 s. Prints the gaps of a 1 ms timer on the window's
// thread (how long it was kept from answering) and the time from an order
// stored to its row on the screen, with the machine's load beside them.
//
//   bench_desk [--rooms N] [--seconds S] [--writers W]
//
// It starts a throwaway server of its own (tests/support/pg_fixture.sh)
// unless VENUE_TEST_PG_DIR names a running one.
#include "servicedesk/core/ServiceFeedModel.h"
#include "servicedesk/ui/DeskWindow.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <time.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Options {
    int rooms = 200;
    int seconds = 120;
    int writers = 20;
    int statusEveryMs = 5000;
    double ordersPerMinute = 2.0;
};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())));
    return double(values[at]);
}

// Orders stored: id -> when its commit returned.
struct Stored {
    std::mutex lock;
    QHash<qint64, qint64> at;
};

// One writer thread: its share of the rooms, each writing its status row
// every statusEveryMs and ordering at random at the rate asked for.
void writeRooms(const DatabaseConfig &config, const Options &o, int first, int count, qint64 endMs, Stored *stored,
                std::atomic<int> *statusWrites, std::atomic<int> *errors)
{
    try {
        Database db(config);
        QSqlQuery status = db.prepare(
            u"insert into roomstatus (room, code, songname, artist, waiting, paused, alarmshown, version, written) "
            u"values (?, ?, ?, ?, ?, false, false, '4.0', current_timestamp) on conflict (room) do update set "
            u"code = excluded.code, songname = excluded.songname, artist = excluded.artist, "
            u"waiting = excluded.waiting, written = excluded.written"_s);
        QSqlQuery order = db.prepare(
            u"insert into buymenu (roomno, name, price, quantity) values (?, 'Beer', 12.35, ?) returning id"_s);
        QRandomGenerator random(quint32(first + 1));
        std::vector<qint64> nextStatus(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            nextStatus[size_t(i)] = nowMs() + random.bounded(o.statusEveryMs);
        const double orderChancePerTick = o.ordersPerMinute / 60.0 / 10.0; // ticks of 100 ms
        while (nowMs() < endMs) {
            const qint64 tick = nowMs();
            for (int i = 0; i < count; ++i) {
                const QString room = u"Room %1"_s.arg(first + i + 1, 3, 10, QLatin1Char('0'));
                try {
                    if (tick >= nextStatus[size_t(i)]) {
                        nextStatus[size_t(i)] += o.statusEveryMs;
                        Database::run(status, {room, random.bounded(1, 99999), u"Song %1"_s.arg(random.bounded(1000)),
                                               u"Artist"_s, random.bounded(12)});
                        status.finish();
                        ++*statusWrites;
                    }
                    if (random.generateDouble() < orderChancePerTick) {
                        Database::run(order, {room, random.bounded(1, 6)});
                        order.next();
                        const qint64 id = order.value(0).toLongLong();
                        order.finish();
                        std::lock_guard<std::mutex> guard(stored->lock);
                        stored->at.insert(id, nowMs());
                    }
                } catch (const VenueError &e) {
                    ++*errors;
                    std::fprintf(stderr, "room write failed: %s\n", qPrintable(e.userText()));
                }
            }
            const qint64 spent = nowMs() - tick;
            if (spent < 100)
                std::this_thread::sleep_for(std::chrono::milliseconds(100 - spent));
        }
    } catch (const VenueError &e) {
        ++*errors;
        std::fprintf(stderr, "writer failed: %s\n", qPrintable(e.userText()));
    }
}

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == u"--rooms")
            o.rooms = value;
        else if (args[i] == u"--seconds")
            o.seconds = value;
        else if (args[i] == u"--writers")
            o.writers = value;
    }
    o.writers = std::clamp(o.writers, 1, o.rooms);
    return o;
}

// Times every event the window's thread handles: by the clock (what the
// clerk waits, the machine's other work included) and by the thread's own
// processor time (what the window's code itself costs).
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const qint64 wallStart = nowMs();
        const qint64 cpuStart = threadCpuUs();
        const bool done = QApplication::notify(receiver, event);
        const qint64 cpu = threadCpuUs() - cpuStart;
        if (cpu > longestCpuUs) {
            longestCpuUs = cpu;
            longestCpuWhat =
                u"%1 to %2"_s.arg(int(event->type())).arg(QString::fromLatin1(receiver->metaObject()->className()));
        }
        longestWallMs = std::max(longestWallMs, nowMs() - wallStart);
        return done;
    }

    static qint64 threadCpuUs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    }

    bool measuring = false; // after the start-up: the first showing and the rooms' first writes
    qint64 longestWallMs = 0;
    qint64 longestCpuUs = 0;
    QString longestCpuWhat;
};

int run(const DatabaseConfig &config, const Options &o)
{
    {
        Database db(config);
        SchemaInstaller::install(db, SchemaInstaller::Library);
    }
    QTemporaryDir folder;
    TFormDesk::Options deskOptions;
    deskOptions.audioSink = u"fakesink sync=true"_s;
    TFormDesk window(folder.path() + u"/"_s, config, deskOptions);
    window.resize(1920, 1080);
    window.show();

    Stored stored;
    std::vector<qint64> orderToScreen;
    ServiceFeedModel &feed = window.session().feed();
    QObject::connect(&feed, &QAbstractItemModel::rowsInserted, &window, [&](const QModelIndex &, int from, int to) {
        const qint64 shown = nowMs();
        std::lock_guard<std::mutex> guard(stored.lock);
        for (int row = from; row <= to; ++row) {
            const ServiceKey key = feed.key(row);
            const auto it = stored.at.constFind(key.id);
            if (key.kind == ServiceItem::Order && it != stored.at.constEnd())
                orderToScreen.push_back(shown - it.value());
        }
    });
    // The clerk: everything waiting is handled every 30 s.
    QTimer clerk;
    clerk.setInterval(30000);
    QObject::connect(&clerk, &QTimer::timeout, &window, [&] {
        QList<ServiceKey> keys;
        for (int row = 0; row < feed.rowCount(); ++row) {
            if (feed.isWaiting(row))
                keys.append(feed.key(row));
        }
        window.session().markHandled(keys, &window, {});
    });
    clerk.start();

    // The window's thread: a 1 ms timer whose gaps say how long it was busy.
    std::vector<qint64> gaps;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        const qint64 now = nowMs();
        if (last != 0) {
            gaps.push_back(now - last);
            longest = std::max(longest, now - last);
        }
        last = now;
    });

    double loadBefore[3] = {0, 0, 0};
    getloadavg(loadBefore, 3);
    const qint64 start = nowMs();
    const qint64 endMs = start + qint64(o.seconds) * 1000;
    std::atomic<int> statusWrites{0};
    std::atomic<int> errors{0};
    std::vector<std::thread> writers;
    const int perWriter = (o.rooms + o.writers - 1) / o.writers;
    for (int first = 0; first < o.rooms; first += perWriter)
        writers.emplace_back(writeRooms, config, o, first, std::min(perWriter, o.rooms - first), endMs, &stored,
                             &statusWrites, &errors);
    // The rooms' start-up burst is over once every room has written once.
    QTimer::singleShot(o.statusEveryMs, &tick, [&] {
        tick.start();
        static_cast<TimedApplication *>(qApp)->measuring = true;
    });
    QTimer::singleShot(o.seconds * 1000 + 3000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    for (std::thread &writer : writers)
        writer.join();
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const auto *timed = static_cast<const TimedApplication *>(qApp);

    const qint64 storedCount = [&] {
        std::lock_guard<std::mutex> guard(stored.lock);
        return qint64(stored.at.size());
    }();
    std::printf("desk window, PostgreSQL: %d rooms, %d s, %d writer threads\n", o.rooms, o.seconds, o.writers);
    std::printf("  status writes %d, orders stored %lld, shown %zu, write errors %d\n", statusWrites.load(),
                storedCount, orderToScreen.size(), errors.load());
    std::printf("  board rows %d, library notice: %s\n", window.session().board().rowCount(),
                window.session().link().libraryGone() ? "yes" : "none");
    std::printf("  order stored to on screen: median %.0f ms, p99 %.0f ms, longest %.0f ms (goal <= 3000 ms)\n",
                percentile(orderToScreen, 50), percentile(orderToScreen, 99), percentile(orderToScreen, 100));
    std::printf("  window thread, 1 ms timer: %zu ticks, gap p99 %.0f ms, p99.9 %.0f ms, longest %lld ms "
                "(goal <= 16 ms), gaps over 16 ms: %lld\n",
                gaps.size(), percentile(gaps, 99), percentile(gaps, 99.9), longest,
                qint64(std::count_if(gaps.begin(), gaps.end(), [](qint64 g) { return g > 16; })));
    std::printf("  one event on the window's thread: longest %lld ms by the clock, longest %.1f ms of the thread's "
                "own processor time (event %s)\n",
                timed->longestWallMs, double(timed->longestCpuUs) / 1000.0, qPrintable(timed->longestCpuWhat));
    std::printf("  machine load (1 min) before %.2f, after %.2f, on %u cores\n", loadBefore[0], load[0],
                std::thread::hardware_concurrency());
    return errors.load() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const Options o = parse(QApplication::arguments());
    QTemporaryDir serverDir;
    const bool ownServer = qEnvironmentVariableIsEmpty("VENUE_TEST_PG_DIR");
    if (ownServer) {
        if (QProcess::execute(QStringLiteral(PG_FIXTURE), {u"start"_s, serverDir.path()}) != 0) {
            std::printf("PostgreSQL: skipped (no server could be started)\n");
            return 0;
        }
        qputenv("VENUE_TEST_PG_DIR", QFile::encodeName(serverDir.path()));
    }
    const QString name = u"venue_desk_bench_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    int code = 1;
    try {
        Database(testServer()).exec(u"create database "_s + name);
        code = run(testServer(name), o);
        Database(testServer()).exec(u"drop database if exists "_s + name + u" with (force)"_s);
    } catch (const VenueError &e) {
        std::fprintf(stderr, "bench_desk: %s\n", qPrintable(e.userText()));
    }
    if (ownServer)
        QProcess::execute(QStringLiteral(PG_FIXTURE), {u"stop"_s, serverDir.path()});
    return code;
}
