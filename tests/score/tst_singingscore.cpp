// The score from sound to number: the singer comes from a file in place of
// the room's input (everything after the source is the room's pipeline), the
// reference from the song's own vocal side, read ahead as the player does.
#include "player/score/ScoreTexts.h"
#include "player/score/SingingScore.h"
#include "score/SungMelody.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class SingingScoreTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_song;
    std::optional<int> m_onTime;

    // Builds the source part of the input: the file is read and its WAV parsed. The path is quoted
    // so that names with spaces, such as the data tags used as file names, stay one property
    // value.
    QString fileSource(const QString &path) const { return u"filesrc location=\"%1\" ! wavparse"_s.arg(path); }

    // The score of a singer made of `voice` (mono); fails the test when none comes.
    SongScore sing(const std::vector<float> &voice, const QString &name, const QString &song = {})
    {
        // Each singer file is named after the caller's name. Rows with different names therefore
        // keep their own files in the shared folder.
        const QString singer = m_dir.filePath(name + u".wav"_s);
        // QVERIFY returns from the function it sits in, and sing() returns a SongScore, so the
        // check runs inside a void lambda. A failure is recorded there, but sing() carries on.
        [&] { QVERIFY(SungMelody::writeWav(singer, {voice})); }();
        SingingScore score;
        // The input is set before startSong. inputThatCannotBeOpened sees the refusal as soon as
        // startSong returns, so the input is opened there.
        score.setInput(fileSource(singer));
        // All four spies exist before startSong, so a refusal emitted from inside that call is
        // still counted.
        QSignalSpy ready(&score, &SingingScore::referenceReady);
        QSignalSpy ended(&score, &SingingScore::inputEnded);
        QSignalSpy scored(&score, &SingingScore::scored);
        QSignalSpy refused(&score, &SingingScore::cannotScore);
        // No ready-made reference is passed in the last field, unlike tst_scorescreen. The score
        // must build its own from the song file, and referenceReady reports when it has.
        score.startSong({song.isEmpty() ? m_song : song, false, u"1"_s, {}});
        // The QTRY macros also return on failure, hence the lambda.
        [&] {
            // The input's end and the reference can come in either order, so both are awaited,
            // each up to 20 s. A refusal ends both waits at once.
            QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1 || refused.count() > 0, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(ready.count() == 1 || refused.count() > 0, 20000);
        }();
        // scored is read right after finishSong with no wait, so the score has to come out of this
        // call.
        score.finishSong();
        if (scored.isEmpty() || !refused.isEmpty()) {
            qWarning() << "not scored:" << refused;
            // With total -1 and no lines, every range check in the callers fails, the silence
            // row's 0 to 0 included.
            return SongScore{{}, -1, {}, 0, 0, 0};
        }
        // The first emission's first argument, taken back out of its QVariant.
        return scored.first().first().value<SongScore>();
    }

private slots:
    // Runs once before any test. It makes the karaoke song that every sing() without its own song
    // is scored against.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_song = m_dir.filePath(u"song.wav"_s);
        QVERIFY(SungMelody::writeKaraokeSong(m_song));
    }

    // The columns are a pitch shift in semitones, the lateness in ms, the voice level and the
    // inclusive range the total must fall in. For example, a voice one octave below must still
    // score 90 to 100, while one semitone sharp must score at most 39.
    void singers_data()
    {
        QTest::addColumn<double>("semitones");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("the song's own singer") << 0.0 << 0 << 0.3 << 95 << 100;
        QTest::newRow("the same, quietly") << 0.0 << 0 << 0.05 << 95 << 100;
        QTest::newRow("a semitone sharp throughout") << 1.0 << 0 << 0.3 << 0 << 39;
        QTest::newRow("an octave below") << -12.0 << 0 << 0.3 << 90 << 100;
        // Silence must score exactly 0, not merely low.
        QTest::newRow("silence") << 0.0 << 0 << 0.0 << 0 << 0;
    }
    void singers()
    {
        QFETCH(double, semitones);
        QFETCH(int, lateMs);
        QFETCH(double, level);
        QFETCH(int, least);
        QFETCH(int, most);
        const SongScore score =
            sing(SungMelody::voice(semitones, lateMs, level), QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(score.total >= least && score.total <= most,
                 qPrintable(
                     u"score %1, lines %2, %3 ms behind"_s.arg(score.total).arg(score.lines.size()).arg(score.lagMs)));
        QCOMPARE(score.file, m_song);
        // Two lines come back even for silence, so each line of the melody is scored whether or
        // not anything was sung.
        QCOMPARE(score.lines.size(), 2); // the melody's two lines
    }

    // The same voice is sung on time and 150 ms late. The totals may differ by at most 10 points,
    // and the measured lag must grow by 150 ms, give or take 16.
    void lateSingerIsCompensated()
    {
        const SongScore onTime = sing(SungMelody::voice(), u"ontime"_s);
        const SongScore late = sing(SungMelody::voice(0, 150), u"late"_s);
        QVERIFY2(std::abs(late.total - onTime.total) <= 10,
                 qPrintable(u"on time %1, late %2"_s.arg(onTime.total).arg(late.total)));
        // The delay is measured, to a frame.
        QVERIFY2(std::abs(late.lagMs - onTime.lagMs - 150) <= 16,
                 qPrintable(u"%1 ms against %2 ms"_s.arg(late.lagMs).arg(onTime.lagMs)));
    }

    // A video's two audio streams: the first with the singer, the second
    // without (the karaoke one), both the same music.
    void videoWithAVocalStream()
    {
        const QString withSinger = m_dir.filePath(u"with.wav"_s);
        const QString without = m_dir.filePath(u"without.wav"_s);
        // The voice is mixed into the accompaniment sample by sample. The track with the singer
        // holds both, the karaoke track only the music, and each is written as two equal channels.
        const std::vector<float> music = SungMelody::accompaniment();
        std::vector<float> sung = SungMelody::voice();
        for (size_t i = 0; i < sung.size(); ++i)
            sung[i] += music[i];
        QVERIFY(SungMelody::writeWav(withSinger, {sung, sung}));
        QVERIFY(SungMelody::writeWav(without, {music, music}));
        const QString video = m_dir.filePath(u"two streams.mkv"_s);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The two -map options keep the stream order: the track with the singer first, the one
        // without second, both as FLAC in one Matroska file.
        ffmpeg.start(u"ffmpeg"_s,
                     {u"-hide_banner"_s, u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, withSinger, u"-i"_s,
                      without, u"-map"_s, u"0:a"_s, u"-map"_s, u"1:a"_s, u"-c:a"_s, u"flac"_s, video});
        QVERIFY2(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0, "ffmpeg (Debian package ffmpeg) failed");
        // The singer is the plain voice. A total of 95 or more against the video is the same bar
        // as the song's own singer.
        const SongScore score = sing(SungMelody::voice(), u"two streams"_s, video);
        QVERIFY2(score.total >= 95, qPrintable(QString::number(score.total)));
        QCOMPARE(score.file, video);
    }

    // A CD+G song sounds from the audio file beside it.
    void cdgSongWithItsAudio()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(u"cdg"_s));
        // The graphics file is named Song.cdg, while its audio beside it is song.WAV. Finding that
        // audio means matching the base name and extension regardless of case.
        const QString graphics = m_dir.filePath(u"cdg/Song.cdg"_s);
        QFile file(graphics);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 7200 zero bytes: the graphics' content plays no part in the score.
        file.write(QByteArray(24 * 300, '\0'));
        file.close();
        QVERIFY(SungMelody::writeKaraokeSong(m_dir.filePath(u"cdg/song.WAV"_s)));
        const SongScore score = sing(SungMelody::voice(), u"cdg singer"_s, graphics);
        QVERIFY2(score.total >= 95, qPrintable(QString::number(score.total)));
        // The score names the song as given, the .cdg file, not the audio it was sung against.
        QCOMPARE(score.file, graphics);
    }

    void songsThatCannotBeScored_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dvd");
        QTest::addColumn<QString>("reason");
        // Each row gives a file name relative to the temporary folder, whether it is a disc, and
        // the reason text expected. missing.wav and the VIDEO_TS file are never written.
        QTest::newRow("no vocal track") << u"plain.wav"_s << false << ScoreTexts::NoVocalTrack;
        QTest::newRow("a disc") << u"VIDEO_TS/VIDEO_TS.IFO"_s << true << ScoreTexts::DiscNotScored;
        QTest::newRow("a missing file") << u"missing.wav"_s << false << ScoreTexts::NotDecoded;
        QTest::newRow("a MIDI file without words") << u"tune.mid"_s << false << ScoreTexts::NoMelody;
    }
    void songsThatCannotBeScored()
    {
        QFETCH(QString, file);
        QFETCH(bool, dvd);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(file);
        // Every row writes all the files again under the same names. The row under test then finds
        // its file whatever order the rows run in.
        QVERIFY(SungMelody::writePlainSong(m_dir.filePath(u"plain.wav"_s)));
        QFile midi(m_dir.filePath(u"tune.mid"_s));
        QVERIFY(midi.open(QIODevice::WriteOnly));
        // The length 26 is given explicitly because the literal holds zero bytes, where a char
        // pointer alone would stop.
        midi.write(QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x04\x00\xff\x2f\x00", 26));
        midi.close();
        const QString singer = m_dir.filePath(u"quiet.wav"_s);
        // The singer does sing, so a refusal is about the song and not about silence.
        QVERIFY(SungMelody::writeWav(singer, {SungMelody::voice()}));

        SingingScore score;
        score.setInput(fileSource(singer));
        QSignalSpy scored(&score, &SingingScore::scored);
        QSignalSpy refused(&score, &SingingScore::cannotScore);
        score.startSong({path, dvd, u"1"_s, {}});
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
        // The refusal carries the song's path first and the reason text second.
        QCOMPARE(refused.first().at(0).toString(), path);
        QCOMPARE(refused.first().at(1).toString(), reason);
        // After refusing, the score is no longer listening to the input.
        QVERIFY(!score.isListening());
        score.finishSong();
        // Events get 50 ms to run, so even a late score would be seen.
        QTest::qWait(50);
        QVERIFY(scored.isEmpty());
    }

    // The input cannot be opened: the song is not scored, and says why.
    void inputThatCannotBeOpened()
    {
        SingingScore score;
        // No element of this name exists, so the input cannot be built.
        score.setInput(u"no-such-element-here"_s);
        QSignalSpy refused(&score, &SingingScore::cannotScore);
        score.startSong({m_song, false, u"1"_s, {}});
        // Counted with no wait: the refusal comes from inside startSong.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().at(1).toString(), ScoreTexts::NoInput);
    }
};

// Unlike tst_scorescreen, no window is shown, so a core application without a display is enough.
QTEST_GUILESS_MAIN(SingingScoreTest)
#include "tst_singingscore.moc"
