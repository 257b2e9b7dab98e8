#pragma once
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The library refuses every order line of the drink "Broken", as a full disk
// or a lost server would refuse one.
inline void rejectBrokenOrderLines(const Database &db)
{
    if (TestLibrary::engineUnderTest() == DatabaseConfig::SQLite) {
        db.exec(QStringLiteral("create trigger buymenu_reject before insert on buymenu when new.name = 'Broken' "
                               "begin select raise(abort, 'line rejected by the library'); end"));
        return;
    }
    db.exec(QStringLiteral("create function reject_broken() returns trigger language plpgsql as $$ begin "
                           "if new.name = 'Broken' then raise exception 'line rejected by the library'; end if; "
                           "return new; end $$"));
    db.exec(QStringLiteral(
        "create trigger buymenu_reject before insert on buymenu for each row execute function reject_broken()"));
}

// What one run of the Servicedesk program said.
struct DeskRun {
    int exitCode = -1;
    QString out;
    QString err;
};

#ifdef SERVICEDESK_PATH
// Runs the real Servicedesk program over the library of `folder` (none: as given).
inline DeskRun runDesk(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    QStringList all;
    if (!folder.isEmpty())
        all << QStringLiteral("--folder") << folder;
    all << arguments;
    process.start(QStringLiteral(SERVICEDESK_PATH), all);
    DeskRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs Servicedesk with a terminal as its standard input and output, as a
// person at the desk does, typing `typed`. The output holds the echo.
inline DeskRun runDeskOnTerminal(const QString &folder, const QStringList &arguments, const QByteArray &typed)
{
    QList<QByteArray> args{QByteArray(SERVICEDESK_PATH), "--folder", QFile::encodeName(folder)};
    for (const QString &argument : arguments)
        args << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    DeskRun run;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (!typed.isEmpty() && ::write(terminal, typed.constData(), size_t(typed.size())) != typed.size())
        qWarning("could not type on the terminal");
    QByteArray out;
    char buffer[4096];
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 30000) <= 0)
            break;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the program has ended
        out.append(buffer, n);
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = QString::fromUtf8(out).remove(QLatin1Char('\r'));
    return run;
}
#endif

// Writes one value of the shared configuration file in `folder`.
inline void setConfigValue(const QString &folder, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    ini.setValue(section, key, value);
    ini.save();
}
