#include "player/services/DeskPollRunner.h"

#include "player/core/PlayOutbox.h"
#include "player/services/ServicesLog.h"
#include "shared/Database.h"

#include <atomic>
#include <memory>

// Lives on the poll thread; the DeskPoll's connection is opened, used and
// closed there only.
class DeskPollRunner::Worker : public QObject
{
public:
    Worker(const DatabaseConfig &library, const RoomIdentity &room)
        : poll(library, room)
        , reporter(poll, this)
    {}
    DeskPoll poll;
    RoomStatusReporter reporter; // writes the room's status row with the poll's connection

    // The plays the room kept in its queue file go to the library through the
    // poll's connection, so a library that does not answer never holds up the
    // screen. The queue file gets a connection of this thread's own.
    void sendPlays()
    {
        if (!hasQueue || !playsWaiting.exchange(false))
            return;
        try {
            if (!outbox) {
                queueDb = std::make_unique<Database>(queue);
                outbox = std::make_unique<PlayOutbox>(*queueDb);
            }
            outbox->setLibrary(&poll.connection());
            outbox->send();
            outbox->setLibrary(nullptr); // the poll may close its connection before the next time
            if (!outbox->kept().isEmpty())
                playsWaiting = true; // tried again at the next poll
        } catch (const VenueError &error) {
            if (outbox)
                outbox->setLibrary(nullptr);
            playsWaiting = true;
            qCDebug(lcServices).noquote() << "plays not sent yet:" << error.logText();
        }
    }
    DatabaseConfig queue;
    bool hasQueue = false;
    std::atomic<bool> playsWaiting{true}; // what an earlier run could not send, at the first poll
    std::unique_ptr<Database> queueDb;
    std::unique_ptr<PlayOutbox> outbox; // on queueDb
};

DeskPollRunner::DeskPollRunner(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("desk poll"));
}

DeskPollRunner::~DeskPollRunner()
{
    stop();
}

void DeskPollRunner::start(const DatabaseConfig &library, const RoomIdentity &room)
{
    if (m_worker)
        return;
    m_worker = new Worker(library, room);
    m_thread.start();
    m_worker->moveToThread(&m_thread);
    RoomStatusReporter *reporter = &m_worker->reporter;
    QMetaObject::invokeMethod(reporter, [reporter] { reporter->start(); });
}

void DeskPollRunner::stop()
{
    if (!m_worker)
        return;
    Worker *worker = std::exchange(m_worker, nullptr);
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void DeskPollRunner::poll()
{
    if (!m_worker)
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker] {
        const DeskPoll::Result result = worker->poll.poll();
        const QString notice = worker->poll.notice();
        worker->sendPlays();
        // `this` outlives the worker: stop() waits for this run before deleting it.
        QMetaObject::invokeMethod(
            this, [this, result, notice] { emit polled(result, notice); }, Qt::QueuedConnection);
    });
}

void DeskPollRunner::acknowledge(const QList<qint64> &ids)
{
    if (!m_worker)
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker, ids] {
        const bool allMarked = worker->poll.acknowledge(ids);
        QMetaObject::invokeMethod(
            this, [this, allMarked] { emit acknowledged(allMarked); }, Qt::QueuedConnection);
    });
}

void DeskPollRunner::offerStatus(const RoomSnapshot &snapshot)
{
    if (m_worker)
        m_worker->reporter.offer(snapshot); // keeps the latest under its own lock
}

void DeskPollRunner::sendPlaysFrom(const DatabaseConfig &queue)
{
    if (!m_worker)
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, queue] {
        worker->queue = queue;
        worker->hasQueue = true;
    });
}

void DeskPollRunner::playsWaiting()
{
    if (m_worker)
        m_worker->playsWaiting = true;
}
