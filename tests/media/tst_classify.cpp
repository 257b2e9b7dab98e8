// Media classification with MediaInfo on every container the tests make, the
// classification rules on their own, and the output level arithmetic.
#include "media/TestMedia.h"
#include "player/media/MediaClassifier.h"
#include "player/media/OutputLevel.h"

#include <QTest>

// Each data-driven slot is paired with a _data method that fills its rows, and QTest runs the slot
// once per row.
class ClassifyTest : public QObject
{
    Q_OBJECT
private slots:
    void containers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("audioCount");
        QTest::addColumn<QString>("codecStart"); // first characters of the video codec
        QTest::addColumn<bool>("multiStream");
        QTest::addColumn<bool>("programStream");
        QTest::newRow("wav") << "stereo.wav"
                             << "WAVE" << 1 << "" << false << false;
        QTest::newRow("mp3") << "stereo.mp3"
                             << "MPEG AUDIO" << 1 << "" << false << false;
        QTest::newRow("mp4") << "stereo.mp4"
                             << "MPEG-4" << 1 << "AVC" << false << false;
        QTest::newRow("mkv") << "stereo.mkv"
                             << "MATROSKA" << 1 << "AVC" << true << false;
        QTest::newRow("avi") << "stereo.avi"
                             << "AVI" << 1 << "MPEG-4" << true << false;
        // MPEG-2 video makes any file a program-stream case.
        QTest::newRow("ts") << "stereo.ts"
                            << "MPEG-TS" << 1 << "MPEG-2" << true << true;
        // Both program-stream rows expect multiStream to be false even with two audio streams,
        // while Matroska and transport streams expect it to be true.
        QTest::newRow("ps one stream") << "stereo.mpg"
                                       << "MPEG-PS" << 1 << "MPEG-2" << false << true;
        QTest::newRow("ps two streams") << "streams2.mpg"
                                        << "MPEG-PS" << 2 << "MPEG-2" << false << true;
        QTest::newRow("mkv three streams") << "streams3.mkv"
                                           << "MATROSKA" << 3 << "MPEG-4" << true << false;
        QTest::newRow("ts three streams") << "streams3.ts"
                                          << "MPEG-TS" << 3 << "MPEG-2" << true << true;
        // The two IFO rows differ only in the case of the file name and expect the same result.
        QTest::newRow("dvd folder") << "VIDEO_TS/VIDEO_TS.IFO"
                                    << "MPEG-PS" << 1 << "MPEG-2" << false << true;
        QTest::newRow("dvd folder, other case") << "VIDEO_TS/video_ts.ifo"
                                                << "MPEG-PS" << 1 << "MPEG-2" << false << true;
        // Unrecognised or empty content still counts as examined, but yields an empty format, no
        // audio and no video codec.
        QTest::newRow("random bytes") << "random.mp3"
                                      << "" << 0 << "" << false << false;
        QTest::newRow("empty") << "empty.mp3"
                               << "" << 0 << "" << false << false;
    }

    void containers()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(int, audioCount);
        QFETCH(QString, codecStart);
        QFETCH(bool, multiStream);
        QFETCH(bool, programStream);
        const MediaLayout layout = classifyMedia(testMedia(file));
        // examined must be true on every row here; only the missing file in
        // missingFileIsNotExamined leaves it false.
        QVERIFY(layout.examined);
        QCOMPARE(layout.format, format);
        QCOMPARE(layout.audioCount, audioCount);
        // startsWith of an empty prefix is always true, so the emptiness check makes an empty
        // codecStart require an empty codec; the failure message shows the actual codec.
        QVERIFY2(layout.videoCodec.startsWith(codecStart) && (codecStart.isEmpty() == layout.videoCodec.isEmpty()),
                 qPrintable(layout.videoCodec));
        QCOMPARE(layout.multiStream, multiStream);
        QCOMPARE(layout.programStream, programStream);
    }

    void missingFileIsNotExamined()
    {
        QVERIFY(!classifyMedia(testMedia(QStringLiteral("no such file.mkv"))).examined);
        // An ordinary file path is expected back from examinedFileFor unchanged.
        QCOMPARE(examinedFileFor(QStringLiteral("/songs/a.mkv")), QStringLiteral("/songs/a.mkv"));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("audioCount");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("multiStream");
        QTest::addColumn<bool>("programStream");
        // The rows expect programStream for an MPEG-2 format, for a codec starting with MPEG-2, or
        // for MPEG-PS with more than one audio stream; MPEG-1 video alone does not set it.
        QTest::newRow("avi") << "AVI" << 1 << "XVID" << true << false;
        QTest::newRow("ps, one audio") << "MPEG-PS" << 1 << "" << false << false;
        QTest::newRow("ps, two audio") << "MPEG-PS" << 2 << "" << false << true;
        QTest::newRow("mpeg-2 format") << "MPEG-2" << 0 << "" << false << true;
        QTest::newRow("mpeg-2 codec prefix") << "MPEG-4" << 1 << "MPEG-2V" << false << true;
        QTest::newRow("mpeg-1 codec") << "MPEG-PS" << 1 << "MPEG-1V" << false << false;
        QTest::newRow("ts and mpeg-2") << "MPEG-TS" << 2 << "MPEG-2V" << true << true;
    }

    void rules()
    {
        QFETCH(QString, format);
        QFETCH(int, audioCount);
        QFETCH(QString, codec);
        QFETCH(bool, multiStream);
        QFETCH(bool, programStream);
        // layoutFrom applies the classification rules to the given values with no file involved.
        const MediaLayout layout = layoutFrom(format, audioCount, codec);
        QCOMPARE(layout.multiStream, multiStream);
        QCOMPARE(layout.programStream, programStream);
    }

    void outputLevel_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("songVolume");
        QTest::addColumn<int>("level");
        // The rows expect bar * songVolume / 100 rounded half to even: 65535 * 50 / 100 = 32767.5
        // gives 32768, 0.5 gives 0 and 1.5 gives 2.
        QTest::newRow("full") << 65535 << 100 << 65535;
        QTest::newRow("half rounds to even up") << 65535 << 50 << 32768; // 32767.5
        QTest::newRow("half rounds to even down") << 1 << 50 << 0;       // 0.5
        QTest::newRow("one and a half") << 3 << 50 << 2;                 // 1.5
        // 25000 * 33 / 100 is exactly 8250, and 1001 * 7 / 100 = 70.07 rounds down to 70.
        QTest::newRow("below half") << 25000 << 33 << 8250;
        QTest::newRow("above half") << 1001 << 7 << 70; // 70.07
        QTest::newRow("zero bar") << 0 << 80 << 0;
    }

    void outputLevel()
    {
        QFETCH(int, bar);
        QFETCH(int, songVolume);
        QFETCH(int, level);
        // outputLevelFor takes plain ints, so the rows can compare its result directly with the
        // expected level.
        QCOMPARE(outputLevelFor(bar, songVolume), level);
    }
};

QTEST_GUILESS_MAIN(ClassifyTest)
#include "tst_classify.moc"
