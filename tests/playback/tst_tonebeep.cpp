// The beep: a tone of its own length through the audio output given, and a
// beep that cannot sound ends at once instead of hanging.
#include "player/media/ToneBeep.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class ToneBeepTest : public QObject
{
    Q_OBJECT
private slots:
    void soundsForItsLength()
    {
        // A synchronised sink takes the tone in real time.
        ToneBeep beep(MediaOutputSettings::discarding());
        QSignalSpy finished(&beep, &ToneBeep::finished);
        QElapsedTimer clock;
        clock.start();
        beep.beep();
        QVERIFY(beep.isSounding());
        QVERIFY(finished.wait(5000));
        QVERIFY2(clock.elapsed() >= ToneBeep::DurationMs - 20, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!beep.isSounding());
        // Again, and again before the first ended: one end for the last.
        beep.beep();
        beep.beep();
        QVERIFY(finished.wait(5000));
        QTest::qWait(ToneBeep::DurationMs * 2);
        QCOMPARE(finished.count(), 2);
    }

    void unusableOutputEndsAtOnce()
    {
        ToneBeep beep({QStringLiteral("fakesink"), QStringLiteral("no-such-sink-element")});
        QSignalSpy finished(&beep, &ToneBeep::finished);
        beep.beep();
        QVERIFY(finished.count() == 1 || finished.wait(2000));
        QVERIFY(!beep.isSounding());
    }
};

QTEST_GUILESS_MAIN(ToneBeepTest)
#include "tst_tonebeep.moc"
