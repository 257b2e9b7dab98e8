#include "player/playback/LoudnessReadAhead.h"

#include "player/media/LoudnessGain.h"
#include "player/playback/PlaybackLog.h"
#include "shared/Database.h"
#include "shared/LoudnessTable.h"

#include <QTimer>

#include <cmath>
#include <memory>

// Lives on the read-ahead thread; its connection is opened, used and closed
// there only. A connection that failed is dropped and opened anew at the
// next read, and a library out of reach is logged once, not at every read.
class LoudnessReadAhead::Worker : public QObject
{
public:
    Worker(const DatabaseConfig &library, double targetLufs)
        : m_config(library)
        , m_target(targetLufs)
    {}

    // The gains of those files read before the first failure; the rest are unread.
    void read(const QStringList &files, QHash<QString, double> &gains, QStringList &unread)
    {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString &file = files.at(i);
            try {
                if (!m_db)
                    m_db = std::make_unique<Database>(m_config);
                const std::optional<LoudnessTable::Row> row = LoudnessTable::find(*m_db, file);
                gains.insert(
                    file,
                    row && row->integratedLufs ? LoudnessGain::gainDb(
                        LoudnessGain::Measurement{*row->integratedLufs, row->peakDbfs.value_or(-HUGE_VAL)}, m_target)
                                               : 0.0);
            } catch (const VenueError &e) {
                m_db.reset();
                if (!m_outOfReach)
                    qCWarning(lcPlayback).noquote() << "loudness not read ahead:" << e.logText();
                m_outOfReach = true;
                unread = files.mid(i);
                return;
            }
        }
        if (m_outOfReach)
            qCInfo(lcPlayback) << "loudness read ahead again";
        m_outOfReach = false;
    }

private:
    DatabaseConfig m_config;
    double m_target;
    std::unique_ptr<Database> m_db;
    bool m_outOfReach = false;
};

LoudnessReadAhead::LoudnessReadAhead(const DatabaseConfig &library, double targetLufs, QObject *parent)
    : QObject(parent)
    , m_worker(new Worker(library, targetLufs))
{
    m_thread.setObjectName(QStringLiteral("LoudnessReadAhead"));
    m_thread.start();
    m_worker->moveToThread(&m_thread);
}

LoudnessReadAhead::~LoudnessReadAhead()
{
    Worker *worker = std::exchange(m_worker, nullptr);
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void LoudnessReadAhead::readAhead(const QStringList &files)
{
    QStringList wanted;
    for (const QString &file : files) {
        if (file.isEmpty() || m_asked.contains(file) || !LoudnessTable::isMeasurable(file))
            continue;
        const auto known = m_known.constFind(file);
        if (known != m_known.cend() && !known->age.hasExpired(KeepMs))
            continue;
        m_asked.insert(file);
        wanted.append(file);
    }
    if (wanted.isEmpty())
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker, wanted] {
        QHash<QString, double> gains;
        QStringList unread;
        worker->read(wanted, gains, unread);
        // `this` outlives the worker: the destructor waits for this read.
        QMetaObject::invokeMethod(
            this, [this, gains, unread] { receive(gains, unread); }, Qt::QueuedConnection);
    });
}

void LoudnessReadAhead::receive(const QHash<QString, double> &gains, const QStringList &unread)
{
    for (auto it = gains.cbegin(); it != gains.cend(); ++it) {
        Known &known = m_known[it.key()];
        known.gainDb = it.value();
        known.age.start();
        m_asked.remove(it.key());
    }
    // Asked again after a pause (or at the next read-ahead before it); a
    // value known before stays in use meanwhile.
    for (const QString &file : unread)
        m_asked.remove(file);
    if (!unread.isEmpty())
        QTimer::singleShot(RetryMs, this, [this, unread] { readAhead(unread); });
    emit batchRead(int(gains.size()), int(unread.size()));
}

double LoudnessReadAhead::gainDb(const QString &file) const
{
    const auto known = m_known.constFind(file);
    return known == m_known.cend() ? 0.0 : known->gainDb;
}
