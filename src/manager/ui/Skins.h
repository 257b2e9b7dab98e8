#pragma once
#include <QList>
#include <QString>

class QApplication;

// The manager's six visual themes: a palette and a style sheet of ours each.
// A theme is named as the configuration file keeps it ("Opus (internal)");
// the menu shows the bare name.
namespace Skins {

struct Skin {
    QString menuName;  // "Snow Leopard"
    QString skinName;  // "Snow Leopard (internal)"
};

// The six themes in menu order.
const QList<Skin> &all();

// The look used before any theme is read (no configuration file).
inline const QString BuiltInSkin = QStringLiteral("Opus (internal)");

// The menu entry a stored theme name ticks: its bare name when it is one of
// ours, else nothing (an unknown name ticks no entry).
QString menuNameFor(const QString &skinName);

// Applies the theme to the whole application; an unknown name gives the built-in look.
void apply(QApplication &app, const QString &skinName);

// Prefers a font with Chinese glyphs, since song and artist names are often Chinese.
void useCjkCapableFont(QApplication &app);

// The style sheet of a theme (for tests and screenshots).
QString styleSheetFor(const QString &skinName);

} // namespace Skins
