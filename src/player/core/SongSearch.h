#pragma once
#include "player/core/KeptStatements.h"
#include "player/core/SongFilter.h"
#include "player/core/SongRow.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

class Database;
class SqlDialect;

// The song-list query: the songs that match a pad's filter with their artist
// and language names, one page at a time.
//
// Order: by song name (letter case aside), equal names in the order the
// library holds them; a search by initials lists by initials key first, then
// by name, so that its first page never needs every match sorted.
//
// Each kind of search is prepared once per search object and run again with
// new values: a guest's search is then one round trip to a server, not
// three. A search belongs to the thread of its connection.
class SongSearch
{
public:
    // Rows of one page of the song list.
    static constexpr int PageSize = 50;

    // A statement with its bound values, as it goes to the database.
    struct Statement {
        QString sql;
        QVariantList values;
    };

    // `library` must outlive the search.
    explicit SongSearch(const Database &library);
    ~SongSearch();
    SongSearch(const SongSearch &) = delete;
    SongSearch &operator=(const SongSearch &) = delete;

    // The rows `offset` .. `offset + limit - 1` of the list. An invalid
    // filter gives no rows. Throws SqlError.
    QList<SongRow> rows(const SongFilter &filter, int offset = 0, int limit = PageSize) const;

    // How many songs match. Throws SqlError.
    int count(const SongFilter &filter) const;

    // The code pad's lookup of a typed code ("00008"): the first song whose
    // Serial is the code's number, or nothing. Throws SqlError.
    std::optional<SongRow> findCode(const QString &code) const;

    // Prepares every kind of search and runs each once for its first page, so
    // that a guest's first search costs what every later one does: the
    // statements are ready and the server has read the descriptions of the
    // song tables and their indexes. For when a room opens its library.
    // Throws SqlError.
    void warmUp() const;

    // The columns of a song-list row ("a" the song, "b" its artist, "c" its
    // language), the song's own of them, and the row they make.
    static const QString RowColumns;
    static const QString PageColumns;
    static SongRow rowOf(const QSqlQuery &query);

    // The statement rows() runs (for the benchmark and for logging).
    Statement statement(const SongFilter &filter, int offset, int limit) const;

    // The condition "`column` starts with `typed`" (letter case aside, '%'
    // and '_' as text) with its values. On PostgreSQL it also bounds the
    // column's range, so that a plan made once for any prefix (a kept
    // statement's) still reads only the prefix's part of the index.
    static Statement prefixCondition(const SqlDialect &dialect, const QString &column, const QString &typed);

private:
    const Database &m_db;
    KeptStatements m_kept;
};
