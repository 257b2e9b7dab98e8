#include "player/services/RoomStatusReporter.h"

#include "player/services/DeskPoll.h"

RoomStatusReporter::RoomStatusReporter(DeskPoll &poll, QObject *parent)
    : QObject(parent)
    , m_poll(poll)
    , m_interval(this)
{
    connect(&m_interval, &QTimer::timeout, this, &RoomStatusReporter::writeLatest);
}

void RoomStatusReporter::offer(const RoomSnapshot &snapshot)
{
    bool songChanged = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_have && m_latest == snapshot)
            return;
        songChanged = !m_have || snapshot.file != m_offeredFile;
        m_latest = snapshot;
        m_offeredFile = snapshot.file;
        m_have = true;
    }
    // The interval's writes pick up other changes.
    if (songChanged)
        writeSoon();
}

void RoomStatusReporter::writeSoon()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_writeQueued)
            return; // one write to come takes the latest state anyway
        m_writeQueued = true;
    }
    // Runs on the reporter's thread, after the write under way (if any).
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_writeQueued)
                    return; // an interval's write came first
            }
            writeLatest();
        },
        Qt::QueuedConnection);
}

void RoomStatusReporter::start(int intervalMs)
{
    m_interval.setInterval(intervalMs);
    m_interval.start();
    writeSoon();
}

void RoomStatusReporter::stop()
{
    m_interval.stop();
}

void RoomStatusReporter::writeLatest()
{
    RoomSnapshot snapshot;
    {
        QMutexLocker lock(&m_mutex);
        m_writeQueued = false;
        if (!m_have || !m_interval.isActive()) // nothing yet, stopped, or not started
            return;
        snapshot = m_latest;
    }
    ++m_attempts;
    const bool ok = m_poll.writeStatus(snapshot);
    // The next interval counts from the end of this write: a change of song
    // does not bring the next regular write closer, nor does a slow write.
    m_interval.start();
    if (!ok)
        ++m_failures;
    emit written(ok);
}
