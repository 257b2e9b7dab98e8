#pragma once
#include "manager/report/SongBook.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// What the rooms sang in a period, counted per song, artist, language or
// room from the library's daily play summaries, as a book the song-book
// machinery previews, prints and exports (PDF, CSV, XLSX ...): one line per
// song (artist, language, room) with its plays, most played first, and a
// last line with the total. Venues report these plays for licensing.
namespace PlayStatistics {

enum class By { Song, Artist, Language, Room };

struct Line {
    QVariant serial; // By::Song only
    QString name;    // the song, artist, language or room
    QString artist;  // By::Song only
    QString language;
    int plays = 0;

    bool operator==(const Line &) const = default;
};

// The counts for the days `from` .. `to` (both included). Throws SqlError.
QList<Line> lines(const Database &db, By by, QDate from, QDate to);

// The book of `lines`, titled after `by` and the period, printed on `date`.
SongBook book(const QList<Line> &lines, By by, QDate from, QDate to, QDate date);

// "Plays by song, 2026-11-01 to 2026-11-30".
QString title(By by, QDate from, QDate to);

// The caption of the last line.
inline const QString TotalCaption = QStringLiteral("Total");

} // namespace PlayStatistics
