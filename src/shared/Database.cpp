#include "shared/Database.h"

#include "shared/DatabaseFile.h"
#include "shared/LogFile.h"
#include "shared/Logging.h"
#include "shared/SchemaVersion.h"
#include "shared/VenueAssert.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {
std::atomic<int> connectionCounter{0};

// The driver property that carries a connection's statement timeout to the
// static Database::run().
constexpr const char *TimeoutProperty = "venueStatementTimeout";
// Set on a driver whose connection the server ended.
constexpr const char *LostProperty = "venueConnectionLost";
// A connection's answer limit (Database::setAnswerLimit), for the guard.
constexpr const char *AnswerLimitProperty = "venueAnswerLimit";
// When (steady clock, ms) the server of a connection with an answer limit
// was last given up or could not be reached again.
constexpr const char *GivenUpProperty = "venueGivenUpAt";
// How long such a connection then fails at once rather than try again.
constexpr std::chrono::seconds QuietAfterGivingUp{5};
// PostgreSQL's code for a statement cancelled by statement_timeout.
const QString QueryCanceled = QStringLiteral("57014");

PGconn *pgConnection(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver declares the handle under libpq's struct name.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Gives up on servers that do not answer. A statement on PostgreSQL is
// registered here with its socket and a deadline; when the deadline passes
// before the answer, the socket is shut down from our side, so libpq's wait
// returns with an error instead of lasting as long as the server is stopped.
// The server's own statement_timeout cannot do this for a server process
// that is stopped or a machine that is gone, nor can a cancel request,
// which the stopped process would never read.
class Watchdog
{
public:
    static Watchdog &instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    int arm(int socket, std::chrono::steady_clock::time_point deadline)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] {
                LogFile::nameThisThread("db watchdog");
                loop();
            });
        const int id = ++m_lastId;
        m_entries[id] = {socket, deadline, false};
        // Wake the watch only for a deadline before the one it waits for:
        // a statement's deadline is almost always later than those before it.
        if (deadline < m_nextWake)
            m_wake.notify_all();
        return id;
    }

    // True when the deadline had passed and the socket was shut down.
    bool disarm(int id)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return false;
        const bool fired = it->second.fired;
        m_entries.erase(it);
        return fired;
    }

private:
    struct Entry {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        bool fired;
    };

    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            auto next = std::chrono::steady_clock::time_point::max();
            const auto now = std::chrono::steady_clock::now();
            for (auto &[id, entry] : m_entries) {
                if (entry.fired)
                    continue;
                if (entry.deadline <= now) {
                    entry.fired = true;
                    ::shutdown(entry.socket, SHUT_RDWR);
                } else if (entry.deadline < next) {
                    next = entry.deadline;
                }
            }
            m_nextWake = next;
            if (next == std::chrono::steady_clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
            m_nextWake = std::chrono::steady_clock::time_point::min();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, Entry> m_entries;
    std::thread m_thread;
    int m_lastId = 0;
    bool m_stop = false;
    // The deadline the watch sleeps until (min while it is awake).
    std::chrono::steady_clock::time_point m_nextWake = std::chrono::steady_clock::time_point::min();
};

// Watches one statement on a PostgreSQL connection for as long as it lives.
class AnswerGuard
{
public:
    explicit AnswerGuard(const QSqlDriver *driver)
    {
        PGconn *conn = pgConnection(driver);
        if (!conn || PQstatus(conn) != CONNECTION_OK || PQsocket(conn) < 0)
            return;
        m_statementTimeout = driver->property(TimeoutProperty).toInt();
        const int limit = driver->property(AnswerLimitProperty).toInt();
        if (m_statementTimeout <= 0 && limit <= 0)
            return;
        m_allowance = m_statementTimeout > 0 ? Database::answerAllowance(m_statementTimeout) : limit;
        if (limit > 0)
            m_allowance = std::min(m_allowance, limit);
        m_id = Watchdog::instance().arm(PQsocket(conn),
                                        std::chrono::steady_clock::now() + std::chrono::seconds(m_allowance));
    }
    ~AnswerGuard() { finish(); }
    AnswerGuard(const AnswerGuard &) = delete;
    AnswerGuard &operator=(const AnswerGuard &) = delete;

    // Ends the watch; true when the server was given up.
    bool finish()
    {
        if (m_id != 0) {
            m_fired = Watchdog::instance().disarm(m_id);
            m_id = 0;
        }
        return m_fired;
    }
    int statementTimeout() const { return m_statementTimeout; }
    int allowance() const { return m_allowance; }

private:
    int m_id = 0;
    int m_statementTimeout = 0;
    int m_allowance = 0;
    bool m_fired = false;
};

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// "the database server (karaoke on 10.0.0.5)"
QString serverLabel(const QString &what)
{
    return QStringLiteral("the database server (%1)").arg(what);
}

QString serverLabel(const QSqlDriver *driver)
{
    PGconn *conn = pgConnection(driver);
    if (!conn)
        return QStringLiteral("the database server");
    const QString host = QString::fromLocal8Bit(PQhost(conn));
    return serverLabel(QStringLiteral("%1 on %2")
                           .arg(QString::fromLocal8Bit(PQdb(conn)),
                                host.startsWith(QLatin1Char('/')) ? QStringLiteral("this computer") : host));
}

QString sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString noAnswerText(const QString &server, int seconds)
{
    const QString wait = seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
    return sentence(QStringLiteral("%1 did not answer within %2. Check that the server is running and can be "
                                   "reached, then try again.")
                        .arg(server, wait));
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The error for a failed statement: a server that did not answer in time and
// a lost connection in words of ours, the engine's own message otherwise.

SqlError failure(const QSqlDriver *driver, const QSqlError &error, const QString &statement, const AnswerGuard &guard,
                 bool gaveUp)
{
    const QString engineText = errorText(error);
    const QString detail = statement.isEmpty() ? engineText : engineText + QStringLiteral(" - ") + statement;
    if (gaveUp) {
        const_cast<QSqlDriver *>(driver)->setProperty(GivenUpProperty, steadyMs());
        return SqlError(noAnswerText(serverLabel(driver), guard.allowance()), detail, SqlError::TimedOut);
    }
    if (error.nativeErrorCode() == QueryCanceled && guard.statementTimeout() > 0)
        return SqlError(noAnswerText(serverLabel(driver), guard.statementTimeout()), detail, SqlError::TimedOut);
    // A full disk: SQLite's SQLITE_FULL, PostgreSQL's disk_full. The
    // statement's transaction is rolled back; what was stored before stays.
    if ((!pgConnection(driver) && error.nativeErrorCode() == QLatin1String("13"))
        || error.nativeErrorCode() == QLatin1String("53100")) {
        return SqlError(QStringLiteral("The disk that holds the database is full, so this could not be saved; "
                                       "what was saved before is kept. Free some space on it and try again."),
                        detail);
    }
    if (error.nativeErrorCode() == QLatin1String("55P03"))
        return SqlError(engineText, detail, SqlError::Busy);
    // Lost: libpq says so, or the server said it is ending the session
    // (shut down, restarted: class 57P) or the link failed (class 08).
    PGconn *conn = pgConnection(driver);
    const QString code = error.nativeErrorCode();
    if (conn
        && (PQstatus(conn) != CONNECTION_OK || code.startsWith(QLatin1String("57P"))
            || code.startsWith(QLatin1String("08")))) {
        const_cast<QSqlDriver *>(driver)->setProperty(LostProperty, true);
        return SqlError(QStringLiteral("The connection to %1 was lost; it is opened again at the next try.")
                            .arg(serverLabel(driver)),
                        detail, SqlError::ConnectionLost);
    }
    return SqlError(engineText, detail);
}

void openSqlite(QSqlDatabase &db, const DatabaseConfig &config, Database::OpenMode mode)
{
    // Told before the engine opens the file: it would make an empty file a
    // database, and a library or queue that is empty is a lost one.
    const DatabaseFile::State state = DatabaseFile::inspect(config.sqliteFile);
    if (mode == Database::OpenExisting && state == DatabaseFile::Missing)
        throw SqlError(QStringLiteral("Could not find file '%1'.").arg(config.sqliteFile));
    const bool refused = state == DatabaseFile::Folder
                         || (state == DatabaseFile::Empty && mode == Database::OpenExisting
                             && config.role != DatabaseConfig::AnyDatabase);
    if (refused)
        throw SqlError(DatabaseFile::problem(config.role, config.sqliteFile, state), config.sqliteFile,
                       SqlError::Damaged);
    db.setDatabaseName(config.sqliteFile);
    // Other programs (the player, the service desk) may hold the file: wait for them.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, config.busyTimeout) * 1000));
}

void openPostgres(QSqlDatabase &db, const DatabaseConfig &config, int connectTimeout)
{
    // A server that does not take the connection is given up after
    // connect_timeout; keep-alives find a server or network gone while we
    // wait; tcp_user_timeout ends a send the server's machine never takes.
    QStringList options{
        QStringLiteral("connect_timeout=%1").arg(qMax(2, connectTimeout)),
        QStringLiteral("keepalives=1"),
        QStringLiteral("keepalives_idle=%1").arg(qMax(1, config.keepAliveIdle)),
        QStringLiteral("keepalives_interval=%1").arg(qMax(1, config.keepAliveInterval)),
        QStringLiteral("keepalives_count=%1").arg(qMax(1, config.keepAliveCount)),
        QStringLiteral("tcp_user_timeout=%1").arg(qMax(0, config.tcpUserTimeout) * 1000),
    };
    if (!config.service.isEmpty())
        options << QStringLiteral("service=%1").arg(config.service);
    if (!config.sslMode.isEmpty())
        options << QStringLiteral("sslmode=%1").arg(config.sslMode);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!config.host.isEmpty())
        db.setHostName(config.host);
    if (config.port > 0)
        db.setPort(config.port);
    if (!config.name.isEmpty())
        db.setDatabaseName(config.name);
    if (!config.user.isEmpty())
        db.setUserName(config.user);
}
} // namespace

Database::Database(const DatabaseConfig &config, OpenMode mode)
    : m_config(config)
    , m_dialect(config.engine)
    , m_connectionName(QStringLiteral("venue-db-%1").arg(++connectionCounter))
    , m_thread(QThread::currentThread())
{
    const bool sqlite = config.engine == DatabaseConfig::SQLite;
    QSqlDatabase db =
        QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_connectionName);
    try {
        if (!db.isValid())
            throw SqlError(QStringLiteral("The database driver for %1 is not installed.")
                               .arg(sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")));
        if (sqlite)
            openSqlite(db, config, mode);
        else
            openPostgres(db, config, config.connectTimeout);
        if (!db.open()) {
            const QString engineText = errorText(db.lastError());
            if (!sqlite && engineText.contains(QLatin1String("timeout expired"))) {
                throw SqlError(noAnswerText(serverLabel(config.describe()), qMax(2, config.connectTimeout)), engineText,
                               SqlError::TimedOut);
            }
            throw SqlError(engineText);
        }
        setStatementTimeout(config.statementTimeout);
        if (sqlite) {
            // Reading the schema proves the file is a database at all.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
                const QSqlError error = probe.lastError();
                // SQLITE_NOTADB and SQLITE_CORRUPT: the file itself is bad
                // (not a lock held by others, nor a folder closed to us).
                const int code = error.nativeErrorCode().toInt() & 0xff;
                if (config.role != DatabaseConfig::AnyDatabase && (code == 26 || code == 11))
                    throw SqlError(DatabaseFile::damaged(config.role, config.sqliteFile, errorText(error)),
                                   errorText(error), SqlError::Damaged);
                throw SqlError(errorText(error), probe.lastQuery());
            }
        }
        // A library or queue without its tables is refused before anything
        // (the write-ahead log below) is written into it.
        if (mode == OpenExisting)
            checkTables();
        if (sqlite) {
            exec(QStringLiteral("pragma journal_mode=wal"));
            exec(QStringLiteral("pragma synchronous=normal"));
        }
        // A library of an older program is brought up to date, one of a newer
        // program refused, before anyone reads it.
        if (mode == OpenExisting)
            SchemaVersion::ensureCurrent(*this, SchemaVersion::shippedSteps(config.engine));
    } catch (const SqlError &e) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        // The engine says "unable to open database file" or "readonly
        // database"; the folder or the file closed to us is what to fix.
        if (sqlite && e.kind() != SqlError::Damaged) {
            const QString closed = DatabaseFile::unwritable(config.role, config.sqliteFile);
            if (!closed.isEmpty())
                throw SqlError(closed, e.logText());
        }
        throw;
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

void Database::checkTables() const
{
    const QString table = m_config.role == DatabaseConfig::Library ? QStringLiteral("vcdgqb")
                          : m_config.role == DatabaseConfig::Queue ? QStringLiteral("tmp_musiclist")
                                                                   : QString();
    if (table.isEmpty() || hasTable(table))
        return;
    const QString detail = QStringLiteral("no table %1 in %2").arg(table, m_config.describe());
    if (m_config.engine == DatabaseConfig::PostgreSQL)
        throw SqlError(DatabaseFile::emptyServerLibrary(m_config.describe()), detail, SqlError::Damaged);
    throw SqlError(DatabaseFile::damaged(m_config.role, m_config.sqliteFile,
                                         m_config.role == DatabaseConfig::Library
                                             ? QStringLiteral("it holds no library tables")
                                             : QStringLiteral("it holds no play list table")),
                   detail, SqlError::Damaged);
}

Database::~Database()
{
    assertOwnThread();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::assertOwnThread() const
{
    VENUE_ASSERT_X(QThread::currentThread() == m_thread, "a Database used on a thread that did not open it");
}

QSqlDatabase Database::connection() const
{
    assertOwnThread();
    return QSqlDatabase::database(m_connectionName, false);
}

int Database::answerAllowance(int statementTimeout)
{
    // The server's own cancel comes first when it can; a quarter more (at
    // least 2 s, at most a minute) covers its way back to us.
    return statementTimeout + qBound(2, statementTimeout / 4, 60);
}

void Database::setStatementTimeout(int seconds)
{
    m_statementTimeout = qMax(0, seconds);
    if (m_config.engine != DatabaseConfig::PostgreSQL)
        return;
    if (QSqlDriver *driver = connection().driver())
        driver->setProperty(TimeoutProperty, m_statementTimeout);
    applySessionSettings();
}

void Database::setAnswerLimit(int seconds)
{
    m_answerLimit = qMax(0, seconds);
    if (m_config.engine != DatabaseConfig::PostgreSQL)
        return;
    QSqlDatabase db = connection();
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(AnswerLimitProperty, m_answerLimit);
    // Opening the connection again waits no longer either (from the next open on).
    openPostgres(db, m_config,
                 m_answerLimit > 0 ? qMin(m_config.connectTimeout, qMax(2, m_answerLimit)) : m_config.connectTimeout);
}

void Database::applySessionSettings() const
{
    if (m_config.engine != DatabaseConfig::PostgreSQL)
        return;
    QSqlQuery query(connection());
    AnswerGuard guard(query.driver());
    const bool ok = query.exec(QStringLiteral("set statement_timeout = %1").arg(qint64(m_statementTimeout) * 1000));
    const bool gaveUp = guard.finish();
    if (!ok)
        throw failure(query.driver(), query.lastError(), query.lastQuery(), guard, gaveUp);
}

void Database::reopenIfLost() const
{
    if (m_config.engine != DatabaseConfig::PostgreSQL || m_transactionDepth > 0)
        return;
    QSqlDatabase db = connection();
    PGconn *conn = pgConnection(db.driver());
    if (conn && PQstatus(conn) == CONNECTION_OK && !db.driver()->property(LostProperty).toBool())
        return;
    // A screen's connection does not wait for a server it gave up moments ago
    // at every statement: it tries again once the pause is over.
    const QVariant givenUpAt = db.driver()->property(GivenUpProperty);
    if (m_answerLimit > 0 && givenUpAt.isValid()
        && steadyMs() - givenUpAt.toLongLong()
               < std::chrono::duration_cast<std::chrono::milliseconds>(QuietAfterGivingUp).count()) {
        throw SqlError(sentence(QStringLiteral("%1 did not answer a moment ago; it is tried again in a few seconds.")
                                    .arg(serverLabel(m_config.describe()))),
                       QString(), SqlError::ConnectionLost);
    }
    qCInfo(lcDatabase).noquote() << "opening the lost connection to" << m_config.describe() << "again";
    db.close();
    if (!db.open()) {
        const QString engineText = errorText(db.lastError());
        db.driver()->setProperty(GivenUpProperty, steadyMs());
        throw SqlError(
            sentence(QStringLiteral("%1 cannot be reached (%2).").arg(serverLabel(m_config.describe()), engineText)),
            engineText, SqlError::ConnectionLost);
    }
    db.driver()->setProperty(TimeoutProperty, m_statementTimeout);
    db.driver()->setProperty(AnswerLimitProperty, m_answerLimit);
    db.driver()->setProperty(LostProperty, false);
    db.driver()->setProperty(GivenUpProperty, QVariant());
    applySessionSettings();
}

QSqlQuery Database::prepare(const QString &sql) const
{
    assertOwnThread();
    reopenIfLost();
    QSqlQuery query(connection());
    query.setForwardOnly(readsRowByRow());
    // PostgreSQL prepares on the server: a wait like a statement's.
    AnswerGuard guard(query.driver());
    const bool ok = query.prepare(sql);
    const bool gaveUp = guard.finish();
    if (!ok) {
        qCWarning(lcDatabase).noquote() << "cannot prepare:" << sql << "-" << errorText(query.lastError());
        throw failure(query.driver(), query.lastError(), QString(), guard, gaveUp);
    }
    return query;
}

bool Database::readsRowByRow() const
{
    // PostgreSQL hands a forward-only query's rows over one by one as
    // next() asks for them, outside any watch: a connection with an answer
    // limit reads the whole answer in the statement instead.
    return m_config.engine == DatabaseConfig::SQLite || m_answerLimit == 0;
}

namespace {
// The values of a failing statement as the log may show them: none of a
// statement that writes or reads a password column, and never a password hash.
QString loggedValues(const QString &sql, const QVariantList &values)
{
    static const QRegularExpression secretColumn(QStringLiteral("\\b(pw|quitpw|password|passwd)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (secretColumn.match(sql).hasMatch())
        return QStringLiteral("(%1 values withheld: the statement holds a password)").arg(values.size());
    QStringList shown;
    for (const QVariant &value : values) {
        const QString text = value.toString();
        if (text.startsWith(QLatin1String("$argon2")))
            shown << QStringLiteral("(hash withheld)");
        else
            shown << (value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + text + QLatin1Char('\''));
    }
    return QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A failed statement in the log. A lock that was busy when asked for with a
// short wait is tried again by its caller: no warning for that.
void logFailure(const SqlError &error, const QString &statement, const QSqlError &engineError, bool gaveUp)
{
    const QString text =
        QStringLiteral("statement failed: %1 - %2%3")
            .arg(statement, errorText(engineError), gaveUp ? QStringLiteral(" (no answer in time)") : QString());
    if (error.kind() == SqlError::Busy)
        qCInfo(lcDatabase).noquote() << text;
    else
        qCWarning(lcDatabase).noquote() << text;
}
} // namespace

void Database::run(QSqlQuery &query, const QVariantList &values)
{
    // The driver was made by the thread that opened the connection.
    VENUE_ASSERT_X(!query.driver() || query.driver()->thread() == QThread::currentThread(),
                   "a prepared statement run on a thread that did not open its Database");
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    AnswerGuard guard(query.driver());
    const bool ok = query.exec();
    const bool gaveUp = guard.finish();
    if (!ok) {
        const SqlError error = failure(query.driver(), query.lastError(), query.lastQuery(), guard, gaveUp);
        logFailure(error, query.lastQuery() + QStringLiteral(" with ") + loggedValues(query.lastQuery(), values),
                   query.lastError(), gaveUp);
        throw error;
    }
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) const
{
    if (!values.isEmpty()) {
        QSqlQuery query = prepare(sql);
        run(query, values);
        return query;
    }
    // Without values the statement goes as it is: PostgreSQL cannot prepare
    // transaction control or VACUUM.
    assertOwnThread();
    reopenIfLost();
    QSqlQuery query(connection());
    query.setForwardOnly(readsRowByRow());
    AnswerGuard guard(query.driver());
    const bool ok = query.exec(sql);
    const bool gaveUp = guard.finish();
    if (!ok) {
        const SqlError error = failure(query.driver(), query.lastError(), sql, guard, gaveUp);
        logFailure(error, sql, query.lastError(), gaveUp);
        throw error;
    }
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::hasTable(const QString &name) const
{
    assertOwnThread();
    const QSqlDatabase db = connection();
    AnswerGuard guard(db.driver());
    const QStringList tables = db.tables();
    if (guard.finish())
        throw failure(db.driver(), db.lastError(), QStringLiteral("(the list of tables)"), guard, true);
    for (const QString &t : tables) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WriteTransaction::WriteTransaction(const Database &db)
    : m_db(db)
{
    m_db.assertOwnThread();
    m_db.exec(m_db.dialect().beginWrite());
    ++m_db.m_transactionDepth;
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    m_db.assertOwnThread();
    // Still counted as open, so a lost connection is not opened again just
    // for this: the server rolls back what a lost connection left.
    try {
        m_db.exec(QStringLiteral("rollback"));
    } catch (const SqlError &e) {
        qCWarning(lcDatabase) << "rollback failed:" << e.message();
    }
    --m_db.m_transactionDepth;
}

void WriteTransaction::commit()
{
    m_db.assertOwnThread();
    m_db.exec(QStringLiteral("commit")); // on failure the destructor rolls back
    m_open = false;
    --m_db.m_transactionDepth;
}
