/*
 * Stores each play record in the room's queue database first, then copies everything kept to the
 * library's playlog in one transaction and deletes those rows locally in a second. A failed send
 * leaves the rows in place and starts a single-shot timer that calls send again after RetryMs; a
 * successful send stops it. The record identity makes the library's insert skip rows it already
 * holds, so sending again stores nothing twice.
 */
#include "player/core/PlayOutbox.h"

#include "player/core/PlayerCoreLog.h"
#include "shared/Database.h"

#include <QUuid>

using namespace Qt::StringLiterals;

PlayOutbox::PlayOutbox(const Database &queueDb, QObject *parent)
    : QObject(parent)
    , m_queueDb(queueDb)
{
    // The table is made only when absent, so a queue file without it gains it here.
    m_queueDb.exec(u"create table if not exists playoutbox (recordid text primary key, roomno text not null, "
                   u"filepath text, playedat text not null, seconds integer not null, score integer)"_s);
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &PlayOutbox::send);
}

QString PlayOutbox::newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QVariant PlayOutbox::scoreValue(int score)
{
    // A negative score, such as -1, becomes a null int so the score column stays empty; any other
    // score is bound as it is.
    return score >= 0 ? QVariant(score) : QVariant(QMetaType::fromType<int>()); // null: not scored
}

QString PlayOutbox::timeText(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

void PlayOutbox::keep(const PlayRecord &record)
{
    m_queueDb.exec(
        u"insert into playoutbox (recordid, roomno, filepath, playedat, seconds, score) values (?, ?, ?, ?, ?, ?)"_s,
        {record.recordId, record.room, record.filePath, timeText(record.playedAt), record.seconds,
         scoreValue(record.score)});
    // A reachable library gets the record at once; an unreachable one leaves it kept, and the
    // retry timer takes over.
    send();
}

QList<PlayRecord> PlayOutbox::kept() const
{
    QSqlQuery query = m_queueDb.exec(
        u"select recordid, roomno, filepath, playedat, seconds, score from playoutbox order by playedat, recordid"_s);
    QList<PlayRecord> records;
    while (query.next()) {
        records.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        QDateTime::fromString(query.value(3).toString(), u"yyyy-MM-dd HH:mm:ss"_s),
                        query.value(4).toInt(), query.value(5).isNull() ? -1 : query.value(5).toInt()});
    }
    return records;
}

int PlayOutbox::send()
{
    // With no library set, nothing is sent and the retry timer is not started.
    if (!m_library)
        return 0;
    int sent = 0;
    try {
        const QList<PlayRecord> records = kept();
        if (records.isEmpty())
            return 0;
        {
            WriteTransaction transaction(*m_library);
            QSqlQuery insert = m_library->prepare(
                u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds, score) "
                u"values (?, ?, (select min(serial) from vcdgqb where filepath = ?), ?, ?, ?, ?) "
                u"on conflict (recordid) do nothing"_s);
            for (const PlayRecord &r : records)
                Database::run(insert, {r.recordId, r.room, r.filePath, r.filePath, timeText(r.playedAt), r.seconds,
                                       scoreValue(r.score)});
            transaction.commit();
        }
        // Only what the library holds now is forgotten; a crash before this
        // sends those records again, and the library keeps them once.
        WriteTransaction transaction(m_queueDb);
        QSqlQuery remove = m_queueDb.prepare(u"delete from playoutbox where recordid = ?"_s);
        for (const PlayRecord &r : records)
            Database::run(remove, {r.recordId});
        transaction.commit();
        sent = int(records.size());
        m_retry.stop();
    } catch (const VenueError &e) {
        qCWarning(lcPlayerCore).noquote() << "plays kept in the room, to be sent later:" << e.logText();
        m_retry.start();
    }
    return sent;
}
