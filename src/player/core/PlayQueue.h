#pragma once
#include "player/core/QueueEntry.h"
#include "player/core/SongRow.h"
#include "shared/VenueError.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Database;
class PlaybackControl;

// A song that would not fit: the queue numbers at most PlayQueue::MaxEntries entries.
class QueueFullError : public VenueError
{
public:
    explicit QueueFullError(int maxEntries);
};

// The play queue: table tmp_musiclist of the queue database, its registers
// NextXH and PlayXH and every operation that writes it. After each operation
// the entries are numbered 1..N without gaps and NextXH is N + 1.
//
// The queue knows no widgets: the windows show entries() and pass the XH of
// the entry under their cursor; the moves return where the cursor goes.
// Database failures throw SqlError; what was stored before stays.
// All calls on the thread the queue lives on (the user-interface thread in
// the player).
class PlayQueue : public QObject
{
    Q_OBJECT
public:
    // The registers are bytes, so the queue numbers at most 254 entries.
    static constexpr int MaxEntries = 254;
    // The queue view reads at most this many rows.
    static constexpr int ViewRows = 600;

    enum Move { Top, Up, Next, Bottom };
    Q_ENUM(Move)

    // `queueDb` must outlive the queue. `playback` may be null (nothing is
    // asked to play) and can be set later.
    explicit PlayQueue(const Database &queueDb, PlaybackControl *playback = nullptr, QObject *parent = nullptr);

    void setPlaybackControl(PlaybackControl *playback) { m_playback = playback; }

    // Start-up: rows left by a run that did not end normally keep their
    // numbers and NextXH continues after them. PlayXH starts at 1.
    void open();

    int nextXH() const { return m_nextXH; }
    // The entry the sequencer starts next. The sequencer owns it; the
    // queue's operations never change it.
    int playXH() const { return m_playXH; }
    void setPlayXH(int xh) { m_playXH = xh; }

    // Delbs: a played song leaves the queue; the playing entry is the first row.
    bool deletePlayed() const { return m_deletePlayed; }
    void setDeletePlayed(bool on) { m_deletePlayed = on; }

    // Where the sequencer stands. The entry it started (playing, paused or
    // loading) is kept by its row identity, so a move or a removal elsewhere
    // in the queue never changes which entry that is: no move puts a waiting
    // entry at or above it, PlayXH follows it, and the end of its song
    // removes that entry and no other.
    void setPlayingEntry(int xh);
    // The sequencer left the entry (its song ended, was skipped or given up).
    void clearPlayingEntry();
    // The XH of the entry the sequencer plays; 0 when none (or it left the queue).
    int playingXh() const;
    // Delete mode: removes the entry that played, wherever it stands now.
    // False when it is not in the queue any more (nothing is removed).
    bool removePlayingEntry();
    // Idle: PLAY starts the queue again from its first entry.
    void setSequencerIdle(bool idle) { m_sequencerIdle = idle; }
    // The first XH a waiting entry may take: after the playing entry; with
    // none, PlayXH between two songs of keep mode, else 1.
    int firstWaitingXh() const;

    // The key the guest chose while the playing entry plays: kept with the
    // entry (moves keep it, a saved list stores it) and remembered for the
    // song's file for the rest of the evening. Nothing while no entry plays.
    void setPlayingEntryKey(int semitones);
    // The key to start `entry` in: its own, else the one this room last sang
    // its song in this evening, else 0. The evening ends at EveningEndsAt
    // (local time) or when the program ends.
    int startKey(const QueueEntry &entry) const;
    static constexpr int EveningEndsAtHour = 6;
    // The clock of the evening (tests set their own).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The fire alarm: NextXH is 0 and nothing is added any more (songs,
    // files, saved lists) until the program ends.
    void lockForAlarm();
    bool isLocked() const { return m_locked; }

    // The queue view: the first ViewRows entries in XH order.
    QList<QueueEntry> entries() const;
    // Rows in the view (at most ViewRows).
    int count() const;
    // The entry with XH = xh as the sequencer reaches it (first row, then
    // xh - 1 rows forward): a number beyond the end gives the last entry, one
    // below 1 the first; nothing when the queue is empty.
    std::optional<QueueEntry> entryAt(int xh) const;

    // Add song: appends `song` as entry NextXH. A song without a name, or a
    // queue locked by the alarm, adds nothing (returns 0). Returns the new entry's XH, where the cursor goes.
    // Asks for PLAY when the queue was empty. Throws QueueFullError when the
    // queue already holds MaxEntries entries (nothing changes).
    int addSong(const SongRow &song);

    // Add files: appends one entry per path (named after the file without
    // folder and extension, artist " ", channel 1, volume 85), then asks for
    // PLAY. Returns how many were added. When they would not all fit, none is
    // added and QueueFullError is thrown.
    int addFiles(const QStringList &paths);

    // Removes the entry with XH = xh and renumbers. False when there is no
    // such entry (an empty queue included).
    bool remove(int xh);

    // Moves the entry with XH = currentXh. Returns the XH the cursor goes
    // to, or 0 when a guard fails and nothing changed. No move puts a
    // waiting entry at or above the playing entry: Top takes a waiting entry
    // to firstWaitingXh() and an entry that has played (keep mode) to just
    // before the playing one, so it is not played again; a move that would
    // lift a waiting entry over the playing one is refused.
    int move(Move move, int currentXh);

    // Empties the queue (at close, and before a saved list is loaded).
    void clear();

    // Replaces the whole queue by `entries`, numbered 1..N in the given order,
    // in one transaction; NextXH := N + 1. Throws QueueFullError (queue
    // unchanged) when there are more than MaxEntries; nothing while locked.
    void replaceAll(const QList<QueueEntry> &entries);

    // The name a file gets in the queue: without folder and extension
    // (a name without extension stays whole).
    static QString nameFromPath(const QString &path);

signals:
    // The table changed: views reopen (the cursor goes where the operation said).
    void changed();
    // The entry at PlayXH after a renumbering or an added song: the title
    // line becomes TitleBase + the next-song label + " " + songName.
    void nextSongChanged(const QString &songName);

private:
    void renumber();
    void announceNext();
    void followPlayingEntry(int before);
    QVariant idAt(int xh) const;

    const Database &m_db;
    PlaybackControl *m_playback = nullptr;
    int m_nextXH = 1;
    int m_playXH = 1;
    bool m_deletePlayed = false;
    QVariant m_playingId; // row identity of the entry the sequencer plays
    bool m_sequencerIdle = true;
    bool m_locked = false;
    std::function<QDateTime()> m_now;
    // Keys sung this evening, by file; the evening they belong to.
    mutable QHash<QString, int> m_eveningKeys;
    mutable QDate m_evening;
    QDate eveningOf(const QDateTime &time) const;
};
