// Equal loudness on both engines: songs measured in the background (stored
// at once, resumed after a stop, kept across a rebuild unless the file
// changed) and played at one loudness, never above full scale.
#include "manager/LibraryGenerator.h"
#include "manager/loudness/LoudnessMeter.h"
#include "manager/loudness/LoudnessScan.h"
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/LoudnessGain.h"
#include "shared/Database.h"
#include "shared/LoudnessTable.h"
#include "singer/Tones.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ebur128.h>

using namespace Qt::StringLiterals;

namespace {

// Rebuilds the library from one main folder.
bool rebuild(const TestLibrary &lib, const QString &mainFolder)
{
    LibraryGenerator generator(lib.config(), {{mainFolder}, {}, 0x0409});
    generator.setPlayerCloser([](QString *) { return true; });
    return generator.run().succeeded();
}

double dbOf(double amplitude)
{
    return 20 * std::log10(amplitude);
}

// The integrated loudness of what reaches the sink when `file` plays with
// the gain the player takes from the library.
double loudnessAtTheSink(const QString &file, double gainDb)
{
    GstMediaEngine engine(MediaOutputSettings::discarding());
    engine.activate();
    engine.setLoudnessGainDb(gainDb);
    GstElement *output = nullptr;
    g_object_get(engine.pipeline(), "audio-sink", &output, nullptr);
    AudioProbe probe(output, "sink-resample", "src");
    gst_object_unref(output);
    engine.renderFile(file);
    QSignalSpy completed(&engine, &MediaEngine::completed);
    engine.run();
    if (!completed.wait(15000))
        return 0;
    const auto buffers = probe.buffers();
    if (buffers.empty())
        return 0;
    ebur128_state *meter = ebur128_init(2, static_cast<unsigned long>(buffers.front().rate), EBUR128_MODE_I);
    std::vector<double> frames;
    for (const ProbedBuffer &b : buffers)
        for (size_t i = 0; i < b.left.size(); ++i) {
            frames.push_back(b.left[i]);
            frames.push_back(b.right[i]);
        }
    ebur128_add_frames_double(meter, frames.data(), frames.size() / 2);
    double loudness = 0;
    ebur128_loudness_global(meter, &loudness);
    ebur128_destroy(&meter);
    return loudness;
}

int rowCount(const Database &db)
{
    return db.scalar(u"select count(*) from loudness"_s).toInt();
}

} // namespace

class LoudnessTest : public QObject
{
    Q_OBJECT
private slots:
    // The gain for a measurement: towards the target, never past full scale.
    void gainTowardsTheTarget_data()
    {
        QTest::addColumn<bool>("measured");
        QTest::addColumn<double>("lufs");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("gain");
        QTest::newRow("never measured") << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("quiet, room to rise") << true << -28.0 << -20.0 << 12.0;
        QTest::newRow("quiet, peak limits") << true << -28.0 << -3.0 << 3.0;
        QTest::newRow("loud is lowered") << true << -8.0 << -0.5 << -8.0;
        QTest::newRow("peak over full scale") << true << -20.0 << 0.5 << -0.5;
        QTest::newRow("silence") << true << -HUGE_VAL << -HUGE_VAL << 0.0;
    }

    void gainTowardsTheTarget()
    {
        QFETCH(bool, measured);
        QFETCH(double, lufs);
        QFETCH(double, peak);
        QFETCH(double, gain);
        std::optional<LoudnessGain::Measurement> m;
        if (measured)
            m = LoudnessGain::Measurement{lufs, peak};
        QCOMPARE(LoudnessGain::gainDb(m, -16.0), gain);
    }

    // Songs in the containers a venue has, video or not: their sound is
    // measured (the test files carry a 500 Hz and a 1200 Hz tone, each at
    // 1/8 of full scale).
    void measuresEveryContainer_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"stereo.mp3", "stereo.mp4", "stereo.mkv", "stereo.avi", "stereo.ts", "stereo.mpg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void measuresEveryContainer()
    {
        QFETCH(QString, file);
        const LoudnessMeter::Result r = LoudnessMeter::measure(testMedia(file));
        QVERIFY(r.integratedLufs && r.peakDbfs);
        QVERIFY2(r.seconds > 2.5, qPrintable(QString::number(r.seconds)));
        QVERIFY2(*r.integratedLufs > -20 && *r.integratedLufs < -3, qPrintable(QString::number(*r.integratedLufs)));
    }

    // A file that is missing or not a song: a clear error naming it.
    void unreadableFiles()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath(u"notes.mp3"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("these are not the songs you are looking for");
        text.close();
        for (const QString &path : {text.fileName(), dir.filePath(u"gone.mp3"_s)}) {
            try {
                LoudnessMeter::measure(path);
                QFAIL("measured");
            } catch (const LoudnessError &e) {
                QVERIFY2(e.userText().contains(path), qPrintable(e.userText()));
            }
        }
    }

    // Two songs 12 dB apart: after measuring they reach the sink within 1 LU
    // of each other (and of the target); before, they play as recorded.
    void twoSongsPlayEquallyLoud()
    {
        MediaTree tree;
        tree.addFolder(u"M/Quiet1"_s);
        tree.addFolder(u"M/Loud1"_s);
        const QString quiet = tree.path(u"M/Quiet1/quiet.wav"_s);
        const QString loud = tree.path(u"M/Loud1/loud.wav"_s);
        QVERIFY(writeTone(quiet, 1000, 3, 0.063));
        QVERIFY(writeTone(loud, 1000, 3, 0.251));
        TestLibrary lib;
        QVERIFY(rebuild(lib, tree.path(u"M"_s)));
        Database db(lib.config());
        QVERIFY(!LoudnessTable::find(db, quiet)); // not measured: plays as recorded

        const LoudnessScan::Result result = LoudnessScan(lib.config()).run();
        QVERIFY2(result.succeeded(), qPrintable(result.error));
        QCOMPARE(result.measured, 2);
        const auto quietRow = LoudnessTable::find(db, quiet);
        const auto loudRow = LoudnessTable::find(db, loud);
        QVERIFY(quietRow && quietRow->integratedLufs && loudRow && loudRow->integratedLufs);
        QVERIFY(std::abs(*loudRow->integratedLufs - *quietRow->integratedLufs - 12.0) < 0.2);
        QVERIFY(std::abs(*loudRow->peakDbfs - dbOf(0.251)) < 0.1);

        const auto gainOf = [](const LoudnessTable::Row &row) {
            return LoudnessGain::gainDb(LoudnessGain::Measurement{*row.integratedLufs, *row.peakDbfs}, -16.0);
        };
        const double quietHeard = loudnessAtTheSink(quiet, gainOf(*quietRow));
        const double loudHeard = loudnessAtTheSink(loud, gainOf(*loudRow));
        qInfo("at the sink: %.2f and %.2f LUFS (as recorded %.2f and %.2f)", quietHeard, loudHeard,
              *quietRow->integratedLufs, *loudRow->integratedLufs);
        QVERIFY(std::abs(quietHeard - loudHeard) <= 1.0);
        QVERIFY(std::abs(loudHeard - -16.0) <= 1.0);
        // A song never measured: unchanged.
        QVERIFY(std::abs(loudnessAtTheSink(loud, 0) - *loudRow->integratedLufs) <= 0.5);
    }

    // Stopped half-way, a run keeps what it measured; the next run measures
    // only the rest.
    void stoppedRunResumes()
    {
        MediaTree tree;
        QStringList files;
        for (int i = 0; i < 6; ++i) {
            tree.addFolder(u"M/Singer%1"_s.arg(i));
            files.append(tree.path(u"M/Singer%1/song%1.wav"_s.arg(i)));
            QVERIFY(writeTone(files.last(), 300 + 100 * i, 1, 0.3));
        }
        TestLibrary lib;
        QVERIFY(rebuild(lib, tree.path(u"M"_s)));

        LoudnessScan first(lib.config(), 1);
        QStringList firstFiles;
        first.setProgress([&](int done, int, const QString &file) {
            firstFiles.append(file);
            if (done == 3)
                first.requestStop();
        });
        const LoudnessScan::Result stopped = first.run();
        QVERIFY(stopped.stopped);
        QCOMPARE(stopped.measured, 3);
        Database db(lib.config());
        QCOMPARE(rowCount(db), 3);

        LoudnessScan second(lib.config(), 3);
        QStringList secondFiles;
        second.setProgress([&](int, int, const QString &file) { secondFiles.append(file); });
        const LoudnessScan::Result resumed = second.run();
        QVERIFY(resumed.succeeded());
        QCOMPARE(resumed.total, 3);
        QCOMPARE(resumed.measured, 3);
        QCOMPARE(rowCount(db), 6);
        for (const QString &file : firstFiles)
            QVERIFY(!secondFiles.contains(file));
        const LoudnessScan::Result nothingLeft = LoudnessScan(lib.config()).run();
        QCOMPARE(nothingLeft.total, 0);
    }

    // A rebuild numbers the songs anew: unchanged files keep their
    // measurement; a changed file loses its own and is measured again; a
    // file that cannot be decoded is noted once, with a message in the log.
    void rebuildKeepsUnchangedFiles()
    {
        MediaTree tree;
        for (const QString &name : {u"B"_s, u"C"_s})
            tree.addFolder(u"M/"_s + name + u"1"_s);
        const QString same = tree.path(u"M/B1/same.wav"_s);
        const QString changed = tree.path(u"M/C1/changed.wav"_s);
        QVERIFY(writeTone(same, 500, 1, 0.06));
        QVERIFY(writeTone(changed, 500, 1, 0.06));
        TestLibrary lib;
        QVERIFY(rebuild(lib, tree.path(u"M"_s)));
        QCOMPARE(LoudnessScan(lib.config()).run().measured, 2);
        Database db(lib.config());
        const double before = *LoudnessTable::find(db, same)->integratedLufs;
        const QString sameStamp = db.scalar(u"select measured from loudness where filepath = ?"_s, {same}).toString();

        // The changed file: the same size, 12 dB louder, a later time.
        QVERIFY(writeTone(changed, 500, 1, 0.06 * 3.98));
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(!LoudnessTable::find(db, changed)); // plays as recorded until measured again
        tree.addFolder(u"M/A1"_s);                  // sorts first: every song gets a new number
        QVERIFY(writeTone(tree.path(u"M/A1/new.wav"_s), 700, 1, 0.3));
        tree.add(u"M/A1/broken.mp3"_s);
        QFile broken(tree.path(u"M/A1/broken.mp3"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4000, '\x5a'));
        broken.close();
        QVERIFY(rebuild(lib, tree.path(u"M"_s)));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"broken\\.mp3 cannot be measured"_s));
        const LoudnessScan::Result again = LoudnessScan(lib.config()).run();
        QCOMPARE(again.dropped, 1);
        QCOMPARE(again.total, 3); // the changed, the new and the broken file
        QCOMPARE(again.measured, 2);
        QCOMPARE(again.failed, 1);
        QCOMPARE(*LoudnessTable::find(db, same)->integratedLufs, before);
        QCOMPARE(db.scalar(u"select measured from loudness where filepath = ?"_s, {same}).toString(), sameStamp);
        QVERIFY(std::abs(*LoudnessTable::find(db, changed)->integratedLufs - before - 12.0) < 0.2);
        const auto brokenRow = LoudnessTable::find(db, tree.path(u"M/A1/broken.mp3"_s));
        QVERIFY(brokenRow && !brokenRow->integratedLufs);    // noted: plays as recorded
        QCOMPARE(LoudnessScan(lib.config()).run().total, 0); // not tried again
    }
};

QTEST_GUILESS_MAIN(LoudnessTest)
#include "tst_loudness.moc"
