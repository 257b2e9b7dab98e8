/*
 * Reads the upgrade steps from the program's resources and brings an open library up to the last
 * of them. shippedSteps() collects and orders the numbered scripts, while latest() and stored()
 * give the wanted and the found version. ensureCurrent() compares the two, copies a SQLite file,
 * then runs the missing steps and stamps the new version inside one write transaction.
 */
#include "shared/SchemaVersion.h"

#include "shared/Database.h"
#include "shared/Logging.h"
#include "shared/SchemaInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace SchemaVersion {

namespace {
QString engineFolder(DatabaseConfig::Engine engine)
{
    return engine == DatabaseConfig::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

// Makes a consistent copy of the open SQLite file, write-ahead log included.
void backUp(const Database &db, int version)
{
    // Runs before ensureCurrent() opens its transaction, as SQLite refuses VACUUM inside one; the
    // copy is named after the version being left.
    const QString target = backupPath(db.config().sqliteFile, version);
    db.exec(QStringLiteral("vacuum into ?"), {target});
    qCInfo(lcDatabase).noquote() << "copy of the library before its upgrade:" << target;
}
} // namespace

QList<Step> shippedSteps(DatabaseConfig::Engine engine)
{
    const QString folder = QStringLiteral(":/sql/%1/upgrade").arg(engineFolder(engine));
    QList<Step> steps;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        // File names that are not a whole number are skipped, and so are numbers up to
        // BaseVersion.
        const int version = QFileInfo(name).completeBaseName().toInt(&ok);
        if (!ok || version <= BaseVersion)
            continue;
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            throw SqlError(QStringLiteral("The program cannot read its upgrade script %1.").arg(name));
        steps.append({version, SchemaInstaller::statements(QString::fromUtf8(file.readAll()))});
    }
    // The directory listing is ordered by name, which puts "10.sql" before "2.sql"; sorting by
    // number restores the right order.
    std::sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.version < b.version; });
    return steps;
}

int latest(const QList<Step> &steps)
{
    // Relies on `steps` being sorted, as shippedSteps() returns them.
    return steps.isEmpty() ? BaseVersion : steps.last().version;
}

int latest(DatabaseConfig::Engine engine)
{
    return latest(shippedSteps(engine));
}

int stored(const Database &db)
{
    if (!db.hasTable(QStringLiteral("schemainfo")))
        return -1;
    const QVariant version = db.scalar(QStringLiteral("select max(version) from schemainfo"));
    // A schemainfo table without rows counts as BaseVersion.
    return version.isNull() ? BaseVersion : version.toInt();
}

int ensureCurrent(const Database &db, const QList<Step> &steps)
{
    const int wanted = latest(steps);
    const int found = stored(db);
    if (found < 0 || found == wanted)
        return found;
    if (found > wanted)
        throw VenueError(QStringLiteral("The library %1 was written by a newer version of the programs "
                                        "(table version %2; this program knows version %3). "
                                        "Install the newer programs; the library was not changed.")
                             .arg(db.config().describe())
                             .arg(found)
                             .arg(wanted),
                         QStringLiteral("schemainfo.version %1 > %2").arg(found).arg(wanted));

    if (db.config().engine == DatabaseConfig::SQLite)
        backUp(db, found);
    WriteTransaction transaction(db);
    // The exclusive lock makes a second program upgrading at the same time wait here until this
    // one commits.
    if (db.config().engine == DatabaseConfig::PostgreSQL)
        db.exec(QStringLiteral("lock table schemainfo in exclusive mode"));
    // Another program may have upgraded the library while we waited for the lock.
    const int now = stored(db);
    if (now >= wanted)
        return now;
    // Only steps past the version found under the lock run: at 2, with steps 2, 3 and 4, scripts 3
    // and 4 run and every schemainfo row gets 4.
    for (const Step &step : steps) {
        if (step.version <= now)
            continue;
        for (const QString &statement : step.statements)
            db.exec(statement);
    }
    db.exec(QStringLiteral("update schemainfo set version = ?"), {wanted});
    transaction.commit();
    qCInfo(lcDatabase).noquote() << "library" << db.config().describe() << "upgraded from version" << now << "to"
                                 << wanted;
    // Returns the version before the upgrade, not the new one.
    return now;
}

QString backupPath(const QString &sqliteFile, int version)
{
    const QString base = sqliteFile + QStringLiteral(".version%1").arg(version);
    QString path = base + QStringLiteral(".bak");
    // For "lib.db" at version 3 the first name tried is "lib.db.version3.bak", then
    // "lib.db.version3-2.bak", "-3" and so on while the name exists.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.bak").arg(n);
    return path;
}

} // namespace SchemaVersion
