#pragma once
#include <QList>
#include <QString>

class QApplication;

// The manager's six visual themes, drawn by the shared skin engine.
// A theme is named as the configuration file keeps it ("Snow Leopard (internal)");
// the menu shows its own caption ("SnowLeopard").
namespace Skins {

struct Skin {
    QString menuName; // "SnowLeopard"
    QString skinName; // "Snow Leopard (internal)"
};

// The six themes in menu order.
const QList<Skin> &all();

// The look used before any theme is read (no configuration file).
inline const QString BuiltInSkin = QStringLiteral("Opus (internal)");

// The menu entry a stored theme name ticks: the entry whose theme has the
// same bare name, else nothing (an unknown name ticks no entry).
QString menuNameFor(const QString &skinName);

// Applies the theme to the whole application; an unknown name gives the built-in look.
void apply(QApplication &app, const QString &skinName);

// Prefers a font with Chinese glyphs, since song and artist names are often Chinese.
void useCjkCapableFont(QApplication &app);

// Without a desktop to name an icon theme, the folder chooser's toolbar
// looks its icons up in "hicolor", which has none of them: let them come
// from the Adwaita theme (package adwaita-icon-theme) when the theme in use
// lacks them. A desktop's own theme still comes first.
void useIconFallback();

// The style sheet of a theme (for tests and screenshots).
QString styleSheetFor(const QString &skinName);

} // namespace Skins
