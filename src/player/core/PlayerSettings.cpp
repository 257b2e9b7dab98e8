#include "player/core/PlayerSettings.h"

#include "shared/Database.h"
#include "shared/SettingsRows.h"

QString PlayerSettings::titleBaseFor(const QString &venueName)
{
    return venueName + QString(16, QLatin1Char(' '));
}

void PlayerSettings::load(const Database &library, PlayerSettings &settings)
{
    const SettingsRows rows(library);
    const OrganizationRow venue = rows.loadOrganization();
    // No venue row reads as an empty name: the title still starts with the 16 blanks.
    settings.titleBase = titleBaseFor(venue.exists ? venue.fields[0] : QString());

    const PlayerSettingsRow row = rows.loadPlayerSettings();
    if (!row.exists)
        return;
    settings.delbs = row.deletePlayed;
    settings.useRemote = row.useRemote;
    settings.hideDesk = row.hideDesktop;
    settings.showVol = row.showVolume;
    settings.twoDisplay = row.twoDisplays;

    // The two columns no page of the manager edits, so the settings row
    // class leaves them out; the same first row.
    QSqlQuery extra = library.exec(QStringLiteral("select fullscreen, money from systemset order by id limit 1"));
    if (extra.next()) {
        settings.fullScreen = extra.value(0).toBool();
        settings.money = extra.value(1).toString();
    }
}
