#include "manager/RebuildTables.h"

#include "shared/Database.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lcGenerator)

namespace {
const QString Songs = QStringLiteral("vcdgqb");
const QString Artists = QStringLiteral("gxflb");
const QString StagedSuffix = QStringLiteral("_next");

QString stagedName(const QString &table)
{
    return table + StagedSuffix;
}

// The swap waits this long for the rooms' searches in hand to end; a search
// that comes meanwhile waits behind it, so the wait is kept short and tried
// again after a pause in which the rooms go on.
constexpr int ShortLockWaitMs = 20;
constexpr int PauseBetweenTriesMs = 50;
constexpr int ShortTries = 100;

// Every row of a query, read to its end before the next statement: the
// connection streams one result at a time, and a statement sent meanwhile
// would cut the rows still to come.
QList<QStringList> rowsOf(const Database &db, const QString &sql, const QVariantList &values)
{
    QList<QStringList> rows;
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

// The identity columns of a table, whose key generators the rebuild sets.
QStringList identityColumns(const Database &db, const QString &table)
{
    QStringList columns;
    for (const QStringList &row :
         rowsOf(db,
                QStringLiteral("select quote_ident(attname) from pg_attribute where attrelid = ?::regclass "
                               "and attidentity <> '' and not attisdropped order by attnum"),
                {table}))
        columns << row.at(0);
    return columns;
}
} // namespace

RebuildTables::RebuildTables(const Database &db)
    : m_db(db)
{}

bool RebuildTables::writesBesideLiveTables(DatabaseConfig::Engine engine)
{
    return engine == DatabaseConfig::PostgreSQL;
}

bool RebuildTables::staged() const
{
    return writesBesideLiveTables(m_db.dialect().engine());
}

QString RebuildTables::songs() const
{
    return staged() ? stagedName(Songs) : Songs;
}

QString RebuildTables::artists() const
{
    return staged() ? stagedName(Artists) : Artists;
}

void RebuildTables::prepare()
{
    for (const QString &table : {Songs, Artists}) {
        if (!staged()) {
            m_db.exec(QStringLiteral("delete from ") + table);
            continue;
        }
        // Left by a rebuild stopped between its commit and the swap.
        if (!m_db.scalar(QStringLiteral("select to_regclass(?)::text"), {stagedName(table)}).isNull())
            m_db.exec(QStringLiteral("drop table ") + stagedName(table));
        // Columns, defaults, identity and checks now; indexes after the rows,
        // which is quicker than keeping them up to date row by row.
        m_db.exec(
            QStringLiteral("create table %1 (like %2 including all excluding indexes)").arg(stagedName(table), table));
    }
}

void RebuildTables::complete()
{
    if (!staged())
        return; // SQLite's rowid keys follow the highest identifier by themselves
    completeStaged(Songs);
    completeStaged(Artists);
}

void RebuildTables::completeStaged(const QString &table)
{
    const QString staged = stagedName(table);
    // Every index of the live table, under its name with the suffix: its
    // definition as the server gives it, from " USING" on.
    const QList<QStringList> indexes = rowsOf(
        m_db,
        QStringLiteral("select quote_ident(i.relname || ?), case when x.indisunique then 'unique ' else '' end, "
                       "coalesce(c.contype, ''), "
                       "substr(pg_get_indexdef(x.indexrelid), length(format('CREATE %sINDEX %s ON %I.%I', "
                       "case when x.indisunique then 'UNIQUE ' else '' end, quote_ident(i.relname), n.nspname, "
                       "t.relname)) + 1) "
                       "from pg_index x join pg_class i on i.oid = x.indexrelid join pg_class t on t.oid = x.indrelid "
                       "join pg_namespace n on n.oid = t.relnamespace "
                       "left join pg_constraint c on c.conindid = x.indexrelid and c.conrelid = x.indrelid "
                       "where x.indrelid = ?::regclass order by i.relname"),
        {StagedSuffix, table});
    for (const QStringList &index : indexes) {
        const QString &name = index.at(0);
        const QString &constraint = index.at(2);
        const QString &definition = index.at(3);
        if (!definition.startsWith(QLatin1String(" USING ")))
            throw SqlError(QStringLiteral("The index %1 of the table %2 could not be copied.").arg(name, table),
                           definition);
        m_db.exec(QStringLiteral("create %1index %2 on %3").arg(index.at(1), name, staged) + definition);
        if (constraint == QLatin1String("p") || constraint == QLatin1String("u")) {
            m_db.exec(
                QStringLiteral("alter table %1 add constraint %2 %3 using index %2")
                    .arg(staged, name,
                         constraint == QLatin1String("p") ? QStringLiteral("primary key") : QStringLiteral("unique")));
        }
    }
    // A later single insert takes the next free number.
    for (const QString &column : identityColumns(m_db, table)) {
        m_db.exec(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), "
                                 "coalesce((select max(%1) from %2), 0) + 1, false)")
                      .arg(column, staged),
                  {staged, column});
    }
    // Rights given on the live table or its columns to other roles (a
    // read-only role for the rooms, say) go with it.
    const QList<QStringList> rights = rowsOf(
        m_db,
        QStringLiteral("select a.privilege_type, '', coalesce(quote_ident(r.rolname), 'public') "
                       "from pg_class c cross join aclexplode(c.relacl) a left join pg_roles r on r.oid = a.grantee "
                       "where c.oid = ?::regclass and a.grantee <> c.relowner "
                       "union all "
                       "select a.privilege_type, ' (' || quote_ident(t.attname) || ')', "
                       "coalesce(quote_ident(r.rolname), 'public') "
                       "from pg_attribute t join pg_class c on c.oid = t.attrelid cross join aclexplode(t.attacl) a "
                       "left join pg_roles r on r.oid = a.grantee "
                       "where t.attrelid = ?::regclass and not t.attisdropped and a.grantee <> c.relowner"),
        {table, table});
    for (const QStringList &right : rights)
        m_db.exec(QStringLiteral("grant %1%2 on %3 to %4").arg(right.at(0), right.at(1), staged, right.at(2)));
}

void RebuildTables::publish()
{
    if (!staged()) {
        // The space of the old rows back; the new library is already stored,
        // so a failure here costs only disk space.
        try {
            m_db.exec(QStringLiteral("vacuum"));
        } catch (const SqlError &e) {
            qCWarning(lcGenerator) << "tidying up after the rebuild failed:" << e.message();
        }
        return;
    }
    // The planner's figures and the visibility map before the rooms read the
    // tables (the count of artists reads the index alone once it is set).
    try {
        m_db.exec(QStringLiteral("vacuum (analyze) %1, %2").arg(stagedName(Songs), stagedName(Artists)));
    } catch (const SqlError &e) {
        qCWarning(lcGenerator) << "bringing the new library's figures up to date failed:" << e.message();
    }
    try {
        for (int attempt = 1;; ++attempt) {
            try {
                swapIn(attempt <= ShortTries ? ShortLockWaitMs : 0);
                return;
            } catch (const SqlError &e) {
                if (e.kind() != SqlError::Busy)
                    throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(PauseBetweenTriesMs));
            }
        }
    } catch (const SqlError &) {
        dropStaged();
        throw;
    }
}

// Drops the live tables and gives the new ones their names, in one
// transaction: a room sees the old library or the new one, never a mix.
// lockWaitMs 0 waits as long as the statement allowance.
void RebuildTables::swapIn(int lockWaitMs)
{
    WriteTransaction transaction(m_db);
    if (lockWaitMs > 0)
        m_db.exec(QStringLiteral("set local lock_timeout = %1").arg(lockWaitMs));
    m_db.exec(QStringLiteral("lock table %1, %2 in access exclusive mode").arg(Songs, Artists));
    for (const QString &table : {Songs, Artists}) {
        const QString staged = stagedName(table);
        QStringList renames;
        for (const QString &column : identityColumns(m_db, table)) {
            for (const QStringList &names : rowsOf(
                     m_db,
                     QStringLiteral("select pg_get_serial_sequence(?, ?), (select quote_ident(relname) from pg_class "
                                    "where oid = pg_get_serial_sequence(?, ?)::regclass)"),
                     {staged, column, table, column})) {
                if (!names.at(0).isEmpty() && !names.at(1).isEmpty())
                    renames << QStringLiteral("alter sequence %1 rename to %2").arg(names.at(0), names.at(1));
            }
        }
        m_db.exec(QStringLiteral("drop table ") + table);
        m_db.exec(QStringLiteral("alter table %1 rename to %2").arg(staged, table));
        for (const QStringList &names :
             rowsOf(m_db,
                    QStringLiteral("select quote_ident(i.relname), quote_ident(left(i.relname, -length(?))) "
                                   "from pg_index x join pg_class i on i.oid = x.indexrelid "
                                   "where x.indrelid = ?::regclass and right(i.relname, length(?)) = ?"),
                    {StagedSuffix, table, StagedSuffix, StagedSuffix}))
            renames.prepend(QStringLiteral("alter index %1 rename to %2").arg(names.at(0), names.at(1)));
        for (const QString &statement : std::as_const(renames))
            m_db.exec(statement);
    }
    transaction.commit();
}

void RebuildTables::dropStaged()
{
    try {
        for (const QString &table : {Songs, Artists}) {
            if (!m_db.scalar(QStringLiteral("select to_regclass(?)::text"), {stagedName(table)}).isNull())
                m_db.exec(QStringLiteral("drop table ") + stagedName(table));
        }
    } catch (const SqlError &e) {
        qCWarning(lcGenerator) << "the new library's tables could not be dropped:" << e.message();
    }
}
