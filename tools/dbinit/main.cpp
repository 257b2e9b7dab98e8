// Writes a new SQLite database with its tables and shipped rows:
//   venue-dbinit library FILE   the song library
//   venue-dbinit queue FILE     the player's play queue
// The build uses it to put both shipped databases into the program folder.
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3 || (args[1] != QLatin1String("library") && args[1] != QLatin1String("queue"))) {
        err << "Usage: venue-dbinit library|queue FILE" << Qt::endl;
        return 2;
    }
    const QString file = args[2];
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    try {
        Database db(DatabaseConfig::sqlite(file), Database::CreateFile);
        SchemaInstaller::install(db, args[1] == QLatin1String("library") ? SchemaInstaller::Library
                                                                         : SchemaInstaller::Queue);
        // Fold the write-ahead log into the file so that it ships as one file.
        db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        db.exec(QStringLiteral("pragma journal_mode=delete"));
    } catch (const SqlError &e) {
        err << file << ": " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
