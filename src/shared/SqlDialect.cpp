#include "shared/SqlDialect.h"

QString SqlDialect::beginWrite() const
{
    return m_engine == DatabaseConfig::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin");
}

QString SqlDialect::prefixMatch(const QString &column) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return column + QStringLiteral(" like ? escape '\\'");
    return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column);
}

QString SqlDialect::prefixPattern(const QString &typed)
{
    QString escaped = typed;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped + QLatin1Char('%');
}

QString SqlDialect::textOrder(const QString &column) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return column;
    return QStringLiteral("lower(%1) using ~<~").arg(column);
}

QString SqlDialect::nullsFirst(const QString &column) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return column;
    return column + QStringLiteral(" nulls first");
}

QString SqlDialect::alias(const QString &name) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList SqlDialect::emptyLibraryTables() const
{
    // Plain deletes on both engines: a reader goes on seeing the old rows until
    // the rebuild commits. (PostgreSQL's TRUNCATE would hold a lock that makes
    // every room's search wait for the whole rebuild.)
    return {QStringLiteral("delete from vcdgqb"), QStringLiteral("delete from gxflb")};
}

QStringList SqlDialect::followExplicitIdentifiers() const
{
    if (m_engine == DatabaseConfig::SQLite)
        return {}; // a rowid key takes the highest one in the table plus one by itself
    // setval is not transactional and takes no lock a reader waits on; a later
    // single insert then gets the next free number.
    const auto resync = [](const QString &table, const QString &column) {
        return QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), "
                              "coalesce((select max(%2) from %1), 0) + 1, false)")
            .arg(table, column);
    };
    return {resync(QStringLiteral("vcdgqb"), QStringLiteral("gqid")),
            resync(QStringLiteral("gxflb"), QStringLiteral("swanid"))};
}

QString SqlDialect::afterRebuild() const
{
    // PostgreSQL: ANALYZE gives the planner the new figures; the server's
    // autovacuum frees the deleted rows for reuse at its own, paced rate. A
    // VACUUM of our own rewrote the song table's pages all at once right
    // after the commit, and the rooms' searches waited on it.
    return m_engine == DatabaseConfig::SQLite ? QStringLiteral("vacuum") : QStringLiteral("analyze vcdgqb, gxflb");
}

int SqlDialect::rowsPerInsert() const
{
    return m_engine == DatabaseConfig::SQLite ? 1 : 100;
}
