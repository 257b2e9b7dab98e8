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

int SqlDialect::rowsPerInsert() const
{
    return m_engine == DatabaseConfig::SQLite ? 1 : 100;
}
