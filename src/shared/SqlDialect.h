#pragma once
#include "shared/DatabaseConfig.h"
#include <QString>
#include <QStringList>

// Everything in which SQLite and PostgreSQL speak differently, in one place.
// Statements elsewhere use lower-case names (PostgreSQL folds unquoted names),
// the literals true and false for yes/no columns (both engines take them) and
// LIMIT for row limits; only what differs beyond that lives here.
class SqlDialect
{
public:
    explicit SqlDialect(DatabaseConfig::Engine engine) : m_engine(engine) {}

    DatabaseConfig::Engine engine() const { return m_engine; }

    // Starts a write transaction. SQLite takes the write lock up front, since
    // a deferred BEGIN fails at once when another writer comes first.
    QString beginWrite() const;

    // Case-insensitive prefix match of `column` against one bound parameter
    // made by prefixPattern(), written so that each engine uses its index
    // (SQLite: a NOCASE column; PostgreSQL: a lower(column) text_pattern_ops index).
    QString prefixMatch(const QString &column) const;

    // The bound value for prefixMatch(): the typed text with its wildcards
    // escaped, followed by '%'.
    static QString prefixPattern(const QString &typed);

    // A column alias that keeps its letter case in the result's column names.
    QString alias(const QString &name) const;

    // Empties the song and artist tables so that identifiers start from 1 again.
    QStringList emptyLibraryTables() const;

    // Reclaims the space of emptied tables, run outside any transaction;
    // empty when the engine needs nothing.
    QString compact() const;

private:
    DatabaseConfig::Engine m_engine;
};
