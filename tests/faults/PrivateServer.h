#pragma once
// A PostgreSQL server of one test's own (private_pg.sh, whose path the
// test's target defines as PRIVATE_PG), for tests that take a server down
// or stop it without disturbing the shared test server.
#include <QProcess>
#include <QString>

// Runs `private_pg.sh action dir`; true when it succeeded.
inline bool privateServer(const QString &action, const QString &dir)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(PRIVATE_PG), {action, dir});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}
