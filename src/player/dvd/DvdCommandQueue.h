#pragma once
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

// Runs the DVD commands that can block (navigation events, seeks) on a thread
// of their own, one after the other, so that the user-interface thread never
// waits for the pipeline. A command still running after the time limit is
// reported once (stalled()); the commands after it wait their turn.
// Threading: post() and the signal on the user-interface thread; commands on
// the queue's thread (they keep their own references to what they touch).
class DvdCommandQueue : public QObject
{
    Q_OBJECT
public:
    explicit DvdCommandQueue(int limitMs, QObject *parent = nullptr);
    // Waits a moment for the command running; a command that hangs is left
    // to finish on its own.
    ~DvdCommandQueue() override;

    void post(const QByteArray &name, std::function<void()> command);
    // Nothing queued and nothing running.
    bool isIdle() const;

signals:
    void stalled(const QByteArray &command);

private:
    struct Shared;
    void watch();

    int m_limitMs;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    QTimer m_watch;
    quint64 m_reported = 0;
};
