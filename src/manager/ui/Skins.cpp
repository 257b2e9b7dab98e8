/*
 * Maps the shared skin engine's themes onto the manager's menu entries, style sheets and
 * application styling. Any lookup by an unknown theme name falls back to the built-in theme's
 * colours.
 */
#include "manager/ui/Skins.h"

#include "widgets/SkinEngine.h"
#include "widgets/SkinThemes.h"

#include <QApplication>
#include <QIcon>

namespace Skins {

const QList<Skin> &all()
{
    // Built once, on the first call, from the theme list; later calls return the same list.
    static const QList<Skin> skins = [] {
        QList<Skin> list;
        for (const SkinThemes::Theme &theme : SkinThemes::all())
            list.append({theme.menuName, theme.skinName()});
        return list;
    }();
    return skins;
}

QString menuNameFor(const QString &skinName)
{
    const SkinThemes::Theme *theme = SkinThemes::find(skinName);
    return theme ? theme->menuName : QString();
}

QString styleSheetFor(const QString &skinName)
{
    return SkinEngine::standardSheet(SkinThemes::findOrBuiltIn(skinName).colours);
}

void useCjkCapableFont(QApplication &app)
{
    SkinEngine::useCjkCapableFont(app);
}

void useIconFallback()
{
    // Replaces only an unset fallback or the bare "hicolor" one, so a fallback chosen elsewhere
    // stays.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

void apply(QApplication &app, const QString &skinName)
{
    SkinEngine::apply(app, SkinThemes::findOrBuiltIn(skinName).colours);
}

} // namespace Skins
