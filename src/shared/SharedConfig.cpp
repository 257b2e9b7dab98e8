/*
 * Locates the shared configuration file and reads or writes its phone page section.
 */
#include "shared/SharedConfig.h"

#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace SharedConfig {

QString bareSkinName(const QString &skinName)
{
    // Drops as many trailing characters as InternalSkinSuffix has; a name no longer than the
    // suffix gives an empty string.
    return skinName.size() > InternalSkinSuffix.size() ? skinName.left(skinName.size() - InternalSkinSuffix.size())
                                                       : QString();
}

QString path(const QString &folder)
{
    // An empty folder means the program folder, and the file name is matched without regard to
    // case.
    return ProgramFolder::resolve(folder.isEmpty() ? ProgramFolder::path() : folder, FileName);
}

PhonePage readPhonePage(const QString &folder)
{
    IniFile file(path(folder));
    file.load();
    PhonePage page;
    page.enabled = file.value(PhoneSection, PhoneEnabledKey).trimmed() == QLatin1String("1");
    bool ok = false;
    const int port = file.value(PhoneSection, PhonePortKey).trimmed().toInt(&ok);
    // A port outside 1 to 65535, or text that is not a number, keeps PhonePage's default.
    if (ok && port >= 1 && port <= 65535)
        page.port = quint16(port);
    const int maxWaiting = file.value(PhoneSection, PhoneMaxWaitingKey).trimmed().toInt(&ok);
    if (ok && maxWaiting >= 1)
        page.maxWaitingPerPhone = maxWaiting;
    return page;
}

void writePhonePage(const QString &folder, const PhonePage &page)
{
    IniFile file(path(folder));
    file.load();
    file.setValue(PhoneSection, PhoneEnabledKey, page.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    file.setValue(PhoneSection, PhonePortKey, QString::number(page.port));
    file.save();
}

} // namespace SharedConfig
