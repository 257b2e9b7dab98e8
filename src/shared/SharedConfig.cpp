#include "shared/SharedConfig.h"

#include "shared/ProgramFolder.h"

namespace SharedConfig {

QString bareSkinName(const QString &skinName)
{
    return skinName.size() > InternalSkinSuffix.size() ? skinName.left(skinName.size() - InternalSkinSuffix.size())
                                                       : QString();
}

QString path(const QString &folder)
{
    return ProgramFolder::resolve(folder.isEmpty() ? ProgramFolder::path() : folder, FileName);
}

} // namespace SharedConfig
