#pragma once
#include <QString>

// Where a database lives: a SQLite file, or a PostgreSQL server named by a
// libpq service or by host/port/database/user. No password is ever kept in
// our files: libpq's password file (~/.pgpass) or the service file hold it.
struct DatabaseConfig {
    enum Engine { SQLite, PostgreSQL };

    Engine engine = SQLite;
    QString sqliteFile;
    QString service;
    QString host;
    int port = 0;
    QString name;
    QString user;

    static DatabaseConfig sqlite(const QString &file);

    // The library as the shared configuration file in `folder` names it:
    // its [Database] section, else "ORBDataBaseEN.dat" in that folder.
    static DatabaseConfig library(const QString &folder);

    // The player's queue database, always the SQLite file "Musictempdata.dat".
    static DatabaseConfig queue(const QString &folder);

    // A short description for messages ("/venue/ORBDataBaseEN.dat", "service karaoke").
    QString describe() const;
};

inline const QString LibraryFileName = QStringLiteral("ORBDataBaseEN.dat");
inline const QString QueueFileName = QStringLiteral("Musictempdata.dat");
