// Programs killed with SIGKILL in the middle of their writes, on the engine
// of this run: the manager's rebuild and the service desk. Afterwards the
// library is sound (SQLite's integrity check; on both engines row counts,
// unique identifiers and every song's artist present), holds everything that
// was reported stored, and the next run works.
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {
struct Counts {
    int songs = -1;
    int artists = -1;
    bool operator==(const Counts &) const = default;
};

char *toString(const Counts &c) // for QCOMPARE's message
{
    return qstrdup(qPrintable(u"%1 songs, %2 artists"_s.arg(c.songs).arg(c.artists)));
}

// The checks that hold for any sound library; returns its counts.
Counts checkLibrary(const DatabaseConfig &config)
{
    Database db(config);
    if (config.engine == DatabaseConfig::SQLite) {
        const QString check = db.scalar(u"pragma integrity_check"_s).toString();
        if (check != u"ok"_s)
            qFatal("integrity check: %s", qPrintable(check));
    }
    Counts counts{db.scalar(u"select count(*) from vcdgqb"_s).toInt(),
                  db.scalar(u"select count(*) from gxflb"_s).toInt()};
    const auto zero = [&](const QString &sql, const char *what) {
        const int n = db.scalar(sql).toInt();
        if (n != 0)
            qFatal("%d rows break a rule: %s", n, what);
    };
    zero(u"select count(*) - count(distinct gqid) from vcdgqb"_s, "song identifiers are unique");
    zero(u"select count(*) - count(distinct serial) from vcdgqb"_s, "song codes are unique");
    zero(u"select count(*) - count(distinct swanid) from gxflb"_s, "artist identifiers are unique");
    zero(u"select count(*) from vcdgqb where swanid is not null and swanid not in (select swanid from gxflb)"_s,
         "every song's artist is in the artist table");
    zero(u"select count(*) from vcdgqb where songname is null or filepath is null"_s, "songs have names and paths");
    return counts;
}

struct Run {
    int exitCode;
    QString out;
};

Run runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(180000))
        qFatal("%s did not finish", qPrintable(program));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// True while another connection holds an open write transaction.
bool writerAtWork(const DatabaseConfig &config)
{
    DatabaseConfig probe = config;
    probe.busyTimeout = 0;
    if (config.engine == DatabaseConfig::SQLite) {
        try {
            Database db(probe);
            db.exec(u"begin immediate"_s);
            db.exec(u"rollback"_s);
            return false;
        } catch (const SqlError &e) {
            return e.detail().contains(u"locked"_s) || e.userText().contains(u"locked"_s); // the write lock is taken
        }
    }
    Database db(probe);
    return db.scalar(u"select count(*) from pg_stat_activity where datname = current_database() "_s
                     u"and pid <> pg_backend_pid() and backend_xid is not null"_s)
               .toInt()
           > 0;
}
} // namespace

class TestKilled : public QObject
{
    Q_OBJECT

private slots:
    void aKilledRebuildLeavesTheLibraryAsItWas()
    {
        TestLibrary lib;
        MediaTree small;
        for (int i = 0; i < 5; ++i)
            small.add(u"Main/Singer%1%2/Song %1.mpg"_s.arg(i).arg(i % 2));
        Run first = runProgram(QStringLiteral(TUNEKEEP_PATH),
                               {u"--folder"_s, lib.folder(), u"--rebuild"_s, small.path(u"Main"_s)});
        QVERIFY2(first.exitCode == 0, qPrintable(first.out));
        const Counts before = checkLibrary(lib.config());
        QCOMPARE(before, (Counts{5, 5}));

        MediaTree big;
        for (int a = 0; a < 200; ++a) {
            for (int s = 0; s < 100; ++s)
                big.add(u"Main/Band %1%2/Title %3.mpg"_s.arg(a).arg(a % 4).arg(s));
        }
        QProcess rebuild;
        rebuild.start(QStringLiteral(TUNEKEEP_PATH),
                      {u"--folder"_s, lib.folder(), u"--rebuild"_s, big.path(u"Main"_s)});
        QVERIFY(rebuild.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!writerAtWork(lib.config()) && rebuild.state() == QProcess::Running && waited.elapsed() < 60000)
            QTest::qWait(20);
        QVERIFY2(rebuild.state() == QProcess::Running, "the rebuild ended before it was seen writing");
        // Held still first, so that the kill is sure to come before its
        // commit: the rooms see only the old library while it is held.
        QVERIFY(::kill(pid_t(rebuild.processId()), SIGSTOP) == 0);
        QCOMPARE(checkLibrary(lib.config()), before);
        rebuild.kill();
        QVERIFY(rebuild.waitForFinished());
        QCOMPARE(rebuild.exitStatus(), QProcess::CrashExit);

        QCOMPARE(checkLibrary(lib.config()), before);
        // Nothing left behind stops the next rebuild.
        Run again = runProgram(QStringLiteral(TUNEKEEP_PATH),
                               {u"--folder"_s, lib.folder(), u"--rebuild"_s, big.path(u"Main"_s)});
        QVERIFY2(again.exitCode == 0, qPrintable(again.out));
        QCOMPARE(checkLibrary(lib.config()), (Counts{20000, 200}));
    }

    // The desk writes messages one after another; each run is killed at a
    // later moment, from before it opens the library to after its write.
    void aKilledDeskLosesNothingItReportedStored()
    {
        TestLibrary lib;
        QHash<qint64, QString> reported;
        static const QRegularExpression stored(u"Message (\\d+) for Room 1 stored"_s);
        int killed = 0;
        for (int i = 0; i < 24; ++i) {
            const QString text = u"Note %1 ‘quoted’ | and long "_s.arg(i) + QString(200, u'x');
            QProcess desk;
            desk.start(QStringLiteral(SERVICEDESK_PATH),
                       {u"--folder"_s, lib.folder(), u"message"_s, u"Room 1"_s, text});
            QVERIFY(desk.waitForStarted());
            QTest::qWait(10 * i);
            if (desk.state() == QProcess::Running) {
                desk.kill();
                ++killed;
            }
            QVERIFY(desk.state() == QProcess::NotRunning || desk.waitForFinished());
            const auto match = stored.match(QString::fromUtf8(desk.readAllStandardOutput()));
            if (match.hasMatch())
                reported.insert(match.captured(1).toLongLong(), text);
        }
        QVERIFY2(killed > 0, "no run was killed: the delays are all too long for this machine");

        checkLibrary(lib.config());
        Database db(lib.config());
        for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
            QCOMPARE(db.scalar(u"select sendinfor from managerinfor where id = ?"_s, {it.key()}).toString(),
                     it.value());
        }
        // No row is half written: each holds one of the whole texts.
        QSqlQuery rows = db.exec(u"select sendinfor from managerinfor"_s);
        int count = 0;
        while (rows.next()) {
            ++count;
            QVERIFY2(rows.value(0).toString().endsWith(QString(200, u'x')), qPrintable(rows.value(0).toString()));
        }
        QVERIFY(count >= reported.size());
        qInfo("%d of 24 desk runs killed; %lld messages reported stored, %d stored", killed, qint64(reported.size()),
              count);

        Run after = runProgram(QStringLiteral(SERVICEDESK_PATH),
                               {u"--folder"_s, lib.folder(), u"message"_s, u"Room 1"_s, u"After"_s});
        QVERIFY2(after.exitCode == 0, qPrintable(after.out));
    }
};

QTEST_GUILESS_MAIN(TestKilled)
#include "tst_killed.moc"
