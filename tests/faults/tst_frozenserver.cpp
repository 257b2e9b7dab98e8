// A room plays while its PostgreSQL server hangs: every process of the
// server is stopped with SIGSTOP (a hung machine, a network that drops
// packets without a reset), so nothing answers and nothing is refused. The
// songs go on, keys are answered at once, the room says once that the desk
// cannot be reached, and all comes back when the server goes on. The server
// is one of this test's own: a stopped server would hold up every other test.
#include "../player_ui/ScriptedRoom.h"
#include "PrivateServer.h"
#include "player/core/ArtistBrowser.h"
#include "player/playback/LoudnessReadAhead.h"
#include "player/ui/RoomServicesController.h"
#include "shared/LoudnessTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/types.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// The server's processes: the postmaster (first line of its pid file) and
// its children.
QList<pid_t> serverProcesses(const QString &serverDir)
{
    QFile datadir(serverDir + u"/datadir"_s);
    if (!datadir.open(QIODevice::ReadOnly))
        return {};
    QFile pidFile(QString::fromLocal8Bit(datadir.readAll().trimmed()) + u"/data/postmaster.pid"_s);
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toInt());
    if (postmaster <= 0)
        return {};
    QList<pid_t> pids{postmaster};
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(u"/proc/%1/stat"_s.arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the last ')' ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == postmaster)
            pids.append(pid_t(pid));
    }
    return pids;
}

// Stops every process of the server and lets them go on when it goes (or
// at resume()), whatever way the test ends.
class FrozenServer
{
public:
    explicit FrozenServer(const QString &serverDir)
        : m_pids(serverProcesses(serverDir))
    {
        for (pid_t pid : std::as_const(m_pids))
            ::kill(pid, SIGSTOP);
    }
    ~FrozenServer() { resume(); }
    FrozenServer(const FrozenServer &) = delete;
    FrozenServer &operator=(const FrozenServer &) = delete;

    qsizetype processes() const { return m_pids.size(); }
    void resume()
    {
        for (pid_t pid : std::as_const(m_pids))
            ::kill(pid, SIGCONT);
        m_pids.clear();
    }

private:
    QList<pid_t> m_pids;
};

// Posts a key press to the window's thread every `everyMs` from a thread of
// its own and notes how long each waited before the window's thread took it.
class KeyPresser
{
public:
    KeyPresser(QObject *window, int everyMs, std::function<void()> press)
        : m_thread([this, window, everyMs, press] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
                if (m_stop)
                    break;
                const auto posted = std::chrono::steady_clock::now();
                QMetaObject::invokeMethod(
                    window,
                    [this, posted, press] {
                        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - posted)
                                                .count();
                        press();
                        std::lock_guard lock(m_mutex);
                        m_waits.append(waited);
                    },
                    Qt::QueuedConnection);
            }
        })
    {}
    ~KeyPresser() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QList<qint64> waits() const
    {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<qint64> m_waits;
    std::thread m_thread;
};
} // namespace

class TestFrozenServer : public QObject
{
    Q_OBJECT

private slots:
    void aRoomPlaysOnWhileItsServerIsFrozen()
    {
        QTemporaryDir dir;
        const QString serverDir = dir.filePath(u"pg"_s);
        QVERIFY(privateServer(u"start"_s, serverDir));
        const auto stopServer = qScopeGuard([&] { privateServer(u"stop"_s, serverDir); });
        qputenv("VENUE_TEST_PG_DIR", QFile::encodeName(serverDir));

        // Short songs that end by themselves; the desk poll gives the server
        // up well within the freeze.
        constexpr int SongMs = 6000;
        constexpr int FreezeMs = 30000;
        Room room(PlayerFixture::defaultKeys(), [](PlayerFixture &venue) {
            IniFile ini(SharedConfig::path(venue.folder()));
            ini.load();
            ini.setValue(SharedConfig::DatabaseSection, u"StatementTimeout"_s, u"4"_s);
            ini.save();
        });
        ScriptedMediaEngine::Script song;
        song.durationMs = SongMs;
        song.completesByItself = true;
        room.engine->setDefaultScript(song);
        room.window->roomServices()->setIntervals(500, DeskPoll::ShutDownInterval);

        // The song file is measured at -20 LUFS: +4 dB to the shipped target.
        const QString measured = Room::songFile();
        {
            Database db(DatabaseConfig::library(room.venue.folder()));
            LoudnessTable::store(db, {measured, LoudnessTable::FileStamp::of(measured), -20.0, -12.0});
        }
        // A second file, queued while the server is frozen: its value cannot
        // be read then, so it plays as recorded.
        const QString unmeasured = QFileInfo(measured).absolutePath() + u"/later.mpg"_s;
        {
            QFile file(unmeasured);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not decoded");
        }

        room.queueQuietly({8, 3, 4});
        TFormMain &window = *room.window;
        LoudnessReadAhead *loudness = window.loudnessReadAhead();
        QVERIFY(loudness);
        QTRY_VERIFY(loudness->knows(measured));
        QCOMPARE(loudness->gainDb(measured), 4.0);
        QTRY_VERIFY(window.roomServices()->timerFireAlarm().isActive());
        QLabel *notice = window.roomServices()->noticeLabel();
        QVERIFY(!notice->isVisible());

        Remote::enter(window); // PLAY
        QTRY_VERIFY(room.playing());
        QCOMPARE(room.engine->loudnessGainDb(), 4.0);

        // The window's thread, watched by a fine timer: its longest gap,
        // every song start with the gain it got, the notice's appearances.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        int noticeShown = 0;
        bool noticeWasVisible = false;
        QList<double> gains;
        qsizetype runs = room.engine->runs.size();
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            if (notice->isVisible() && !noticeWasVisible)
                ++noticeShown;
            noticeWasVisible = notice->isVisible();
            if (room.engine->runs.size() != runs) {
                runs = room.engine->runs.size();
                gains.append(room.engine->loudnessGainDb());
            }
        });

        const int volume = window.volumePosition();
        int pressed = 0;
        int answered = 0;
        KeyPresser keys(&window, 250, [&] {
            // "-" and "+" in turn: each moves the volume one step.
            const bool up = pressed++ % 2 == 1;
            const int before = window.volumePosition();
            QTest::keyClick(Remote::target(window), up ? '+' : '-');
            if (window.volumePosition() != before)
                ++answered;
        });

        const auto artistsRead = [&] {
            try {
                window.artistBrowser()->showAll();
                return window.artistBrowser()->artistCount() == int(PlayerFixture::artists().size());
            } catch (const VenueError &) {
                return false;
            }
        };
        qint64 searchGaveUpMs = 0;
        qint64 searchAgainMs = 0;
        {
            FrozenServer frozen(serverDir);
            QVERIFY(frozen.processes() >= 2);
            lastTick = clock.elapsed();
            watch.start();
            QTest::qWait(1000);
            // A guest queues another song meanwhile.
            SongRow later;
            later.serial = 9;
            later.songName = PlayerFixture::songName(9);
            later.filePath = unmeasured;
            window.playQueue()->addSong(later);
            QTest::qWait(FreezeMs - 5000);
            watch.stop();
            keys.stop();
            QTest::qWait(100); // the last press posted is taken

            // A search of the window's own waits its short limit, and the
            // next one does not wait at all.
            QElapsedTimer search;
            search.start();
            QVERIFY(!artistsRead());
            searchGaveUpMs = search.restart();
            QVERIFY(!artistsRead());
            searchAgainMs = search.elapsed();
            QTest::qWait(FreezeMs - 1000 - (FreezeMs - 5000) - 100 - int(searchGaveUpMs + searchAgainMs));
        }
        const QList<qint64> waits = keys.waits();
        const qint64 longestKeyWait = waits.isEmpty() ? -1 : *std::max_element(waits.cbegin(), waits.cend());
        qInfo("frozen for %d ms: longest gap of the window's thread %lld ms; %lld keys, the longest waited %lld ms; "
              "songs started: %lld; a search gave up after %lld ms, the next one after %lld ms",
              FreezeMs, longestGap, qlonglong(waits.size()), longestKeyWait, qlonglong(gains.size()), searchGaveUpMs,
              searchAgainMs);

        // The three songs after the first started one after another, the
        // measured ones at their gain, the one queued during the freeze as
        // recorded.
        QCOMPARE(gains, (QList<double>{4.0, 4.0, 0.0}));
        // Every key was answered, none waited long.
        QVERIFY(waits.size() >= (FreezeMs - 5000) / 250 - 4);
        QCOMPARE(answered, int(waits.size()));
        QVERIFY2(longestKeyWait <= 100, qPrintable(QString::number(longestKeyWait)));
        QVERIFY(window.volumePosition() <= volume);
        // One notice for the whole freeze.
        QCOMPARE(noticeShown, 1);
        QVERIFY(notice->text().startsWith(u"The service desk cannot be reached"_s));
        // The search's limit is the window's (ScreenTimeout, 2 s by default).
        QVERIFY2(searchGaveUpMs >= 1800 && searchGaveUpMs < 5000, qPrintable(QString::number(searchGaveUpMs)));
        QVERIFY2(searchAgainMs < 1000, qPrintable(QString::number(searchAgainMs)));

        // Back: the notice goes, the song queued meanwhile gets its value,
        // and the window's own connection answers again.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(loudness->knows(unmeasured), 30000);
        QCOMPARE(loudness->gainDb(unmeasured), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(artistsRead(), 30000);
    }
};

QTEST_MAIN(TestFrozenServer)
#include "tst_frozenserver.moc"
