#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Tunekeep run from a test as from a terminal: its exit code and what it
// printed. The test's target defines TUNEKEEP_PATH.
struct TunekeepRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs Tunekeep on the program folder `folder`; with `withDisplay` false,
// as on a machine without one (no display variables, no platform chosen).
inline TunekeepRun runTunekeep(const QString &folder, const QStringList &args, bool withDisplay = true)
{
    QProcess p;
    if (!withDisplay) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(TUNEKEEP_PATH), QStringList{QStringLiteral("--folder"), folder} + args);
    if (!p.waitForFinished(120000))
        qFatal("Tunekeep did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
