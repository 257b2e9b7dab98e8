#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

class Database;

// One song a room sang, as it goes into the library's play log. The record
// identity is made in the room and is unique in the library, so a record sent
// twice is kept once.
struct PlayRecord {
    QString recordId;
    QString room;
    QString filePath;
    QDateTime playedAt; // when the song started, local time
    int seconds = 0;    // how long it played
    int score = -1;     // the singer's score, 0..100 (-1: not scored)

    bool operator==(const PlayRecord &other) const = default;
};

// The room's side of the play log: every record is first kept in the queue
// database (the room's own file, always at hand), then sent to the library
// and forgotten once the library has it. A library out of reach only delays
// the records: they are sent again later, and a record the library already
// holds (sent just before the room lost its answer) is not counted twice.
// The library finds each record's song code by its file.
//
// User-interface thread; the databases belong to it.
class PlayOutbox : public QObject
{
    Q_OBJECT
public:
    // How long a room waits before trying an unreachable library again.
    static constexpr int RetryMs = 60000;

    // `queueDb` must outlive the outbox; its table is made here when the
    // queue file is older than the table.
    explicit PlayOutbox(const Database &queueDb, QObject *parent = nullptr);

    // The library to send to (null: keep everything until one is set).
    void setLibrary(const Database *library) { m_library = library; }

    // Keeps `record` and tries to send what is kept. Throws SqlError when the
    // queue database cannot keep it.
    void keep(const PlayRecord &record);

    // Sends every kept record; returns how many the library took (records it
    // already held count as taken). A failure leaves them kept, logs, and
    // tries again after RetryMs.
    int send();

    QList<PlayRecord> kept() const;

    // A new record identity, unique across rooms and runs.
    static QString newRecordId();

    // The text form of a play time in the log ("2026-12-13 21:05:00").
    static QString timeText(const QDateTime &time);
    // A score as stored: null when the song was not scored.
    static QVariant scoreValue(int score);

private:
    const Database &m_queueDb;
    const Database *m_library = nullptr;
    QTimer m_retry;
};
