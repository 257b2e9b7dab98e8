#include "SharedConfig.h"
#include "ProgramFolder.h"

namespace SharedConfig {

QString bareSkinName(const QString &skinName)
{
    return skinName.size() > InternalSkinSuffix.size() ? skinName.left(skinName.size() - InternalSkinSuffix.size())
                                                       : QString();
}

QString path()
{
    return ProgramFolder::file(FileName);
}

} // namespace SharedConfig
