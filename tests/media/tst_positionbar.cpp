// The position bar follows a real pipeline: it ticks while playing, in whole
// seconds, and stops ticking when the pipeline stops.
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/PositionBar.h"

#include <QSignalSpy>
#include <QTest>

class PositionBarTest : public QObject
{
    Q_OBJECT
private slots:
    void ticksWhilePlaying()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        PositionBar bar;
        bar.setEngine(&engine);
        QSignalSpy ticks(&bar, &PositionBar::timerTick);
        QCOMPARE(bar.maximum(), 1000); // as designed until the first tick
        engine.activate();
        engine.renderFile(testMedia(QStringLiteral("video.mp4"))); // 8 s
        QVERIFY(!bar.isTicking());
        engine.run();
        QVERIFY(bar.isTicking());
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 8000));

        int previous = -1;
        for (const QList<QVariant> &tick : ticks) {
            const int position = tick.at(0).toInt();
            QCOMPARE(tick.at(1).toInt(), 8);
            QVERIFY(position >= previous);
            previous = position;
        }
        // The third tick comes about three seconds in: whole seconds, not
        // milliseconds (a late timer on a busy machine may add one).
        QVERIFY2(previous >= 2 && previous <= 4, qPrintable(QString::number(previous)));
        QCOMPARE(bar.position(), previous);
        QCOMPARE(bar.maximum(), 8);

        engine.pause();
        QVERIFY(!bar.isTicking());
        const int count = ticks.count();
        QTest::qWait(1500);
        QCOMPARE(ticks.count(), count);
        engine.run();
        QVERIFY(ticks.wait(3000));
        engine.deactivate();
        QVERIFY(!bar.isTicking());
    }
};

QTEST_GUILESS_MAIN(PositionBarTest)
#include "tst_positionbar.moc"
