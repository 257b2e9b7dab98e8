/*
 * Runs posted commands in order on one worker thread and reports a command that runs too long.
 * post() queues a named command and wakes the worker. The worker takes commands one at a time and
 * records the name, a serial and the start time. A timer on the owner's thread reads that record
 * and emits stalled() once per command that passes the limit. The destructor stops the worker and
 * waits for it only a short time.
 */
#include "player/dvd/DvdCommandQueue.h"

#include "player/dvd/DvdLog.h"
#include "shared/LogFile.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

// Held through a shared_ptr by both the queue and its thread, so a detached thread keeps it alive
// after the queue is gone.
struct DvdCommandQueue::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<QByteArray, std::function<void()>>> commands;
    bool stop = false;
    QByteArray running;
    quint64 serial = 0; // of the command running
    std::chrono::steady_clock::time_point since;
    std::promise<void> finished;
};

DvdCommandQueue::DvdCommandQueue(int limitMs, QObject *parent)
    : QObject(parent)
    , m_limitMs(limitMs)
    , m_shared(std::make_shared<Shared>())
{
    // The lambda captures its own shared_ptr instead of `this`, so nothing it touches dies with
    // the queue.
    m_thread = std::thread([shared = m_shared] {
        LogFile::nameThisThread("dvd commands");
        std::unique_lock lock(shared->mutex);
        for (;;) {
            // The predicate covers spurious wakeups and commands posted before the wait began.
            shared->wake.wait(lock, [&] { return shared->stop || !shared->commands.empty(); });
            // Stop is checked before the queue, so commands still queued at shutdown are discarded
            // at the clear below, never run.
            if (shared->stop)
                break;
            // Popping and setting `running` under one lock means isIdle() never sees both empty
            // while a command is about to run.
            auto [name, command] = std::move(shared->commands.front());
            shared->commands.pop_front();
            shared->running = name;
            ++shared->serial;
            shared->since = std::chrono::steady_clock::now();
            lock.unlock();
            command();
            // A capture's destructor that calls post() or isIdle() would deadlock on the
            // non-recursive mutex if it ran under the lock.
            command = nullptr; // its references go here, off the lock
            lock.lock();
            shared->running.clear();
        }
        shared->commands.clear();
        lock.unlock();
        shared->finished.set_value();
    });
    // A tenth of the limit, at least 50 ms: a limit of 2000 ms checks every 200 ms, a limit of 300
    // ms every 50 ms.
    m_watch.setInterval(std::max(50, limitMs / 10));
    connect(&m_watch, &QTimer::timeout, this, &DvdCommandQueue::watch);
    m_watch.start();
}

DvdCommandQueue::~DvdCommandQueue()
{
    std::future<void> done = m_shared->finished.get_future();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    // The future becomes ready only after the loop has left; after 2 s the thread is detached with
    // its own reference to Shared.
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        m_thread.join();
    } else {
        qCWarning(lcDvd) << "a DVD command still runs at shutdown; left to finish on its own";
        m_thread.detach();
    }
}

void DvdCommandQueue::post(const QByteArray &name, std::function<void()> command)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->commands.emplace_back(name, std::move(command));
    }
    m_shared->wake.notify_one();
}

bool DvdCommandQueue::isIdle() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->commands.empty() && m_shared->running.isEmpty();
}

void DvdCommandQueue::watch()
{
    QByteArray name;
    quint64 serial = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        // The serial starts at 0 and the first command gets 1, so a comparison with m_reported
        // (also 0) lets each command be reported once.
        if (m_shared->running.isEmpty() || m_shared->serial == m_reported)
            return;
        const auto age = std::chrono::steady_clock::now() - m_shared->since;
        if (age < std::chrono::milliseconds(m_limitMs))
            return;
        name = m_shared->running;
        serial = m_shared->serial;
    }
    // The signal is emitted after the lock is released, so a slot may call post() or isIdle().
    m_reported = serial;
    qCWarning(lcDvd) << "DVD command" << name << "did not finish within" << m_limitMs << "ms";
    emit stalled(name);
}
