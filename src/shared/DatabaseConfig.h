#pragma once
#include <QString>

// Where a database lives: a SQLite file, or a PostgreSQL server named by a
// libpq service or by host/port/database/user. No password is ever kept in
// our files: libpq's password file (~/.pgpass) or the service file hold it.
struct DatabaseConfig {
    enum Engine { SQLite, PostgreSQL };
    // What the database holds, so that a file that is not one of its kind is
    // named as what it should have been.
    enum Role { AnyDatabase, Library, Queue };

    Engine engine = SQLite;
    Role role = AnyDatabase;
    QString sqliteFile;
    QString service;
    QString host;
    int port = 0;
    QString name;
    QString user;
    // libpq's sslmode ("verify-full" requires TLS and checks the server's
    // certificate and name); empty: libpq's own default or the service file's.
    QString sslMode;

    // How long to wait, in seconds, before a wait ends with a message.
    // A statement (PostgreSQL): the server cancels it after this long, and a
    // server that does not answer at all is given up a little later.
    int statementTimeout = 20;
    // A room's screen (PostgreSQL): the longest its thread waits for the
    // server's answer or a new connection before giving the server up, so a
    // server that stopped answering never freezes the screen for long.
    int screenTimeout = 2;
    // The same for the library rebuild, whose deletes, commit and clean-up
    // run over the whole library.
    int rebuildStatementTimeout = 600;
    // Opening a connection to the server.
    int connectTimeout = 10;
    // TCP keep-alives (idle seconds, seconds between probes, probes) find a
    // server machine or network that went away while the connection is idle;
    // tcpUserTimeout (seconds, 0 = the system's) one that stops taking data.
    int keepAliveIdle = 10;
    int keepAliveInterval = 5;
    int keepAliveCount = 3;
    int tcpUserTimeout = 30;
    // SQLite: how long to wait for a file another program is writing.
    int busyTimeout = 10;

    static DatabaseConfig sqlite(const QString &file);

    // The library as the shared configuration file in `folder` names it:
    // its [Database] section, else "ORBDataBaseEN.dat" in that folder. The
    // same section may set the waits above (StatementTimeout, ScreenTimeout,
    // RebuildStatementTimeout, ConnectTimeout, KeepAliveIdle,
    // KeepAliveInterval, KeepAliveCount, TcpUserTimeout, BusyTimeout: seconds),
    // and SslMode (one of libpq's sslmode words; any other is left out with a warning).
    static DatabaseConfig library(const QString &folder);

    // The player's queue database, always the SQLite file "Musictempdata.dat".
    static DatabaseConfig queue(const QString &folder);

    // A short description for messages ("/venue/ORBDataBaseEN.dat", "service karaoke").
    QString describe() const;
};

inline const QString LibraryFileName = QStringLiteral("ORBDataBaseEN.dat");
inline const QString QueueFileName = QStringLiteral("Musictempdata.dat");
