#pragma once
#include "shared/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statements prepared once on a connection and run again with new values, so
// that a server parses and plans each of them once per connection instead of
// at every search. Belongs to the thread of its connection.
class KeptStatements
{
public:
    // `db` must outlive the statements.
    explicit KeptStatements(const Database &db)
        : m_db(db)
    {}

    // Runs `sql` with `values` on the statement kept for it, preparing it the
    // first time, hands the executed query to `read` and lets go of its rows.
    // A kept statement dies with its connection (a server restarted, the
    // connection opened again): it is then prepared once more on the
    // connection as it is now, and a second failure is the database's
    // answer. A server that did not answer in time is not asked twice: the
    // room would wait the whole allowance again. Throws SqlError.
    template <typename Read> void run(const QString &sql, const QVariantList &values, Read &&read) const
    {
        try {
            runOnce(sql, values, read);
            return;
        } catch (const SqlError &error) {
            m_kept.remove(sql);
            if (error.kind() == SqlError::TimedOut)
                throw;
        }
        runOnce(sql, values, read);
    }

    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values) const
    {
        QVariant value;
        run(sql, values, [&](QSqlQuery &query) {
            if (query.next())
                value = query.value(0);
        });
        return value;
    }

private:
    template <typename Read> void runOnce(const QString &sql, const QVariantList &values, Read &read) const
    {
        auto found = m_kept.find(sql);
        if (found == m_kept.end())
            found = m_kept.insert(sql, m_db.prepare(sql));
        QSqlQuery &query = found.value();
        Database::run(query, values);
        read(query);
        // Done with the rows: SQLite lets go of its snapshot of the library.
        query.finish();
    }

    const Database &m_db;
    mutable QHash<QString, QSqlQuery> m_kept;
};
