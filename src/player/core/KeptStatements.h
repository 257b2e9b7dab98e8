#pragma once
#include "shared/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statements prepared once on a connection and run again with new values, so
// that a server parses and plans each of them once per connection instead of
// at every search. On PostgreSQL the connection then runs its kept
// statements on generic plans (a setting of the whole connection: every
// statement on it must be fit for one). Belongs to the thread of its
// connection.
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
        if (found == m_kept.end()) {
            // A kept statement is written to run well on one plan made for
            // any values (bounds that keep the index, limits in the text):
            // the server should use that plan from the first run, not plan
            // each of the first five runs afresh and maybe keep doing so.
            // The setting belongs to the connection, so it goes again with
            // every statement prepared anew (a connection opened again has
            // lost it).
            if (m_db.config().engine == DatabaseConfig::PostgreSQL)
                m_db.exec(QStringLiteral("set plan_cache_mode = force_generic_plan"));
            found = m_kept.insert(sql, m_db.prepare(sql));
        }
        QSqlQuery &query = found.value();
        Database::run(query, values);
        read(query);
        // Done with the rows: SQLite lets go of its snapshot of the library.
        query.finish();
    }

    const Database &m_db;
    mutable QHash<QString, QSqlQuery> m_kept;
};
