#pragma once
#include "player/services/RoomStatus.h"

#include <QMutex>
#include <QObject>
#include <QTimer>

class DeskPoll;

// What the room's screen shows, taken on the screen's thread: the queue
// entry playing (its file, name and artist; no file: nothing plays), the
// songs waiting after it, paused or not, the fire alarm shown or not.
struct RoomSnapshot {
    QString file;
    QString songName;
    QString artist;
    int waiting = 0;
    bool paused = false;
    bool alarmShown = false;

    bool operator==(const RoomSnapshot &) const = default;
};

// Writes the room's status row from the snapshots the screen hands over.
// The screen's thread calls offer() as often as it likes: it only keeps the
// latest snapshot. The writes run on the reporter's own thread (the desk
// poll's), through the poll's connection: every WriteIntervalMs, and at once
// when the song changes. A write that fails is logged and tried again at the
// next change or interval; the screen never hears of it.
class RoomStatusReporter : public QObject
{
    Q_OBJECT
public:
    static constexpr int WriteIntervalMs = 5000;

    // `poll` must outlive the reporter and live on the same thread.
    explicit RoomStatusReporter(DeskPoll &poll, QObject *parent = nullptr);

    // Any thread: the screen's latest state.
    void offer(const RoomSnapshot &snapshot);

    // On the reporter's thread: writes start (the first as soon as there is a
    // snapshot) or stop.
    void start(int intervalMs = WriteIntervalMs);
    void stop();

    // On the reporter's thread: how many writes were tried, and failed.
    int attempts() const { return m_attempts; }
    int failures() const { return m_failures; }

signals:
    // A write was tried (on the reporter's thread).
    void written(bool ok);

private:
    void writeLatest();
    // Asks for one write on the reporter's thread, unless one is asked for already.
    void writeSoon();

    DeskPoll &m_poll;
    QTimer m_interval;
    mutable QMutex m_mutex;
    RoomSnapshot m_latest;      // guarded by m_mutex
    bool m_have = false;        // guarded by m_mutex
    QString m_offeredFile;      // guarded by m_mutex
    bool m_writeQueued = false; // guarded by m_mutex
    int m_attempts = 0;
    int m_failures = 0;
};
