#pragma once
#include "player/services/DeskPoll.h"
#include "player/services/RoomStatusReporter.h"

#include <QList>
#include <QObject>
#include <QThread>

// Runs the desk poll on a thread of its own with its own connection, so a
// library server that does not answer never freezes the room's screen. A
// poll or an acknowledgement is asked for from the owner's thread; its
// answer comes back there as a signal.
class DeskPollRunner : public QObject
{
    Q_OBJECT
public:
    explicit DeskPollRunner(QObject *parent = nullptr);
    ~DeskPollRunner() override; // stops, waiting for a poll under way

    // Starts the thread; its connection opens at the first poll.
    void start(const DatabaseConfig &library, const RoomIdentity &room);
    // Waits for a poll under way; the connection closes on its own thread.
    void stop();
    bool isRunning() const { return m_worker != nullptr; }

    // One run of the poll; polled() follows (nothing when not running).
    void poll();
    // Marks the messages acknowledged; acknowledged() follows.
    void acknowledge(const QList<qint64> &ids);
    // What the screen shows now; the room's status row is written from it on
    // the poll's thread (nothing when not running).
    void offerStatus(const RoomSnapshot &snapshot);
    // The room's plays kept in the queue file `queue` are sent to the library
    // at the polls, on the poll's thread, while some are waiting.
    void sendPlaysFrom(const DatabaseConfig &queue);
    // A play was kept: sent at the next poll (any thread).
    void playsWaiting();

signals:
    // The poll's result and the library notice after it (also when the
    // runner stopped meanwhile: isRunning() tells).
    void polled(const DeskPoll::Result &result, const QString &notice);
    void acknowledged(bool allMarked);

private:
    class Worker;
    QThread m_thread;
    Worker *m_worker = nullptr;
};
