#include "servicedesk/core/DeskLink.h"

#include "servicedesk/core/DeskLog.h"
#include "servicedesk/core/DeskReader.h"
#include "shared/Database.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <optional>

// Lives on the link's thread: the connection is opened, used and closed there only.
class DeskLink::Worker : public QObject
{
public:
    Worker(DeskLink *link, const DatabaseConfig &config, int pollMs)
        : m_link(link)
        , m_config(config)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(pollMs);
        connect(&m_timer, &QTimer::timeout, this, &Worker::poll);
    }

    // Runs `job`; on a failure the connection is dropped (the next job or
    // poll opens a new one) and the link told once. Returns the problem.
    QString attempt(const Job &job)
    {
        try {
            job(connection());
        } catch (const SqlError &e) {
            if (e.kind() == SqlError::Busy)
                return e.userText(); // others hold a lock: the library is there
            m_reader.reset();
            m_db.reset();
            qCWarning(lcDesk).noquote() << "library out of reach:" << e.logText();
            tellLink(QStringLiteral("The library cannot be reached: %1 The board shows what it knew; it comes back "
                                    "by itself when the library does.")
                         .arg(e.userText()));
            return e.userText();
        } catch (const VenueError &e) {
            return e.userText(); // a request refused for what it asked
        }
        tellLink({});
        return {};
    }

    void poll()
    {
        std::optional<DeskSnapshot> snapshot;
        attempt([&](const Database &db) {
            if (!m_reader)
                m_reader = std::make_unique<DeskReader>(db);
            snapshot = m_reader->read();
        });
        if (snapshot) {
            // A queued call to the link is dropped if the link is gone first.
            QMetaObject::invokeMethod(
                m_link, [link = m_link, snapshot = *snapshot] { emit link->polled(snapshot); }, Qt::QueuedConnection);
        }
        m_timer.start();
    }

    void pollSoon() { m_timer.start(0); }

private:
    const Database &connection()
    {
        // An open SQLite connection goes on reading a file that was deleted
        // or replaced; only the file's presence tells that it is gone.
        if (m_config.engine == DatabaseConfig::SQLite && !QFileInfo(m_config.sqliteFile).isFile()) {
            m_reader.reset();
            m_db.reset();
            throw SqlError(QStringLiteral("Could not find file '%1'.").arg(m_config.sqliteFile));
        }
        if (!m_db)
            m_db = std::make_unique<Database>(m_config);
        return *m_db;
    }

    // Only a change reaches the link: one notice while the library is gone.
    void tellLink(const QString &notice)
    {
        if (notice.isEmpty() == m_told.isEmpty())
            return;
        m_told = notice;
        QMetaObject::invokeMethod(
            m_link, [link = m_link, notice] { link->setNotice(notice); }, Qt::QueuedConnection);
    }

    DeskLink *m_link;
    DatabaseConfig m_config;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<DeskReader> m_reader;
    QTimer m_timer{this}; // a child, so it moves to the link's thread with the worker
    QString m_told;
};

DeskLink::DeskLink(const DatabaseConfig &library, int pollMs, QObject *parent)
    : QObject(parent)
    , m_config(library)
    , m_pollMs(pollMs)
{
    qRegisterMetaType<DeskSnapshot>();
    m_thread.setObjectName(QStringLiteral("desk link"));
}

DeskLink::~DeskLink()
{
    stop();
}

void DeskLink::start()
{
    if (m_worker)
        return;
    m_worker = new Worker(this, m_config, m_pollMs);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->poll(); }, Qt::QueuedConnection);
}

void DeskLink::stop()
{
    if (!m_worker)
        return;
    Worker *worker = std::exchange(m_worker, nullptr);
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void DeskLink::submit(Job job, QObject *context, Done done)
{
    if (!m_worker) {
        if (done)
            done(QStringLiteral("The desk is not connected to the library."));
        return;
    }
    // The answer goes through the link, which outlives its worker, and is
    // dropped there when the asker is gone.
    QPointer<QObject> answerTo = context;
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, job = std::move(job), answerTo, done = std::move(done)] {
            const QString problem = worker->attempt(job);
            if (!done)
                return;
            QMetaObject::invokeMethod(
                this,
                [answerTo, done, problem] {
                    if (answerTo)
                        done(problem);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void DeskLink::pollSoon()
{
    if (m_worker)
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->pollSoon(); }, Qt::QueuedConnection);
}

void DeskLink::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit libraryChanged(notice);
}
