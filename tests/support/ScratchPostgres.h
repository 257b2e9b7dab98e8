#pragma once
// A database of its own on the test PostgreSQL server for one benchmark run:
// the server is the one VENUE_TEST_PG_DIR names, else one started here with
// the tests' fixture script and stopped again; the database is dropped after.
#include "shared/Database.h"
#include "shared/VenueError.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

// False when no server could be started (the caller says it skipped).
inline bool onScratchPostgres(const QString &fixtureScript, const std::function<void(const DatabaseConfig &)> &work)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir serverDir;
    const bool ownServer = qEnvironmentVariableIsEmpty("VENUE_TEST_PG_DIR");
    if (ownServer) {
        if (QProcess::execute(fixtureScript, {u"start"_s, serverDir.path()}) != 0)
            return false;
        qputenv("VENUE_TEST_PG_DIR", QFile::encodeName(serverDir.path()));
    }
    const QString name = u"venue_bench_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        Database admin(testServer());
        admin.exec(u"create database "_s + name);
    }
    try {
        work(testServer(name));
    } catch (const VenueError &e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(e.logText()));
    }
    {
        Database admin(testServer());
        admin.exec(u"drop database if exists "_s + name + u" with (force)"_s);
    }
    if (ownServer)
        QProcess::execute(fixtureScript, {u"stop"_s, serverDir.path()});
    return true;
}
