#pragma once
#include "shared/DatabaseConfig.h"
#include "shared/SqlDialect.h"
#include "shared/VenueError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <stdexcept>

class QThread;

// A database failure. Its user text is the engine's own message (or ours,
// for a file that is missing, a server that does not answer or a connection
// that was lost); the detail names the statement that failed.
class SqlError : public VenueError
{
public:
    // Busy: a lock the statement asked for with a short wait was held by
    // others (PostgreSQL's lock_timeout); trying again later may succeed.
    // Damaged: the file (or server database) is not a database of its kind:
    // empty, a folder, not a database at all, or without its tables.
    enum Kind { Failed, TimedOut, ConnectionLost, Busy, Damaged };

    explicit SqlError(const QString &message, const QString &statement = {}, Kind kind = Failed)
        : VenueError(message, statement)
        , m_kind(kind)
    {}
    QString message() const { return userText(); }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// One connection to the library or the queue database. A connection belongs
// to the thread that opened it: open one per thread, never share it (a
// statement, a transaction or the end of the connection on another thread
// breaks a VENUE_ASSERT contract). Every statement takes its values as bound
// parameters.
//
// No wait is endless. On PostgreSQL the server cancels a statement after the
// configured statementTimeout; a server that does not answer at all (stopped,
// or its machine gone) is given up a few seconds later by closing the
// connection from our side, and the statement ends in a SqlError of kind
// TimedOut. A connection that was lost is opened again at the next statement
// outside a transaction. SQLite waits busyTimeout for a locked file.
class Database
{
public:
    enum OpenMode { OpenExisting, CreateFile };

    // Opens the database; throws SqlError with the engine's message. A SQLite
    // file that does not exist is not created unless asked to. A library or
    // queue (config().role) that is empty, a folder, damaged or without its
    // tables is refused (kind Damaged) before anything is written into it.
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

    // How long a statement may run before the server cancels it, in seconds
    // (PostgreSQL); by default the configuration's statementTimeout.
    int statementTimeout() const { return m_statementTimeout; }
    void setStatementTimeout(int seconds);

    // How long we wait for any answer before giving the server up: the
    // statement timeout and a margin for the server's own cancel to arrive.
    static int answerAllowance(int statementTimeout);

    // For a connection a screen's thread uses (PostgreSQL): no wait on the
    // server lasts longer than `seconds` (0: the allowance above), opening
    // the connection again included. Each statement's whole answer is read
    // under that watch. Once the server was given up, statements fail at
    // once for a few seconds instead of each trying it again.
    void setAnswerLimit(int seconds);
    int answerLimit() const { return m_answerLimit; }

private:
    friend class WriteTransaction;
    void applySessionSettings() const;
    // Refuses a library or queue that lacks its main table.
    void checkTables() const;
    // Opens a lost PostgreSQL connection again; never inside a transaction,
    // whose work went with the connection.
    void reopenIfLost() const;
    bool readsRowByRow() const;
    void assertOwnThread() const;

    DatabaseConfig m_config;
    SqlDialect m_dialect;
    QString m_connectionName;
    QThread *m_thread; // the thread that opened the connection
    int m_statementTimeout = 0;
    int m_answerLimit = 0;
    mutable int m_transactionDepth = 0;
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
