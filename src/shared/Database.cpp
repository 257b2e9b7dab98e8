#include "shared/Database.h"

#include "shared/Logging.h"
#include "shared/SchemaVersion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

#include <atomic>

namespace {
std::atomic<int> connectionCounter{0};

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void openSqlite(QSqlDatabase &db, const DatabaseConfig &config, Database::OpenMode mode)
{
    if (mode == Database::OpenExisting && !QFileInfo(config.sqliteFile).isFile())
        throw SqlError(QStringLiteral("Could not find file '%1'.").arg(config.sqliteFile));
    db.setDatabaseName(config.sqliteFile);
    // Other programs (the player, the service desk) may hold the file: wait for them.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

void openPostgres(QSqlDatabase &db, const DatabaseConfig &config)
{
    QStringList options{QStringLiteral("connect_timeout=10")};
    if (!config.service.isEmpty())
        options << QStringLiteral("service=%1").arg(config.service);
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
            openPostgres(db, config);
        if (!db.open())
            throw SqlError(errorText(db.lastError()));
        if (sqlite) {
            // Reading the schema proves the file is a database at all.
            exec(QStringLiteral("select count(*) from sqlite_master"));
            exec(QStringLiteral("pragma journal_mode=wal"));
            exec(QStringLiteral("pragma synchronous=normal"));
        }
        // A library of an older program is brought up to date, one of a newer
        // program refused, before anyone reads it.
        if (mode == OpenExisting)
            SchemaVersion::ensureCurrent(*this, SchemaVersion::shippedSteps(config.engine));
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qCWarning(lcDatabase).noquote() << "cannot prepare:" << sql << "-" << errorText(query.lastError());
        throw SqlError(errorText(query.lastError()));
    }
    return query;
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
} // namespace

void Database::run(QSqlQuery &query, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec()) {
        qCWarning(lcDatabase).noquote() << "statement failed:" << query.lastQuery() << "with"
                                        << loggedValues(query.lastQuery(), values) << "-"
                                        << errorText(query.lastError());
        throw SqlError(errorText(query.lastError()));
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
    // transaction control, TRUNCATE or VACUUM.
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        qCWarning(lcDatabase).noquote() << "statement failed:" << sql << "-" << errorText(query.lastError());
        throw SqlError(errorText(query.lastError()));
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
    const QStringList tables = connection().tables();
    for (const QString &t : tables) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WriteTransaction::WriteTransaction(const Database &db)
    : m_db(db)
{
    m_db.exec(m_db.dialect().beginWrite());
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.exec(QStringLiteral("rollback"));
    } catch (const SqlError &e) {
        qCWarning(lcDatabase) << "rollback failed:" << e.message();
    }
}

void WriteTransaction::commit()
{
    m_db.exec(QStringLiteral("commit"));
    m_open = false;
}
