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
    explicit SqlDialect(DatabaseConfig::Engine engine)
        : m_engine(engine)
    {}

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

    // An "order by" key for a text column searched with prefixMatch(): letter
    // case aside, then by code point, in the order the column's prefix index
    // hands rows out (SQLite: the NOCASE column; PostgreSQL: lower(column)
    // with the operator of its text_pattern_ops index).
    QString textOrder(const QString &column) const;

    // An "order by" key that puts rows without a value first, as SQLite does.
    QString nullsFirst(const QString &column) const;

    // The seconds from the time in `column` (written as current_timestamp)
    // to now, as a real number, both by the database's clock.
    QString secondsSince(const QString &column) const;

    // A column alias that keeps its letter case in the result's column names.
    QString alias(const QString &name) const;

    // How many rows a bulk write puts in one insert statement: many on a
    // server, where every statement is a round trip; one on SQLite, which
    // runs in the program and is quickest with one kept single-row statement.
    int rowsPerInsert() const;

private:
    DatabaseConfig::Engine m_engine;
};
