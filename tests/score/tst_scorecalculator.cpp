// The score's arithmetic without sound: the credit of one frame, the singer's
// measured delay, lines weighed by their sung time, and the references that
// notes and MIDI files give.
#include "player/score/ContourReference.h"
#include "player/score/KarMelody.h"
#include "player/score/NoteReference.h"
#include "player/score/ScoreCalculator.h"

#include <QtTest>

#include <array>

namespace {

// The singer's pitch line of `reference`, `semitones` off and `lateMs` late,
// silent where `silentFrom` <= t < `silentTo`.
PitchContour sungFrom(const ScoreReference &reference, float semitones, qint64 lateMs, qint64 silentFrom = -1,
                      qint64 silentTo = -1)
{
    PitchContour contour;
    contour.startMs = -608; // room for an early singer
    for (qint64 t = contour.startMs; t < reference.lengthMs() + 608; t += PitchContour::HopMs) {
        const float wanted = reference.midiAt(t - lateMs);
        const bool silent = t >= silentFrom && t < silentTo;
        contour.midi.push_back(wanted > 0 && !silent ? wanted + semitones : 0.0f);
    }
    return contour;
}

NoteReference twoLines()
{
    // Line one: 128 frames sung; line two: 64 (times on the frame grid).
    return NoteReference({{0, 1024, 60}, {1024, 2048, 64}, {4096, 5120, 67}});
}

// A standard MIDI file: a variable-length number.
QByteArray vlq(quint32 value)
{
    QByteArray bytes(1, char(value & 0x7f));
    while (value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7f)));
    return bytes;
}

struct MidiEvent {
    quint32 tick;
    QByteArray bytes;
};

QByteArray track(QList<MidiEvent> events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent &a, const MidiEvent &b) { return a.tick < b.tick; });
    QByteArray body;
    quint32 last = 0;
    for (const MidiEvent &event : events) {
        body += vlq(event.tick - last) + event.bytes;
        last = event.tick;
    }
    body += vlq(0) + QByteArray("\xff\x2f\x00", 3);
    QByteArray chunk("MTrk");
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((body.size() >> shift) & 0xff);
    return chunk + body;
}

MidiEvent text(quint32 tick, const QByteArray &words)
{
    return {tick, QByteArray("\xff\x01", 2) + vlq(quint32(words.size())) + words};
}

QList<MidiEvent> notes(int channel, const QList<std::array<quint32, 3>> &tickLengthKey)
{
    QList<MidiEvent> events;
    for (const auto &[tick, length, key] : tickLengthKey) {
        const char on[] = {char(0x90 | channel), char(key), char(100)};
        const char off[] = {char(0x80 | channel), char(key), char(0)};
        events.append({tick, QByteArray(on, 3)});
        events.append({tick + length, QByteArray(off, 3)});
    }
    return events;
}

// At 480 ticks a quarter and the default tempo a tick is 1.0417 ms.
QByteArray karFile(bool withWords)
{
    QByteArray file("MThd\x00\x00\x00\x06\x00\x01\x00\x04\x01\xe0", 14);
    file += track({});
    QList<MidiEvent> words;
    if (withWords)
        words = {text(0, "@TA test"), text(960, "\\Hel"),  text(1440, "lo"),
                 text(1920, "there"), text(3840, "/Sing"), text(4320, "on")};
    file += track(words);
    // The melody starts a note on every syllable; the chords fall between them;
    // the drums hit on every syllable too but are never the melody.
    file += track(notes(2, {{960, 400, 60}, {1440, 400, 62}, {1920, 800, 64}, {3840, 400, 67}, {4320, 800, 65}}));
    file += track(notes(1, {{1200, 200, 48}, {2400, 400, 43}, {4000, 200, 41}})
                  + notes(9, {{960, 100, 36}, {1440, 100, 38}, {1920, 100, 36}, {3840, 100, 38}, {4320, 100, 36}}));
    return file;
}

} // namespace

class ScoreCalculatorTest : public QObject
{
    Q_OBJECT
private slots:
    void pitchCredit_data()
    {
        QTest::addColumn<float>("singer");
        QTest::addColumn<float>("reference");
        QTest::addColumn<double>("credit");
        QTest::newRow("on the note") << 60.0f << 60.0f << 1.0;
        QTest::newRow("a quarter tone off") << 60.5f << 60.0f << 1.0;
        QTest::newRow("three quarters off") << 59.25f << 60.0f << 0.5;
        QTest::newRow("a semitone sharp") << 61.0f << 60.0f << 0.0;
        QTest::newRow("a tone flat") << 58.0f << 60.0f << 0.0;
        QTest::newRow("an octave below") << 48.0f << 60.0f << 1.0;
        QTest::newRow("an octave above, a little off") << 72.3f << 60.0f << 1.0;
        QTest::newRow("two octaves below") << 36.0f << 60.0f << 1.0;
        QTest::newRow("an octave and a semitone") << 73.0f << 60.0f << 0.0;
        QTest::newRow("a fifth") << 67.0f << 60.0f << 0.0;
        QTest::newRow("silent singer") << 0.0f << 60.0f << 0.0;
        QTest::newRow("nothing wanted") << 60.0f << 0.0f << 0.0;
    }
    void pitchCredit()
    {
        QFETCH(float, singer);
        QFETCH(float, reference);
        QFETCH(double, credit);
        QVERIFY2(std::abs(ScoreCalculator::pitchCredit(singer, reference) - credit) < 1e-4,
                 qPrintable(QString::number(ScoreCalculator::pitchCredit(singer, reference))));
    }

    void singersScore_data()
    {
        QTest::addColumn<float>("semitones");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("total");
        QTest::newRow("on time, on the note") << 0.0f << 0 << 0 << 100;
        QTest::newRow("160 ms late") << 0.0f << 160 << 160 << 100;
        QTest::newRow("400 ms late") << 0.0f << 400 << 400 << 100;
        QTest::newRow("a little early") << 0.0f << -48 << -48 << 100;
        QTest::newRow("an octave below, late") << -12.0f << 96 << 96 << 100;
        // Only the timing part: 20 of 100.
        QTest::newRow("a semitone sharp") << 1.0f << 0 << 0 << 20;
        QTest::newRow("a tone flat") << -2.0f << 0 << 0 << 20;
    }
    void singersScore()
    {
        QFETCH(float, semitones);
        QFETCH(int, lateMs);
        QFETCH(int, lag);
        QFETCH(int, total);
        const NoteReference reference = twoLines();
        const SongScore score = ScoreCalculator::score(reference, sungFrom(reference, semitones, lateMs));
        QCOMPARE(score.lagMs, lag);
        QCOMPARE(score.total, total);
    }

    void linesWeighByTheirSungTime()
    {
        const NoteReference reference = twoLines();
        QCOMPARE(reference.lines().size(), 2);
        // The second line (1 s of the 3 s sung) left out.
        const SongScore score = ScoreCalculator::score(reference, sungFrom(reference, 0, 0, 3500, 6000), 0);
        QCOMPARE(score.lines, (QList<int>{100, 0}));
        QCOMPARE(score.total, 67);
        QCOMPARE(score.onTime, 2.0 / 3.0);
        // A quarter of the first line left out.
        const SongScore half = ScoreCalculator::score(reference, sungFrom(reference, 0, 0, 0, 512), 0);
        QCOMPARE(half.lines, (QList<int>{75, 100}));
        QCOMPARE(half.total, 83);
    }

    void silenceScoresNothing()
    {
        const NoteReference reference = twoLines();
        PitchContour silent;
        silent.midi.assign(500, 0.0f);
        const SongScore score = ScoreCalculator::score(reference, silent);
        QCOMPARE(score.total, 0);
        QCOMPARE(score.lines, (QList<int>{0, 0}));
        QCOMPARE(score.lagMs, 0);
    }

    void contourLinesSplitAtPauses()
    {
        PitchContour contour;
        contour.midi.assign(100, 62.0f);                   // 1.6 s sung
        contour.midi.insert(contour.midi.end(), 30, 0.0f); // a breath of 480 ms: the same line
        contour.midi.insert(contour.midi.end(), 50, 64.0f);
        contour.midi.insert(contour.midi.end(), 60, 0.0f); // a pause of 960 ms: a new line
        contour.midi.insert(contour.midi.end(), 50, 65.0f);
        const ContourReference reference(contour);
        const QList<ScoreLine> lines = reference.lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).startMs, 0);
        QCOMPARE(lines.at(0).endMs, 180 * 16);
        QCOMPARE(lines.at(1).startMs, 240 * 16);
        QCOMPARE(lines.at(1).endMs, 290 * 16);
        QCOMPARE(reference.midiAt(240 * 16 + 5), 65.0f);
        QCOMPARE(reference.midiAt(290 * 16), 0.0f);
    }

    void noteReferenceReadsOverlaps()
    {
        const NoteReference reference({{1000, 1500, 62}, {0, 500, 60}, {1400, 2000, 64}});
        QCOMPARE(reference.midiAt(-1), 0.0f);
        QCOMPARE(reference.midiAt(0), 60.0f);
        QCOMPARE(reference.midiAt(700), 0.0f);
        QCOMPARE(reference.midiAt(1200), 62.0f);
        QCOMPARE(reference.midiAt(1450), 64.0f); // the later note is the one sung
        QCOMPARE(reference.midiAt(1999), 64.0f);
        QCOMPARE(reference.lengthMs(), 2000);
    }

    void karMelodyFollowsTheWords()
    {
        const std::optional<NoteReference> melody = KarMelody::read(karFile(true));
        QVERIFY(melody);
        QCOMPARE(melody->notes().size(), 5);
        const QList<float> keys{60, 62, 64, 67, 65};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(melody->notes().at(i).midi, keys.at(i));
        QVERIFY(std::abs(melody->notes().at(0).startMs - 1000) <= 1);
        QVERIFY(std::abs(melody->notes().at(2).endMs - 2833) <= 1);
        // The lyric's two lines are the score's lines.
        QCOMPARE(melody->lines().size(), 2);
        QVERIFY(std::abs(melody->lines().at(1).startMs - 4000) <= 1);
        // Without words there is nothing to tell the melody by.
        QVERIFY(!KarMelody::read(karFile(false)));
        QVERIFY(!KarMelody::read(QByteArray("not a MIDI file")));
    }
};

QTEST_GUILESS_MAIN(ScoreCalculatorTest)
#include "tst_scorecalculator.moc"
