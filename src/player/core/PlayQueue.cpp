#include "player/core/PlayQueue.h"

#include "player/core/PlaybackControl.h"
#include "player/core/PlayerCoreLog.h"
#include "shared/Database.h"
#include "shared/VenueAssert.h"

#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString EntryColumns = u"xh, songname, artist, filepath, channel, volume, keyshift"_s;

// The view's order; ID only breaks ties that renumbering has not settled yet.
const QString ViewOrder = u" order by xh, pxh, id"_s;

QueueEntry entryOf(const QSqlQuery &query)
{
    QueueEntry entry;
    entry.xh = query.value(0).toInt();
    entry.songName = query.value(1).toString();
    entry.artist = query.value(2).toString();
    entry.filePath = query.value(3).toString();
    entry.channel = query.value(4).toInt();
    entry.volume = query.value(5).toInt();
    entry.key = query.value(6).toInt();
    return entry;
}

// Songs without a channel keep an empty one in the queue.
QVariant channelValue(int channel)
{
    return channel == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(channel);
}
} // namespace

QueueFullError::QueueFullError(int maxEntries)
    : VenueError(QStringLiteral("The play list is full: it holds at most %1 songs.").arg(maxEntries),
                 QStringLiteral("queue register limit %1 reached").arg(maxEntries))
{}

PlayQueue::PlayQueue(const Database &queueDb, PlaybackControl *playback, QObject *parent)
    : QObject(parent)
    , m_db(queueDb)
    , m_playback(playback)
    , m_now([] { return QDateTime::currentDateTime(); })
{}

void PlayQueue::open()
{
    VENUE_ASSERT_OWN_THREAD();
    // The key of each entry came after the first queue files: an older file
    // gets its column (at the end, where older programs do not look).
    if (m_db.exec(u"select * from tmp_musiclist where 1 = 0"_s).record().indexOf(u"keyshift"_s) < 0)
        m_db.exec(u"alter table tmp_musiclist add column keyshift integer not null default 0"_s);
    const int rows = count();
    m_nextXH = rows + 1;
    m_playXH = 1;
    if (rows > 0)
        qCInfo(lcPlayerCore) << "queue holds" << rows << "entries from an earlier run";
}

QList<QueueEntry> PlayQueue::entries() const
{
    VENUE_ASSERT_OWN_THREAD();
    QSqlQuery query =
        m_db.exec(u"select "_s + EntryColumns + u" from tmp_musiclist"_s + ViewOrder + u" limit ?"_s, {ViewRows});
    QList<QueueEntry> result;
    while (query.next())
        result.append(entryOf(query));
    return result;
}

int PlayQueue::count() const
{
    const int rows = m_db.scalar(u"select count(*) from tmp_musiclist"_s).toInt();
    return qMin(rows, ViewRows);
}

std::optional<QueueEntry> PlayQueue::entryAt(int xh) const
{
    // The view's cursor cannot move before its first row nor past its last.
    const int rows = count();
    if (rows == 0)
        return std::nullopt;
    const int row = qBound(1, xh, rows);
    QSqlQuery query = m_db.exec(
        u"select "_s + EntryColumns + u" from tmp_musiclist"_s + ViewOrder + u" limit 1 offset ?"_s, {row - 1});
    if (!query.next())
        return std::nullopt;
    return entryOf(query);
}

int PlayQueue::addSong(const SongRow &song)
{
    VENUE_ASSERT_OWN_THREAD();
    if (song.songName.isEmpty() || m_locked)
        return 0;
    if (m_nextXH > MaxEntries)
        throw QueueFullError(MaxEntries);
    const int n = m_nextXH;
    m_db.exec(
        u"insert into tmp_musiclist (xh, songname, artist, filepath, channel, volume) values (?, ?, ?, ?, ?, ?)"_s,
        {n, song.songName, song.artistName, song.filePath, channelValue(song.channel), song.volume});
    ++m_nextXH;
    emit changed();
    if (n == 1 && m_playback)
        m_playback->play();
    if (n >= 2) {
        if (const std::optional<QueueEntry> next = entryAt(m_playXH))
            emit nextSongChanged(next->songName);
    }
    return n;
}

int PlayQueue::addFiles(const QStringList &paths)
{
    VENUE_ASSERT_OWN_THREAD();
    QStringList files;
    for (const QString &path : paths) {
        if (!path.trimmed().isEmpty())
            files.append(path);
    }
    if (files.isEmpty() || m_locked)
        return 0;
    if (m_nextXH - 1 + files.size() > MaxEntries)
        throw QueueFullError(MaxEntries);
    {
        WriteTransaction transaction(m_db);
        QSqlQuery insert = m_db.prepare(
            u"insert into tmp_musiclist (xh, songname, artist, filepath, channel, volume) values (?, ?, ?, ?, ?, ?)"_s);
        int xh = m_nextXH;
        for (const QString &path : std::as_const(files))
            Database::run(insert, {xh++, nameFromPath(path), u" "_s, path, DefaultQueueChannel, DefaultQueueVolume});
        transaction.commit();
    }
    m_nextXH += int(files.size());
    emit changed();
    if (m_playback)
        m_playback->play();
    return int(files.size());
}

bool PlayQueue::remove(int xh)
{
    VENUE_ASSERT_OWN_THREAD();
    const QVariant id = idAt(xh);
    if (!id.isValid())
        return false;
    const int playing = playingXh();
    {
        WriteTransaction transaction(m_db);
        m_db.exec(u"delete from tmp_musiclist where id = ?"_s, {id});
        renumber();
        transaction.commit();
    }
    if (playing == xh) {
        // The entry after the one that played now holds its number.
        m_playingId = QVariant();
        m_playXH -= 1;
    } else {
        followPlayingEntry(playing);
    }
    if (!m_locked)
        m_nextXH = m_db.scalar(u"select count(*) from tmp_musiclist"_s).toInt() + 1;
    emit changed();
    announceNext();
    return true;
}

int PlayQueue::move(Move move, int currentXh)
{
    VENUE_ASSERT_OWN_THREAD();
    const int rows = count();
    if (rows < 2 || currentXh < 1 || currentXh > rows)
        return 0;
    const int playing = playingXh();
    const int firstWaiting = firstWaitingXh();
    // -1: has played, 0: plays, 1: waits. An entry moves only among its own
    // kind, so nothing passes over the playing entry and no waiting entry
    // goes before it.
    const auto kind = [&](int xh) {
        if (playing > 0)
            return xh < playing ? -1 : (xh == playing ? 0 : 1);
        return xh < firstWaiting ? -1 : 1;
    };
    int newXh = 0;
    int newPxh = 9;
    int cursor = 0;
    switch (move) {
    case Top:
        if (kind(currentXh) == 0)
            return 0;
        // A waiting entry becomes the next to play; one that has played goes
        // just before the playing one (or PlayXH), so it is not played again.
        newXh = kind(currentXh) > 0 || playing == 0 ? firstWaiting : playing;
        newPxh = 1;
        cursor = 1;
        break;
    case Up:
        if (currentXh < 2 || kind(currentXh - 1) != kind(currentXh))
            return 0;
        newXh = currentXh - 1;
        newPxh = 1;
        cursor = currentXh - 1;
        break;
    case Next:
        if (currentXh == rows || kind(currentXh + 1) != kind(currentXh))
            return 0;
        newXh = currentXh + 1;
        newPxh = 10;
        cursor = currentXh + 1;
        break;
    case Bottom:
        if (currentXh == rows || kind(rows) != kind(currentXh))
            return 0;
        newXh = rows;
        newPxh = 10;
        cursor = rows;
        break;
    }
    {
        WriteTransaction transaction(m_db);
        m_db.exec(u"update tmp_musiclist set xh = ?, pxh = ? where id = ?"_s, {newXh, newPxh, idAt(currentXh)});
        renumber();
        transaction.commit();
    }
    followPlayingEntry(playing);
    emit changed();
    announceNext();
    return cursor;
}

QVariant PlayQueue::idAt(int xh) const
{
    return m_db.scalar(u"select id from tmp_musiclist where xh = ? order by pxh, id limit 1"_s, {xh});
}

void PlayQueue::setPlayingEntry(int xh)
{
    m_playingId = idAt(xh);
}

void PlayQueue::clearPlayingEntry()
{
    m_playingId = QVariant();
}

int PlayQueue::playingXh() const
{
    if (!m_playingId.isValid())
        return 0;
    const QVariant xh = m_db.scalar(u"select xh from tmp_musiclist where id = ?"_s, {m_playingId});
    return xh.isValid() ? xh.toInt() : 0;
}

int PlayQueue::firstWaitingXh() const
{
    if (const int playing = playingXh())
        return playing + 1;
    // Between two songs of keep mode PlayXH is the entry that starts next;
    // an idle player starts again from the first entry.
    if (!m_sequencerIdle && !m_deletePlayed)
        return std::max(1, m_playXH);
    return 1;
}

bool PlayQueue::removePlayingEntry()
{
    VENUE_ASSERT_OWN_THREAD();
    const int xh = playingXh();
    if (xh == 0) {
        m_playingId = QVariant();
        return false;
    }
    return remove(xh);
}

void PlayQueue::followPlayingEntry(int before)
{
    // PlayXH keeps its distance to the playing entry wherever that entry
    // now stands (one past it once it started, on it while it loads).
    if (before == 0)
        return;
    if (const int after = playingXh())
        m_playXH += after - before;
}

QDate PlayQueue::eveningOf(const QDateTime &time) const
{
    // A night that goes on past midnight is still the evening it began.
    return time.addSecs(-EveningEndsAtHour * 3600).date();
}

void PlayQueue::setPlayingEntryKey(int semitones)
{
    if (!m_playingId.isValid())
        return;
    m_db.exec(u"update tmp_musiclist set keyshift = ? where id = ?"_s, {semitones, m_playingId});
    const QVariant file = m_db.scalar(u"select filepath from tmp_musiclist where id = ?"_s, {m_playingId});
    if (!file.isValid())
        return;
    const QDate evening = eveningOf(m_now());
    if (evening != m_evening) {
        m_eveningKeys.clear();
        m_evening = evening;
    }
    m_eveningKeys.insert(file.toString(), semitones);
}

int PlayQueue::startKey(const QueueEntry &entry) const
{
    if (entry.key != 0)
        return entry.key;
    if (eveningOf(m_now()) != m_evening) {
        m_eveningKeys.clear();
        return 0;
    }
    return m_eveningKeys.value(entry.filePath, 0);
}

void PlayQueue::lockForAlarm()
{
    VENUE_ASSERT_OWN_THREAD();
    m_locked = true;
    m_nextXH = 0;
}

void PlayQueue::renumber()
{
    // pxh 1 sorts a moved entry before the one holding its new number, 10
    // after it; numbering in that order closes the gap it left.
    QSqlQuery rows = m_db.exec(u"select id from tmp_musiclist order by xh, pxh, id"_s);
    QList<QVariant> ids;
    while (rows.next())
        ids.append(rows.value(0));
    QSqlQuery update = m_db.prepare(u"update tmp_musiclist set xh = ?, pxh = 9 where id = ?"_s);
    for (qsizetype i = 0; i < ids.size(); ++i)
        Database::run(update, {int(i + 1), ids[i]});
}

void PlayQueue::announceNext()
{
    const QVariant name = m_db.scalar(u"select songname from tmp_musiclist where xh = ?"_s, {m_playXH});
    if (name.isValid())
        emit nextSongChanged(name.toString());
}

void PlayQueue::clear()
{
    VENUE_ASSERT_OWN_THREAD();
    m_db.exec(u"delete from tmp_musiclist"_s);
    m_playingId = QVariant();
    m_nextXH = 1;
    emit changed();
}

void PlayQueue::replaceAll(const QList<QueueEntry> &newEntries)
{
    VENUE_ASSERT_OWN_THREAD();
    if (m_locked)
        return;
    if (newEntries.size() > MaxEntries)
        throw QueueFullError(MaxEntries);
    {
        WriteTransaction transaction(m_db);
        m_db.exec(u"delete from tmp_musiclist"_s);
        QSqlQuery insert = m_db.prepare(u"insert into tmp_musiclist (xh, songname, artist, filepath, channel, volume, "
                                        u"keyshift) values (?, ?, ?, ?, ?, ?, ?)"_s);
        int xh = 1;
        for (const QueueEntry &entry : newEntries)
            Database::run(insert,
                          {xh++, entry.songName, entry.artist, entry.filePath, entry.channel, entry.volume, entry.key});
        transaction.commit();
    }
    m_playingId = QVariant();
    m_nextXH = int(newEntries.size()) + 1;
    emit changed();
}

QString PlayQueue::nameFromPath(const QString &path)
{
    // completeBaseName keeps "a.b" of "a.b.mp4"; a name without extension stays whole.
    return QFileInfo(path).completeBaseName();
}
