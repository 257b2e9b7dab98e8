/*
 * Turns SQL files built into the program's resources into lists of statements and runs them.
 * statements() splits a file's text. libraryScript() joins the engine's first tables, the shared
 * rows and the upgrade steps, then stamps the version. install() checks for an existing table,
 * then runs the whole script inside one write transaction.
 */
#include "shared/SchemaInstaller.h"

#include "shared/SchemaVersion.h"

#include <QFile>

namespace SchemaInstaller {

namespace {
QString readResource(const QString &name)
{
    QFile file(QStringLiteral(":/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw SqlError(QStringLiteral("The program lacks its table definitions (%1).").arg(name));
    return QString::fromUtf8(file.readAll());
}
} // namespace

QStringList statements(const QString &sqlText)
{
    QStringList result;
    QString current;
    const QStringList lines = sqlText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // Comment lines are dropped anywhere, but blank lines only before a statement starts; a
        // semicolon in mid-line does not split. "create table a (x int);\n-- note\ninsert into a
        // values (1);" gives two statements without their semicolons.
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            result.append(current);
            current.clear();
        }
    }
    // Text after the last semicolon still counts as a statement.
    if (!current.trimmed().isEmpty())
        result.append(current.trimmed());
    return result;
}

QStringList libraryScript(DatabaseConfig::Engine engine, const QList<SchemaVersion::Step> &steps)
{
    const QString folder = engine == DatabaseConfig::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    // The tables as first released, then every upgrade since: a new library
    // is made the same way an old one is brought up to date.
    QStringList script = statements(readResource(folder + QStringLiteral("/library.sql")))
                         + statements(readResource(QStringLiteral("library_rows.sql")));
    for (const SchemaVersion::Step &step : steps)
        script += step.statements;
    // With no steps this stamps BaseVersion, which is 1.
    script.append(QStringLiteral("update schemainfo set version = %1").arg(SchemaVersion::latest(steps)));
    return script;
}

QStringList installScript(Kind kind, DatabaseConfig::Engine engine)
{
    // A queue is always built from the SQLite script, whatever `engine` says.
    if (kind == Queue)
        return statements(readResource(QStringLiteral("sqlite/queue.sql")));
    return libraryScript(engine, SchemaVersion::shippedSteps(engine));
}

void install(const Database &db, Kind kind)
{
    const QString probe = kind == Library ? QStringLiteral("vcdgqb") : QStringLiteral("tmp_musiclist");
    if (db.hasTable(probe))
        throw SqlError(QStringLiteral("%1 already holds the tables; nothing was changed.").arg(db.config().describe()));
    const QStringList script = installScript(kind, db.config().engine);
    WriteTransaction transaction(db);
    // commit() is reached only when every statement has run without throwing.
    for (const QString &statement : script)
        db.exec(statement);
    transaction.commit();
}

} // namespace SchemaInstaller
