#pragma once
#include "player/core/KeptStatements.h"
#include "player/core/SongRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Database;

// One row of a chart: the song as the song list shows it, and how often it
// was sung in the chart's time (0 for the curated lists).
struct ChartRow {
    SongRow song;
    int plays = 0;
};

// The lists a guest browses besides the searches: the venue's most sung
// songs of the last 30 days, this room's own, and the songs the venue marks
// as new, love songs and disco, one page at a time.
//
// The charts read the play summaries (never the log itself). The venue's
// ranking is kept counted in the library as plays arrive (the first reader
// of a day takes the day that left the 30 off it); a room reads its first
// TopLength songs in order once and keeps them for RefreshSeconds, or until
// the day changes, so turning pages costs one short query each.
//
// A chart belongs to the thread of its connection. Throws SqlError.
class SongCharts
{
public:
    enum class List { Top, Room, New, Love, Disco };

    static constexpr int PageSize = 50;
    static constexpr int Days = 30;
    // How deep the venue's ranking goes.
    static constexpr int TopLength = 1000;
    static constexpr int RefreshSeconds = 600;

    // `library` must outlive the charts; `room` names this room's list.
    SongCharts(const Database &library, QString room);

    // The clock the 30 days count back from (tests set their own).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Page `page` (from 0) of `list`: most sung first (ties by code), the
    // curated lists by code.
    QList<ChartRow> page(List list, int page) const;
    // How many songs `list` holds.
    int count(List list) const;
    // The next page reads the ranking again.
    void forget() { m_rankedAt = QDateTime(); }

private:
    struct Ranked {
        int serial = 0;
        int plays = 0;
    };
    QString firstDay() const;
    // Brings the library's running count to the 30 days from `from`.
    void moveRecentTo(const QString &from) const;
    const QList<Ranked> &venueRanking() const;
    QList<Ranked> roomRanking(int offset, int limit) const;
    QList<ChartRow> songsOf(const QList<Ranked> &ranked) const;
    QList<ChartRow> curated(List list, int offset) const;

    const Database &m_db;
    KeptStatements m_kept;
    QString m_room;
    std::function<QDateTime()> m_now;
    mutable QList<Ranked> m_ranking;
    mutable QDateTime m_rankedAt;
    mutable QString m_rankedFrom;
};
