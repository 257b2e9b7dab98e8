// The messages between the manager and a player on the same computer.
#include "shared/PlayerLink.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// Each slot makes its own server name with uniqueName, a fixed prefix and a random 128-bit id, so
// tests running side by side do not reach one another's server.
class TestPlayerLink : public QObject
{
    Q_OBJECT

    static QString uniqueName() { return u"test-player-"_s + QUuid::createUuid().toString(QUuid::Id128); }

private slots:
    // Two separate uniqueName calls are used, so neither call can find a server: the close request
    // is granted at once with no error text, and there is no player to bring forward.
    void withoutAPlayerTheManagerGoesOnAtOnce()
    {
        QString error;
        QVERIFY(PlayerLink::askPlayerToClose(2000, &error, uniqueName()));
        QVERIFY(error.isEmpty());
        QVERIFY(!PlayerLink::bringPlayerToFront(uniqueName()));
    }

    void closeWaitsForThePlayersAnswer()
    {
        const QString name = uniqueName();
        PlayerMessageServer server;
        QVERIFY(server.listen(name));
        // Set inside the closeRequested handler before confirmClosed, so it is true only if the
        // answer came after the handler ran.
        bool released = false;
        connect(&server, &PlayerMessageServer::closeRequested, this, [&] {
            released = true; // the player lets go of the database before answering
            server.confirmClosed();
        });

        // -1 means no answer yet; the thread stores 1 or 0, and the value is atomic because the
        // main thread polls it.
        std::atomic<int> answer{-1};
        // askPlayerToClose blocks until the answer or the timeout, so it runs on its own thread
        // while QTRY_VERIFY_WITH_TIMEOUT spins the event loop that lets the server receive and
        // answer.
        std::thread manager([&] { answer = PlayerLink::askPlayerToClose(5000, nullptr, name) ? 1 : 0; });
        // The check waits 6000 ms, longer than the 5000 ms given to the call, so a slow answer is
        // still seen.
        QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 6000);
        manager.join();
        QCOMPARE(answer.load(), 1);
        QVERIFY(released);
    }

    void aPlayerThatDoesNotAnswerIsReported()
    {
        const QString name = uniqueName();
        PlayerMessageServer server;
        QVERIFY(server.listen(name));
        // The server never calls confirmClosed, so the 300 ms timeout decides the answer; the spy
        // proves the request did arrive once.
        QSignalSpy asked(&server, &PlayerMessageServer::closeRequested);

        std::atomic<int> answer{-1};
        QString error;
        std::thread manager([&] { answer = PlayerLink::askPlayerToClose(300, &error, name) ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 3000);
        manager.join();
        QCOMPARE(answer.load(), 0);
        QVERIFY(error.contains(u"did not close"_s));
        QCOMPARE(asked.count(), 1);
    }

    void activateAndSecondInstance()
    {
        const QString name = uniqueName();
        PlayerMessageServer first;
        QVERIFY(first.listen(name));
        QSignalSpy activated(&first, &PlayerMessageServer::activateRequested);

        PlayerMessageServer second;
        // Listening on a name already held fails, and that failure is how a second start detects
        // the first.
        QVERIFY(!second.listen(name)); // a second start finds the first

        std::atomic<int> listened{-1};
        std::thread start([&] { listened = PlayerLink::bringPlayerToFront(name) ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 3000);
        start.join();
        QCOMPARE(listened.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPlayerLink)
#include "tst_playerlink.moc"
