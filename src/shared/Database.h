#pragma once
#include "shared/DatabaseConfig.h"
#include "shared/SqlDialect.h"
#include "shared/VenueError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <stdexcept>

// A database failure. Its user text is the engine's own message (or ours,
// for a file that is missing); the detail names the statement that failed.
class SqlError : public VenueError
{
public:
    explicit SqlError(const QString &message, const QString &statement = {})
        : VenueError(message, statement)
    {}
    QString message() const { return userText(); }
};

// One connection to the library or the queue database. A connection belongs
// to the thread that opened it: open one per thread, never share it.
// Every statement takes its values as bound parameters.
class Database
{
public:
    enum OpenMode { OpenExisting, CreateFile };

    // Opens the database; throws SqlError with the engine's message. A SQLite
    // file that does not exist is not created unless asked to.
    explicit Database(const DatabaseConfig &config, OpenMode mode = OpenExisting);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const DatabaseConfig &config() const { return m_config; }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase connection() const;

    // Prepares a statement for repeated use with run().
    QSqlQuery prepare(const QString &sql) const;

    // Binds `values` in order and executes; throws SqlError. The failing
    // statement is logged with its values.
    static void run(QSqlQuery &query, const QVariantList &values = {});

    // Prepares, binds and executes in one step.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;

    // The first column of the first row, or an invalid value when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    bool hasTable(const QString &name) const;

private:
    DatabaseConfig m_config;
    SqlDialect m_dialect;
    QString m_connectionName;
};

// A write transaction that rolls back unless committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(const Database &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    const Database &m_db;
    bool m_open = true;
};
