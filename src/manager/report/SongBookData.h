#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// The three books a venue prints.
enum class SongOrder { ByCode, ByArtist, ByLanguage };

// One song as the book lists it; the artist is empty when the song's artist row is missing.
struct BookSongRow {
    QVariant serial;
    QString songName;
    QString songExplain;
    QString artist;
    QString language;    // the name of the song's language, empty when its row is missing
    QVariant plays = {}; // how often it was sung, in a play statistics book; null in a song book
};

namespace SongBookData {

// The caption of the print button, which is also the book's title ("my_Title").
QString caption(SongOrder order);

// "code", "artist", "language" (the command line's words); false when unknown.
bool orderFromWord(const QString &word, SongOrder *order);

// The field whose values the book's order keeps together: SongField::Name
// by artist, SongField::Language by language, none by code.
QString groupingField(SongOrder order);

// The statement of the book: every song with its artist, in the book's order.
QString statement(SongOrder order);

// Runs the statement; throws SqlError with the engine's message.
QList<BookSongRow> load(const Database &db, SongOrder order);

} // namespace SongBookData
