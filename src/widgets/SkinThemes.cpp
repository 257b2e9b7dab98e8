/*
 * Holds the six built-in colour sets, built once on the first call to all(), and maps stored skin
 * names to them. find accepts only names with the internal suffix, strips it, maps the older
 * one-word spelling, and then compares the result with each bareName. findOrBuiltIn falls back to
 * the first entry. The pointers and references returned point into the static list and stay valid
 * for the rest of the program.
 */
#include "widgets/SkinThemes.h"

#include "shared/SharedConfig.h"

namespace SkinThemes {

namespace {
SkinEngine::Colours colours(const char *window, const char *panel, const char *base, const char *text,
                            const char *button, const char *buttonText, const char *highlight,
                            const char *highlightText, const char *accent, const char *accentText, int radius)
{
    // Each argument is a "#rrggbb" name, which QColor parses.
    const auto c = [](const char *name) { return QColor(QLatin1String(name)); };
    // The braces fill Colours in field order, so the argument order must match the struct's
    // fields.
    return {c(window),    c(panel),         c(base),   c(text),       c(button), c(buttonText),
            c(highlight), c(highlightText), c(accent), c(accentText), radius};
}
} // namespace

QString Theme::skinName() const
{
    // This is the inverse of the suffix stripping in find, so skinName() of any theme finds that
    // same theme.
    return bareName + SharedConfig::InternalSkinSuffix;
}

const QList<Theme> &all()
{
    // A function-local static is initialised once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const QList<Theme> list = {
        // Opus: charcoal with an orange accent; also the built-in look.
        {QStringLiteral("Opus"), QStringLiteral("Opus"),
         colours("#2b2b2e", "#36363a", "#1f1f22", "#e9e9ea", "#45454a", "#f2f2f2", "#e07a1f", "#1a1206", "#e07a1f",
                 "#1a1206", 4)},
        {QStringLiteral("SnowLeopard"), QStringLiteral("Snow Leopard"),
         colours("#e8eaee", "#f4f5f7", "#ffffff", "#1d1f24", "#dfe3ea", "#1d1f24", "#3a7bd5", "#ffffff", "#9aa5b5",
                 "#ffffff", 6)},
        {QStringLiteral("NotesWood"), QStringLiteral("Notes Wood"),
         colours("#d9c7a3", "#f3ead2", "#fffaf0", "#3b2a16", "#c9a56b", "#2b1d0e", "#8a5a2b", "#fffaf0", "#7a5230",
                 "#fff4dc", 3)},
        {QStringLiteral("Nautilus"), QStringLiteral("Nautilus"),
         colours("#0f2533", "#16364a", "#0b1c27", "#d7ecf5", "#1f4f6b", "#e6f6ff", "#2aa6a0", "#03181c", "#2aa6a0",
                 "#03181c", 8)},
        {QStringLiteral("Wood"), QStringLiteral("Wood"),
         colours("#5a3a22", "#6e4a2e", "#f1e2c8", "#2a1a0c", "#8b5e34", "#fff1dc", "#c7832f", "#1d1006", "#3e2615",
                 "#f6d7a7", 2)},
        {QStringLiteral("BlueIce"), QStringLiteral("BlueIce"),
         colours("#dff1fb", "#eef8fd", "#ffffff", "#0d3a52", "#bfe3f5", "#0d3a52", "#29a3d8", "#ffffff", "#6cc3e8",
                 "#06304a", 10)},
    };
    return list;
}

const Theme *find(const QString &skinName)
{
    if (!skinName.endsWith(SharedConfig::InternalSkinSuffix))
        return nullptr;
    QString bare = SharedConfig::bareSkinName(skinName);
    if (bare == u"NotesWood") // the spelling older configuration files carry
        bare = QStringLiteral("Notes Wood");
    for (const Theme &theme : all()) {
        if (bare == theme.bareName)
            return &theme;
    }
    return nullptr;
}

const Theme &findOrBuiltIn(const QString &skinName)
{
    const Theme *theme = find(skinName);
    // front() is Opus, the built-in look.
    return theme ? *theme : all().front();
}

} // namespace SkinThemes
