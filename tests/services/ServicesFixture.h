#pragma once
#include "shared/IniFile.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QStringList>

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
#endif

// Writes one value of the shared configuration file in `folder`.
inline void setConfigValue(const QString &folder, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    ini.setValue(section, key, value);
    ini.save();
}
