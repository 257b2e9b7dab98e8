/*
 * Runs the load harness as a child process against the engine this test run uses, then reads the
 * JSON figures it writes and checks the check block. That block must show no lost, duplicated,
 * errored or unmarked items and a clean flag. All three tables must be written and found in equal
 * numbers, with at least one desk message and one search. The harness must finish within five
 * minutes and exit with code 0 before the figures are read.
 */
#include "support/TestDatabases.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A short load run of the harness on the engine under test: a few rooms and
// the desk write, search and poll for some seconds; every row written must be
// found once, every desk message handed over once, and nothing fails.
class TestLoadSmoke : public QObject
{
    Q_OBJECT

private slots:
    void fewRoomsLoseNothing();
};

void TestLoadSmoke::fewRoomsLoseNothing()
{
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    const QString json = cache.filePath(u"figures.json"_s);
    // Any engine other than SQLite is passed to the harness as postgresql.
    const bool sqlite = TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
    QProcess harness;
    harness.setProcessChannelMode(QProcess::MergedChannels);
    // Seed 13 makes the run repeatable, and --think and --keys each take two values here. The
    // cache and the JSON file live in the temporary directory, which goes away with the test.
    harness.start(QStringLiteral(BENCH_LOAD), {u"--engine"_s,  sqlite ? u"sqlite"_s : u"postgresql"_s,
                                               u"--rooms"_s,   u"5"_s,
                                               u"--seconds"_s, u"15"_s,
                                               u"--songs"_s,   u"3000"_s,
                                               u"--artists"_s, u"300"_s,
                                               u"--think"_s,   u"100"_s,
                                               u"500"_s,       u"--keys"_s,
                                               u"50"_s,        u"200"_s,
                                               u"--seed"_s,    u"13"_s,
                                               u"--cache"_s,   cache.path(),
                                               u"--json"_s,    json});
    // 300000 ms is five minutes; a harness still running by then fails the test here.
    QVERIFY(harness.waitForFinished(300000));
    const QByteArray output = harness.readAll();
    // The merged output is printed only on failure, so the log shows why the harness stopped
    // before QCOMPARE ends the test.
    if (harness.exitCode() != 0)
        qWarning().noquote() << QString::fromUtf8(output);
    QCOMPARE(harness.exitCode(), 0);

    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject figures = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject check = figures.value(u"check"_s).toObject();
    // toInt(-1) makes a missing or non-numeric count fail here rather than read as 0.
    QCOMPARE(check.value(u"lost"_s).toInt(-1), 0);
    QCOMPARE(check.value(u"duplicated"_s).toInt(-1), 0);
    QCOMPARE(check.value(u"errors"_s).toInt(-1), 0);
    QCOMPARE(check.value(u"messagesUnmarked"_s).toInt(-1), 0);
    QVERIFY(check.value(u"clean"_s).toBool());
    // The run did what a venue does: every kind of row, desk messages, searches.
    const QJsonArray tables = check.value(u"tables"_s).toArray();
    QCOMPARE(tables.size(), 3);
    for (const QJsonValue &t : tables) {
        const QJsonObject table = t.toObject();
        QVERIFY2(table.value(u"written"_s).toInt() > 0, qPrintable(table.value(u"table"_s).toString()));
        // Every row written must be found again, so the two counts of each table must match.
        QCOMPARE(table.value(u"found"_s).toInt(), table.value(u"written"_s).toInt());
    }
    QVERIFY(check.value(u"messagesSent"_s).toInt() > 0);
    QVERIFY(figures.value(u"searches"_s).toObject().value(u"all searches"_s).toObject().value(u"count"_s).toDouble()
            > 0);
}

QTEST_GUILESS_MAIN(TestLoadSmoke)
#include "tst_load_smoke.moc"
