// "Tunekeep --measure-loudness" from a terminal, on the engine of this run:
// measures what is missing, says how much, and a second run finds nothing
// left; files it cannot measure are named and do not hold it up; a wrong
// option gets the usage.
#include "shared/Database.h"
#include "singer/Tones.h"
#include "support/TestDatabases.h"
#include "support/TunekeepRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

    // An MP4 cut short (the first third of a file with H.264 video) can
    // leave the decoders waiting without an end: each such file is given up
    // within its limit, named with the reason, and the run goes on to the
    // rest, on one worker as on two.
    void cutShortFilesAreGivenUpAndNamed_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one worker") << 1;
        QTest::newRow("two workers") << 2;
    }

    void cutShortFilesAreGivenUpAndNamed()
    {
        QFETCH(int, jobs);
        TestLibrary lib;
        const QString tree = lib.folder() + u"media/Songs1"_s;
        QFile whole(QStringLiteral(TEST_MEDIA_DIR "/stereo.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray firstThird = whole.read(whole.size() / 3);
        const QStringList cut{tree + u"/Singer1/Cut One.mp4"_s, tree + u"/Singer2/Cut Two.mp4"_s};
        for (const QString &path : cut) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(firstThird);
        }
        QVERIFY(QDir().mkpath(tree + u"/Singer3"_s));
        QVERIFY(writeTone(tree + u"/Singer3/Whole.wav"_s, 440, 1, 0.2));
        QCOMPARE(runTunekeep(lib.folder(), {u"--rebuild"_s, tree}).exitCode, 0);

        QElapsedTimer clock;
        clock.start();
        const TunekeepRun run =
            runTunekeep(lib.folder(), {u"--measure-loudness"_s, u"--jobs"_s, QString::number(jobs)});
        qInfo("%d worker(s): ended after %lld ms", jobs, clock.elapsed());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(u"1 songs measured, 2 could not be read"_s), qPrintable(run.out));
        for (const QString &path : cut) {
            QVERIFY2(run.out.contains(u"The loudness of %1 cannot be measured: "_s.arg(path)), qPrintable(run.out));
        }
        // Within the limits: no more than the stall limit for each file the
        // worker tries, with a margin for starting and the rebuilt library.
        QVERIFY2(clock.elapsed() < 2 * 15000 + 20000, qPrintable(QString::number(clock.elapsed())));
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from loudness where integrated is null"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select count(*) from loudness where integrated is not null"_s).toInt(), 1);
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
