#pragma once
#include "servicedesk/core/DeskRows.h"
#include "shared/DatabaseConfig.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

class Database;

// The desk window's way to the library: one connection owned by a thread of
// its own, which polls every `pollMs` and runs the window's requests in turn,
// so a library that is slow or gone never freezes the window. A library that
// goes away costs one notice (libraryChanged), and the link keeps trying with
// a new connection at every poll until it is back; the waits are the
// [Database] settings' ones, as the rooms have them.
// Threading: created, called and destroyed on the window's thread; its
// signals and the requests' answers arrive there.
class DeskLink : public QObject
{
    Q_OBJECT
public:
    // A new order shows within a poll and the time the poll takes.
    static constexpr int DefaultPollMs = 1000;

    // Work for the link's thread on its connection; throws VenueError.
    using Job = std::function<void(const Database &)>;
    // The answer on the window's thread: empty when the job succeeded, else
    // the text for the clerk.
    using Done = std::function<void(const QString &problem)>;

    explicit DeskLink(const DatabaseConfig &library, int pollMs = DefaultPollMs, QObject *parent = nullptr);
    ~DeskLink() override;

    // Starts the thread and the first poll at once.
    void start();
    // Waits for the job under way, then closes the connection on its thread.
    void stop();

    // Runs `job` after what is already queued; `done` is called on the
    // window's thread unless `context` is gone by then.
    void submit(Job job, QObject *context, Done done);
    // Polls as soon as the thread is free (after a change of the window's own).
    void pollSoon();

    bool libraryGone() const { return !m_notice.isEmpty(); }
    const QString &notice() const { return m_notice; }

signals:
    void polled(const DeskSnapshot &snapshot);
    // The library went away (`notice` says so for the window) or came back (empty).
    void libraryChanged(const QString &notice);

private:
    class Worker;
    void setNotice(const QString &notice);

    DatabaseConfig m_config;
    int m_pollMs;
    QThread m_thread;
    Worker *m_worker = nullptr;
    QString m_notice;
};
