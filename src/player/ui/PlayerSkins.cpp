/*
 * Holds the player's skin palettes and its skin menu, and turns a stored skin name and hue into
 * colours and a style sheet. baseColours picks one of seven fixed palettes by bare name, and
 * colours() rotates it by the hue. playerSheet() fills the player's style rules with those
 * colours, and apply() hands both to SkinEngine. menu() lists the ten menu entries; entryForTag
 * finds one from a click's tag, and entryToTick finds one from the stored name and hue.
 */
#include "player/ui/PlayerSkins.h"

#include "shared/SharedConfig.h"

#include <QApplication>

namespace PlayerSkins {

namespace {
// The ten names are passed in the order of the Colours fields and parsed by QColor, with the
// corner radius last.
SkinEngine::Colours make(const char *window, const char *panel, const char *base, const char *text, const char *button,
                         const char *buttonText, const char *highlight, const char *highlightText, const char *accent,
                         const char *accentText, int radius)
{
    // A name QColor cannot parse gives an invalid colour.
    const auto c = [](const char *name) { return QColor(QLatin1String(name)); };
    return {c(window),    c(panel),         c(base),   c(text),       c(button), c(buttonText),
            c(highlight), c(highlightText), c(accent), c(accentText), radius};
}

// The comparison is exact and case-sensitive, so any name other than the six tested, including an
// empty one, falls through to Wood.
SkinEngine::Colours baseColours(const QString &bare)
{
    if (bare == u"BlueIce")
        return make("#cfe8f6", "#e4f3fb", "#ffffff", "#0b3550", "#9fd3ef", "#06283d", "#1f8fc9", "#ffffff", "#4aa9dc",
                    "#04263a", 12);
    if (bare == u"DeepPurple")
        return make("#1e1030", "#2c1846", "#160b24", "#eadcff", "#4a2a73", "#f3eaff", "#b46cff", "#12061f", "#7d45c2",
                    "#f7f0ff", 10);
    if (bare == u"Golden")
        return make("#2a2008", "#3a2d0c", "#1c1505", "#ffefc0", "#7a5c12", "#fff5d6", "#f2c230", "#231a02", "#c9971c",
                    "#1e1602", 6);
    if (bare == u"Nautilus")
        return make("#0f2533", "#16364a", "#0b1c27", "#d7ecf5", "#1f4f6b", "#e6f6ff", "#2aa6a0", "#03181c", "#2aa6a0",
                    "#03181c", 8);
    if (bare == u"Rhombus")
        return make("#20242b", "#2c323b", "#171a1f", "#e6e9ee", "#3d4652", "#f1f4f8", "#e0485c", "#ffffff", "#8792a2",
                    "#10141a", 2);
    if (bare == u"Winter2003") // blue crystal; the hue offset makes the other crystals
        return make("#0d2a4a", "#143a63", "#0a1f38", "#dbeaff", "#2358a0", "#eef5ff", "#4f9cff", "#04142a", "#3a7ad0",
                    "#f0f6ff", 14);
    // Wood
    return make("#4a2f1a", "#5d3c22", "#f3e5cb", "#2a1a0c", "#8b5e34", "#fff1dc", "#d9923a", "#1d1006", "#3e2615",
                "#f6d7a7", 8);
}

} // namespace

const QList<MenuEntry> &menu()
{
    // Built once on the first call by a function-local static, so the returned reference and the
    // entry pointers handed out stay valid for the rest of the program.
    static const QList<MenuEntry> entries = [] {
        // Each skinName is the bare name followed by SharedConfig::InternalSkinSuffix, the form
        // that bareSkinName strips again.
        const auto skin = [](const char *bare) { return QLatin1String(bare) + SharedConfig::InternalSkinSuffix; };
        // Tags 10 to 15 are the six single skins at hue 0. Tags 1 to 4 all use Winter2003 and
        // differ only by hue (0, 130, 80, 180), which is why entryToTick tells them apart by hue,
        // not by caption.
        return QList<MenuEntry>{
            {QStringLiteral("MenuBlueIce"), QStringLiteral("BlueIce"), 10, skin("BlueIce"), 0},
            {QStringLiteral("MenuDeepPurple"), QStringLiteral("DeepPurple"), 11, skin("DeepPurple"), 0},
            {QStringLiteral("MenuGolden"), QStringLiteral("Golden"), 12, skin("Golden"), 0},
            {QStringLiteral("MenuNautilus"), QStringLiteral("Nautilus"), 13, skin("Nautilus"), 0},
            {QStringLiteral("MenuRhombus"), QStringLiteral("Rhombus"), 14, skin("Rhombus"), 0},
            {QStringLiteral("MenuWood"), QStringLiteral("Wood"), 15, skin("Wood"), 0},
            {QStringLiteral("MenuWinter2003"), QStringLiteral("Blue Crystal"), 1, skin("Winter2003"), 0},
            {QStringLiteral("MenuWinter2003b"), QStringLiteral("Red Crystal"), 2, skin("Winter2003"), 130},
            {QStringLiteral("MenuWinter2003c"), QStringLiteral("Amethyst"), 3, skin("Winter2003"), 80},
            {QStringLiteral("MenuWinter2003d"), QStringLiteral("Orange Crystal"), 4, skin("Winter2003"), 180},
        };
    }();
    return entries;
}

const MenuEntry *entryForTag(int tag)
{
    // A linear scan of the ten entries; the first entry with the tag is returned.
    for (const MenuEntry &entry : menu()) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}

const MenuEntry *entryToTick(const QString &skinName, int hue)
{
    // A stored name is known by what is left without its last 11 characters
    // (" (internal)", whatever they are), compared exactly.
    const QString bare = SharedConfig::bareSkinName(skinName);
    // Winter2003 always yields an entry: hue 80 gives tag 3, 130 gives tag 2, 180 gives tag 4, and
    // any other value, including 0, gives tag 1.
    if (bare == u"Winter2003") {
        switch (hue) {
        case 80:
            return entryForTag(3);
        case 130:
            return entryForTag(2);
        case 180:
            return entryForTag(4);
        default:
            return entryForTag(1);
        }
    }
    // Only tags 10 and above are matched by caption, because each of those captions equals its
    // bare name; for example, "Golden (internal)" strips to "Golden" and matches tag 12.
    for (const MenuEntry &entry : menu()) {
        if (entry.tag >= 10 && entry.caption == bare)
            return &entry;
    }
    return nullptr;
}

SkinEngine::Colours colours(const QString &skinName, int hue)
{
    // An unknown name still yields colours, Wood's rotated by the hue, so this never fails.
    return SkinEngine::rotated(baseColours(SharedConfig::bareSkinName(skinName)), hue);
}

QString playerSheet(const SkinEngine::Colours &colours)
{
    // SkinEngine::fill replaces the @ placeholders from colours. The rules select widgets by
    // object name (#Name) and by dynamic properties such as homeButton, heading, caption,
    // artistName, filter and remoteFocus. A widget matches only when it carries that exact name or
    // property value.
    return SkinEngine::fill(QStringLiteral(R"(
#Panel_Title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @accent, stop:1 @window); }
#Label_Title { color: @accentText; font-weight: bold; }
#PanelBottom { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @panel, stop:1 @window); border-top: 2px solid @accent; }
#Notebook1, #Notebook1 > QWidget { background: @window; }
#PanelBottom QPushButton { font-weight: bold; border-width: 2px; }
QPushButton { border-radius: @radiuspx; padding: 1px; }
QPushButton:focus { border: 2px solid @highlight; }
#PanelMain QPushButton[homeButton="true"] { font-weight: bold; border: 3px solid @accent; border-radius: @radiuspx;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @button, stop:1 @panel); }
#PanelMain QPushButton[homeButton="true"]:hover { border-color: @highlight; }
QLabel[heading="true"] { color: @highlight; font-weight: bold; }
QLabel[caption="true"] { color: @windowText; font-weight: bold; }
#Panel_BH, #Panel_PY, #Panel_GX, #Panel_QT, #PanelVCDGQ, #PanelGQList, #Panel_Chart { background: @window; }
#Lab_bh1 { background: @base; color: @text; border: 2px solid @accent; border-radius: @radiuspx; font-weight: bold; }
#Lab_bh2 { color: @highlight; font-weight: bold; }
#LabelbhTS { color: @windowText; }
#LABMC, #Label_Chart { background: @accent; color: @accentText; font-weight: bold; padding-left: 8px; }
#DBText2 { color: @windowText; font-weight: bold; }
#FlatPanel3, #FlatPanel_Save_Load, #Panel_ChartPaging { background: @panel; border: 1px solid @accent; border-radius: @radiuspx; }
#Label_Infor { color: @text; }
QTableView { background: @base; color: @text; gridline-color: @alternate; }
QTableView::item:selected { background: @highlight; color: @highlightText; }
QLabel[artistName="true"] { color: @windowText; font-weight: bold; }
#Lab_gxYH, #Lab_gxno { color: @highlight; font-weight: bold; }
QPushButton[filter="true"]:checked { background: @highlight; color: @highlightText; }
QSlider::groove:horizontal { height: 8px; background: @base; border: 1px solid @accent; border-radius: 4px; }
QSlider::handle:horizontal { background: @highlight; width: 18px; margin: -7px 0; border-radius: 9px; }
#Panel_Video { background: black; border-left: 2px solid @accent; }
#Panel_QT QTabBar::tab { background: @button; color: @buttonText; padding: 8px 22px; }
#Panel_QT QTabBar::tab:selected { background: @highlight; color: @highlightText; }
#Panel_QT QTabBar[remoteFocus="true"]::tab:selected { border: 4px solid @accentText; border-bottom: none; }
#Panel_QT QListWidget, #Panel_QT QComboBox, #Panel_QT QLineEdit { background: @base; color: @text; border: 2px solid @accent; }
#Panel_QT QListWidget::item { color: @text; }
#Panel_QT QListWidget::item:selected { background: @highlight; color: @highlightText; }
#Panel_QT QListWidget:focus, #Panel_QT QComboBox:focus, #Panel_QT QLineEdit:focus { border: 4px solid @highlight; }
#Panel_QT QPushButton:focus { background: @highlight; color: @highlightText; border: 4px solid @accentText; }
QComboBox QAbstractItemView { background: @base; color: @text; selection-background-color: @highlight;
    selection-color: @highlightText; }
)"),
                            colours);
}

void apply(QApplication &app, const QString &skinName, int hue)
{
    // The colours are computed once and passed to both the palette and the sheet, so the two
    // agree.
    const SkinEngine::Colours c = colours(skinName, hue);
    SkinEngine::apply(app, c, playerSheet(c));
}

} // namespace PlayerSkins
