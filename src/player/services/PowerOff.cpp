/*
 * Switches the computer off in one of two ways, chosen by run. When a command is set, runCommand
 * splits it and starts it without a shell, waits for it, and turns any failure into a
 * PowerOffError carrying the program's merged output. When no command is set, askLogind calls
 * PowerOff on logind's manager over the system bus, but only if usesLogind allows it. Every
 * failure is logged before it is thrown.
 */
#include "player/services/PowerOff.h"

#include "player/services/ServicesConfig.h"
#include "player/services/ServicesLog.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>

PowerOff::PowerOff(const QString &command, LogindUse logind)
    : m_command(command.trimmed())
    , m_logind(logind)
{}

PowerOff PowerOff::fromConfig(const QString &folder, LogindUse logind)
{
    return PowerOff(ServicesConfig::playerValue(ServicesConfig::PowerOffCommandKey, folder), logind);
}

bool PowerOff::usesLogind() const
{
    // The environment variable disables logind when it holds any non-empty value; an empty or
    // unset one does not.
    return m_command.isEmpty() && m_logind == UseLogind && qEnvironmentVariableIsEmpty(DisableVariable);
}

void PowerOff::run() const
{
    if (!m_command.isEmpty()) {
        runCommand();
        return;
    }
    if (!usesLogind()) {
        const PowerOffError error(QStringLiteral("PowerOff() Failed: no power-off command is set "
                                                 "([Stagebox] PowerOffCommand) and logind may not be asked here."));
        qCWarning(lcServices).noquote() << error.logText();
        throw error;
    }
    askLogind();
}

void PowerOff::runCommand() const
{
    // The venue's own command from its own file, run without a shell.
    QStringList arguments = QProcess::splitCommand(m_command);
    // A command made only of blanks or empty quotes splits into nothing.
    if (arguments.isEmpty())
        throw PowerOffError(QStringLiteral("The power-off command is empty."));
    const QString program = arguments.takeFirst();
    qCInfo(lcServices).noquote() << "power-off by command:" << m_command;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QString problem;
    // Checks in order: starting (Qt's default wait), finishing within CommandTimeout (30000 ms,
    // reported as 30 seconds), a normal exit, and then exit code 0.
    if (!process.waitForStarted())
        problem = QStringLiteral("it could not start: %1").arg(process.errorString());
    else if (!process.waitForFinished(CommandTimeout))
        problem = QStringLiteral("it did not finish within %1 seconds").arg(CommandTimeout / 1000);
    else if (process.exitStatus() != QProcess::NormalExit)
        problem = QStringLiteral("it crashed");
    else if (process.exitCode() != 0)
        problem = QStringLiteral("it ended with exit code %1").arg(process.exitCode());
    if (problem.isEmpty())
        return;
    const PowerOffError error(QStringLiteral("The power-off command \"%1\" failed: %2.").arg(m_command, problem),
                              QString::fromLocal8Bit(process.readAll()).trimmed());
    qCWarning(lcServices).noquote() << error.logText();
    // Only after a timeout is the process still running; it is killed and given one second to end.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    throw error;
}

void PowerOff::askLogind() const
{
    qCInfo(lcServices) << "power-off through logind";
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (!manager.isValid()) {
        const PowerOffError error(QStringLiteral("PowerOff() Failed: logind cannot be reached."),
                                  manager.lastError().message());
        qCWarning(lcServices).noquote() << error.logText();
        throw error;
    }
    // The false argument is logind's "interactive" flag, so no authorization prompt is asked for.
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), false);
    if (!reply.isValid()) {
        const PowerOffError error(QStringLiteral("PowerOff() Failed: %1").arg(reply.error().message()),
                                  reply.error().name());
        qCWarning(lcServices).noquote() << error.logText();
        throw error;
    }
}
