// "Tunekeep --measure-loudness" from a terminal, on the engine of this run:
// measures what is missing, says how much, and a second run finds nothing
// left; a wrong option gets the usage.
#include "shared/Database.h"
#include "singer/Tones.h"
#include "support/TestDatabases.h"
#include "support/TunekeepRun.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class MeasureCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void measuresWhatIsMissing()
    {
        TestLibrary lib;
        const QString tree = lib.folder() + u"media/Songs1"_s;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(QDir().mkpath(tree + u"/Singer%1"_s.arg(i)));
            QVERIFY(writeTone(tree + u"/Singer%1/song.wav"_s.arg(i), 300 + 100 * i, 1, 0.2));
        }
        QCOMPARE(runTunekeep(lib.folder(), {u"--rebuild"_s, tree}).exitCode, 0);

        const TunekeepRun first = runTunekeep(lib.folder(), {u"--measure-loudness"_s, u"--jobs"_s, u"2"_s});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(u"on 2 workers"_s), qPrintable(first.out));
        QVERIFY2(first.out.contains(u"4 songs measured, 0 could not be read"_s), qPrintable(first.out));
        {
            Database db(lib.config());
            QCOMPARE(db.scalar(u"select count(*) from loudness where integrated is not null"_s).toInt(), 4);
        }
        const TunekeepRun second = runTunekeep(lib.folder(), {u"--measure-loudness"_s});
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.out.contains(u"0 songs measured"_s), qPrintable(second.out));
    }

    void wrongOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no number") << QStringList{u"--measure-loudness"_s, u"--jobs"_s};
        QTest::newRow("zero workers") << QStringList{u"--measure-loudness"_s, u"--jobs"_s, u"0"_s};
        QTest::newRow("unknown") << QStringList{u"--measure-loudness"_s, u"--fast"_s};
    }

    void wrongOptions()
    {
        QFETCH(QStringList, args);
        TestLibrary lib;
        const TunekeepRun run = runTunekeep(lib.folder(), args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"--jobs N"_s), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(MeasureCommandTest)
#include "tst_measurecommand.moc"
