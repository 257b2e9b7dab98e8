// The DVD commands' own thread: posting never waits, commands run one after
// the other in order, a command past the time limit is reported once, and
// the queue goes away without waiting for a command that hangs.
#include "player/dvd/DvdCommandQueue.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

class DvdCommandQueueTest : public QObject
{
    Q_OBJECT
private slots:
    void runsInOrderOffTheCallersThread()
    {
        // The argument is the time limit used for the stall report; none of these short commands
        // comes near it.
        DvdCommandQueue queue(1000);
        std::mutex mutex;
        QList<int> order;
        std::atomic<bool> offThread{true};
        const auto caller = std::this_thread::get_id();
        // Five commands of 20 ms each take about 100 ms, so the queue is still busy right after
        // posting, and 2000 leaves ample margin.
        for (int i = 0; i < 5; ++i)
            queue.post("step", [&, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // offThread starts true, and only a command run on the caller's thread clears it.
                if (std::this_thread::get_id() == caller)
                    offThread = false;
                std::lock_guard lock(mutex);
                order.append(i);
            });
        QVERIFY(!queue.isIdle());
        QVERIFY(QTest::qWaitFor([&] { return queue.isIdle(); }, 2000));
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(offThread);
    }

    void slowCommandReportedOnce()
    {
        DvdCommandQueue queue(200);
        QSignalSpy stalled(&queue, &DvdCommandQueue::stalled);
        std::atomic<bool> release{false};
        std::atomic<bool> nextRan{false};
        QElapsedTimer clock;
        clock.start();
        queue.post("hangs", [&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        queue.post("after", [&] { nextRan = true; });
        QVERIFY(clock.elapsed() < 100); // posting does not wait
        // wait runs the event loop, so the signal emitted from the queue's thread can reach the
        // spy.
        QVERIFY(stalled.wait(2000));
        QCOMPARE(stalled.at(0).at(0).toByteArray(), QByteArray("hangs"));
        // 600 ms is three more time limits of 200, yet the count must stay at one report.
        QTest::qWait(600);
        QCOMPARE(stalled.count(), 1);
        // The second command may not start while the first still runs.
        QVERIFY(!nextRan);
        release = true;
        QVERIFY(QTest::qWaitFor([&] { return nextRan.load(); }, 2000));
        QCOMPARE(stalled.count(), 1);
    }

    void goesAwayWhileACommandHangs()
    {
        // The flag is shared so that it outlives the queue and this test while the left-behind
        // command still polls it.
        auto release = std::make_shared<std::atomic<bool>>(false);
        QElapsedTimer clock;
        {
            DvdCommandQueue queue(100);
            queue.post("hangs", [release] {
                while (!*release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
            // Gives the queue's thread time to start the hanging command, so that destruction
            // meets a running command.
            QTest::qWait(50);
            clock.start();
        }
        // The clock starts just before the scope ends, so it measures only the queue's
        // destruction.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        *release = true; // the left thread ends by itself
        // Gives the left thread time to see the release before the process ends.
        QTest::qWait(50);
    }
};

// QTEST_MAIN creates the application object whose event loop qWaitFor and QSignalSpy::wait use.
QTEST_MAIN(DvdCommandQueueTest)
#include "tst_dvdcommandqueue.moc"
