/*
 * Turns one engine choice into the SQL fragments that callers splice into their statements. Each
 * method picks the SQLite form or the PostgreSQL form from m_engine and keeps no other state.
 */
#include "shared/SqlDialect.h"

QString SqlDialect::beginWrite() const
{
    return m_engine == DatabaseConfig::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin");
}

QString SqlDialect::prefixMatch(const QString &column) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return column + QStringLiteral(" like ? escape '\\'");
    // Both sides are lowered, so the case of the bound pattern does not matter on PostgreSQL,
    // where LIKE itself tells case apart.
    return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column);
}

QString SqlDialect::prefixPattern(const QString &typed)
{
    QString escaped = typed;
    // Backslashes are doubled first, so the backslashes added for % and _ are not doubled again:
    // "50%_off" becomes "50\%\_off%", which matches only that literal prefix.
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

QString SqlDialect::secondsSince(const QString &column) const
{
    // SQLite keeps current_timestamp as UTC text; julianday() reads it.
    if (m_engine == DatabaseConfig::SQLite)
        return QStringLiteral("((julianday('now') - julianday(%1)) * 86400.0)").arg(column);
    return QStringLiteral("extract(epoch from (current_timestamp - %1))").arg(column);
}

QString SqlDialect::alias(const QString &name) const
{
    if (m_engine == DatabaseConfig::SQLite)
        return name;
    // Inner double quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

int SqlDialect::rowsPerInsert() const
{
    return m_engine == DatabaseConfig::SQLite ? 1 : 100;
}
