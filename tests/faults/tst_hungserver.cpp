// A PostgreSQL server that stops answering or goes away: every wait ends
// within the configured time with a message that says so, a rebuild keeps
// the previous library, and the rooms come back by themselves once the
// server is back.
#include "PrivateServer.h"
#include "manager/LibraryGenerator.h"
#include "player/core/SongSearch.h"
#include "player/services/DeskPoll.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {
// Stops a server process with SIGSTOP and lets it go on when it goes: the
// process is alive and its socket open, but nothing answers, as with a
// server machine that hangs.
class StoppedBackend
{
public:
    explicit StoppedBackend(qint64 pid)
        : m_pid(pid)
    {
        if (::kill(pid_t(pid), SIGSTOP) != 0)
            qFatal("cannot stop the server process %lld", pid);
    }
    ~StoppedBackend() { ::kill(pid_t(m_pid), SIGCONT); }
    StoppedBackend(const StoppedBackend &) = delete;
    StoppedBackend &operator=(const StoppedBackend &) = delete;

private:
    qint64 m_pid;
};

// Waits until the server process has gone (its client gave it up).
void waitForBackendToEnd(qint64 pid)
{
    Database admin(testServer());
    for (int i = 0; i < 100; ++i) {
        if (admin.scalar(u"select count(*) from pg_stat_activity where pid = ?"_s, {pid}).toInt() == 0)
            return;
        QTest::qWait(100);
    }
}
} // namespace

class TestHungServer : public QObject
{
    Q_OBJECT

private slots:
    // The allowance is the statement timeout and a margin for the server's
    // own cancel; a stopped server cannot cancel, so the wait is ours to end.
    void aStoppedServerEndsTheWaitWithAMessage_data()
    {
        QTest::addColumn<int>("statementTimeout");
        QTest::addColumn<QString>("statement");
        QTest::newRow("a room's search") << 2 << u"select count(*) from pg_class where relname like 'vcdg%'"_s;
        QTest::newRow("a commit") << 3 << u"commit"_s;
    }

    void aStoppedServerEndsTheWaitWithAMessage()
    {
        QFETCH(int, statementTimeout);
        QFETCH(QString, statement);
        DatabaseConfig config = testServer();
        config.statementTimeout = statementTimeout;
        Database db(config);
        if (statement == u"commit"_s)
            db.exec(u"begin"_s);
        const qint64 pid = db.scalar(u"select pg_backend_pid()"_s).toLongLong();
        const int allowance = Database::answerAllowance(statementTimeout);
        QElapsedTimer waited;
        {
            StoppedBackend stopped(pid);
            waited.start();
            try {
                db.exec(statement);
                QFAIL("a stopped server answered");
            } catch (const SqlError &e) {
                QCOMPARE(e.kind(), SqlError::TimedOut);
                QCOMPARE(e.userText(),
                         u"The database server (postgres on 127.0.0.1) did not answer within %1 seconds. "
                         "Check that the server is running and can be reached, then try again."_s.arg(allowance));
            }
        }
        // Ended by our allowance, not by the server's coming back.
        QVERIFY2(waited.elapsed() >= allowance * 1000 - 200, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(waited.elapsed() < (allowance + 5) * 1000, qPrintable(QString::number(waited.elapsed())));
        waitForBackendToEnd(pid);
        // The same Database goes on with a new connection.
        QVERIFY(db.scalar(u"select pg_backend_pid()"_s).toLongLong() != pid);
    }

    // A room's search keeps its statements across runs and prepares them again
    // after a failure; a server that did not answer is not asked twice, so
    // the room waits one allowance, not two.
    void aRoomsSearchWaitsOneAllowance()
    {
        TestLibrary lib;
        DatabaseConfig config = lib.config();
        config.statementTimeout = 2;
        Database db(config);
        SongSearch search(db);
        search.rows(SongFilter::byName(u"a"_s)); // the statement is kept from here on
        const qint64 pid = db.scalar(u"select pg_backend_pid()"_s).toLongLong();
        const int allowance = Database::answerAllowance(config.statementTimeout);
        QElapsedTimer waited;
        {
            StoppedBackend stopped(pid);
            waited.start();
            try {
                search.rows(SongFilter::byName(u"b"_s));
                QFAIL("a stopped server answered");
            } catch (const SqlError &e) {
                QCOMPARE(e.kind(), SqlError::TimedOut);
            }
        }
        QVERIFY2(waited.elapsed() < (allowance + 5) * 1000, qPrintable(QString::number(waited.elapsed())));
        waitForBackendToEnd(pid);
        // The next search goes on with a new connection.
        search.rows(SongFilter::byName(u"c"_s));
        QVERIFY(db.scalar(u"select pg_backend_pid()"_s).toLongLong() != pid);
    }

    // A connection a screen's thread uses waits no longer than its answer
    // limit, whether the server hangs in a statement, in preparing one or in
    // sending the rows; the statements right after fail at once instead of
    // each waiting for a new connection, and after a short pause the
    // connection is opened again.
    void aScreensConnectionGivesUpAtItsLimit_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("a plain statement") << u"select count(*) from pg_class"_s << QVariantList{};
        QTest::newRow("a prepared statement")
            << u"select relname from pg_class where relname like ?"_s << QVariantList{u"pg_%"_s};
    }

    void aScreensConnectionGivesUpAtItsLimit()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        Database db(testServer()); // the statement timeout stays at its 20 s
        db.setAnswerLimit(2);
        const qint64 pid = db.scalar(u"select pg_backend_pid()"_s).toLongLong();
        QElapsedTimer waited;
        {
            StoppedBackend stopped(pid);
            waited.start();
            try {
                db.exec(statement, values);
                QFAIL("a stopped server answered");
            } catch (const SqlError &e) {
                QCOMPARE(e.kind(), SqlError::TimedOut);
                QVERIFY2(e.userText().contains(u"did not answer within 2 seconds."_s), qPrintable(e.userText()));
            }
            QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 5000,
                     qPrintable(QString::number(waited.elapsed())));
            waited.restart();
            try {
                db.exec(statement, values);
                QFAIL("a statement went to a server given up");
            } catch (const SqlError &e) {
                QCOMPARE(e.kind(), SqlError::ConnectionLost);
            }
            QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
        }
        waitForBackendToEnd(pid);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    return db.exec(statement, values).next();
                } catch (const SqlError &) {
                    return false;
                }
            }(),
            15000);
        QVERIFY(db.scalar(u"select pg_backend_pid()"_s).toLongLong() != pid);
    }

    // A statement the server itself cancels at statement_timeout reads the same.
    void aSlowStatementIsCancelledByTheServer()
    {
        DatabaseConfig config = testServer();
        config.statementTimeout = 1;
        Database db(config);
        try {
            db.exec(u"select pg_sleep(5)"_s);
            QFAIL("the statement ran past its timeout");
        } catch (const SqlError &e) {
            QCOMPARE(e.kind(), SqlError::TimedOut);
            QVERIFY2(e.userText().contains(u"did not answer within 1 second."_s), qPrintable(e.userText()));
        }
        QCOMPARE(db.scalar(u"select 1"_s).toInt(), 1); // the connection was kept
    }

    // The manager's rebuild, its server stopped in the middle: the rebuild
    // fails with the message after the rebuild's allowance, the rooms' old
    // library is untouched.
    void aRebuildWhoseServerStopsKeepsTheLibrary()
    {
        TestLibrary lib;
        MediaTree tree;
        for (int i = 0; i < 6; ++i)
            tree.add(u"Main/Singer%1%2/Song %3.mpg"_s.arg(i).arg(i % 2).arg(i));
        {
            LibraryGenerator first(lib.config(), {{tree.path(u"Main"_s)}, {}, 0x0409});
            first.setPlayerCloser([](QString *) { return true; });
            QVERIFY(first.run().succeeded());
        }
        tree.add(u"Main/Singer99/New Song.mpg"_s);

        DatabaseConfig config = lib.config();
        config.rebuildStatementTimeout = 2;
        LibraryGenerator generator(config, {{tree.path(u"Main"_s)}, {}, 0x0409});
        generator.setPlayerCloser([](QString *) { return true; });
        std::unique_ptr<StoppedBackend> stopped;
        qint64 pid = 0;
        GeneratorProgress progress;
        progress.songsFound = [&](int) {
            if (stopped)
                return;
            Database look(lib.config());
            pid = look.scalar(u"select pid from pg_stat_activity where datname = current_database() "_s
                              u"and pid <> pg_backend_pid() and state like 'idle in transaction%'"_s)
                      .toLongLong();
            if (pid > 0)
                stopped = std::make_unique<StoppedBackend>(pid);
        };
        generator.setProgress(progress);
        QElapsedTimer waited;
        waited.start();
        const GeneratorResult result = generator.run();
        stopped.reset();
        QVERIFY(pid > 0);
        QCOMPARE(result.outcome, GeneratorResult::Failed);
        QVERIFY2(result.message.contains(u"did not answer within %1 seconds"_s.arg(Database::answerAllowance(2))),
                 qPrintable(result.message));
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        waitForBackendToEnd(pid);

        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 6);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where songname = ?"_s, {u"New Song"_s}).toInt(), 0);
        QCOMPARE(db.scalar(u"select count(*) from gxflb"_s).toInt(), 6);
    }

    // A server taken down and brought back (a restart, a power cut of the
    // server): the room's desk poll says so once, not at every tick, and
    // both the poll and a search connection resume by themselves.
    void aServerThatGoesAwayGivesOneNoticeAndComesBack()
    {
        QTemporaryDir dir;
        const QString serverDir = dir.filePath(u"pg"_s);
        QVERIFY(privateServer(u"start"_s, serverDir));
        const auto stopServer = qScopeGuard([&] { privateServer(u"stop"_s, serverDir); });
        QFile portFile(serverDir + u"/port"_s);
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        DatabaseConfig config;
        config.engine = DatabaseConfig::PostgreSQL;
        config.host = u"127.0.0.1"_s;
        config.port = portFile.readAll().trimmed().toInt();
        config.user = u"postgres"_s;
        config.name = u"postgres"_s;
        {
            Database admin(config);
            admin.exec(u"create database venue"_s);
        }
        config.name = u"venue"_s;
        {
            Database db(config);
            SchemaInstaller::install(db, SchemaInstaller::Library);
        }

        DeskPoll poll(config, RoomIdentity(u"Room 7"_s));
        Database search(config);
        QVERIFY(!poll.poll().noticeChanged);
        QVERIFY(!poll.libraryGone());
        QVERIFY(search.scalar(u"select count(*) from vcdgqb"_s).isValid());

        QVERIFY(privateServer(u"down"_s, serverDir));
        DeskPoll::Result gone = poll.poll();
        QVERIFY(gone.noticeChanged);
        QVERIFY(poll.libraryGone());
        QVERIFY2(poll.notice().startsWith(u"The service desk cannot be reached"_s), qPrintable(poll.notice()));
        for (int tick = 0; tick < 3; ++tick) {
            QVERIFY(!poll.poll().noticeChanged); // one notice, not one per tick
            QVERIFY(poll.libraryGone());
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                search.scalar(u"select count(*) from vcdgqb"_s);
                QFAIL("a search answered without a server");
            } catch (const SqlError &e) {
                QCOMPARE(e.kind(), SqlError::ConnectionLost);
            }
        }

        QVERIFY(privateServer(u"up"_s, serverDir));
        {
            Database desk(config);
            desk.exec(u"insert into managerinfor (roomno, sendinfor, hjsb, viewed) values (?, ?, false, false)"_s,
                      {u"Room 7"_s, u"Welcome back"_s});
        }
        const DeskPoll::Result back = poll.poll();
        QVERIFY(back.noticeChanged);
        QVERIFY(!poll.libraryGone());
        QCOMPARE(back.messages.size(), 1);
        QCOMPARE(back.messages.first().text, u"Welcome back"_s);
        QCOMPARE(search.scalar(u"select count(*) from vcdgqb"_s).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHungServer)
#include "tst_hungserver.moc"
