// Skins of both programs: the player's menu rule with its hue variants, and
// the manager's menu captions and stored names, drawn by the shared engine.
#include "manager/ui/Skins.h"
#include "player/ui/PlayerSkins.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlayerSkins : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a stored skin name, a hue and the menu entry's object name that should be
    // ticked for it; an empty object name means no entry is ticked.
    void playerTicks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("hue");
        QTest::addColumn<QString>("ticked");
        // "Wood (internal)" has 15 characters; dropping the last 11 leaves "Wood", which names an
        // entry, so MenuWood is ticked.
        QTest::newRow("Wood") << u"Wood (internal)"_s << 0 << u"MenuWood"_s;
        QTest::newRow("Golden") << u"Golden (internal)"_s << 0 << u"MenuGolden"_s;
        // DeepPurple has a single entry, so any hue ticks it, unlike Winter2003 below.
        QTest::newRow("DeepPurple with any hue") << u"DeepPurple (internal)"_s << 130 << u"MenuDeepPurple"_s;
        // For Winter2003 the hue picks among the variants: 130 gives the b entry, 80 the c entry,
        // 180 the d entry, and 45 the plain one.
        QTest::newRow("Winter2003 130: Red Crystal") << u"Winter2003 (internal)"_s << 130 << u"MenuWinter2003b"_s;
        QTest::newRow("Winter2003 80: Amethyst") << u"Winter2003 (internal)"_s << 80 << u"MenuWinter2003c"_s;
        QTest::newRow("Winter2003 180: Orange Crystal") << u"Winter2003 (internal)"_s << 180 << u"MenuWinter2003d"_s;
        QTest::newRow("Winter2003 45: Blue Crystal") << u"Winter2003 (internal)"_s << 45 << u"MenuWinter2003"_s;
        // The remaining name is compared with the letter case kept, so "golden" matches no entry.
        QTest::newRow("letter case matters") << u"golden (internal)"_s << 0 << QString();
        QTest::newRow("a manager skin") << u"Opus (internal)"_s << 0 << QString();
        QTest::newRow("without the ending") << u"Wood"_s << 0 << QString();
        // The last 11 characters are dropped whatever they are.
        QTest::newRow("any 11-character ending") << u"Golden [built-in]"_s << 0 << u"MenuGolden"_s;
        // Only the remaining name is compared, so capitals in the dropped ending still tick the
        // entry.
        QTest::newRow("the ending in capitals") << u"Wood (INTERNAL)"_s << 0 << u"MenuWood"_s;
        QTest::newRow("Winter2003, other ending, 180") << u"Winter2003 -internal-"_s << 180 << u"MenuWinter2003d"_s;
        // This name has 18 characters, so dropping 11 leaves "Golden " with its trailing space,
        // which matches no entry.
        QTest::newRow("a longer ending keeps a letter") << u"Golden  (internal)"_s << 0 << QString();
        QTest::newRow("empty") << QString() << 0 << QString();
    }

    void playerTicks()
    {
        QFETCH(QString, stored);
        QFETCH(int, hue);
        QFETCH(QString, ticked);
        const PlayerSkins::MenuEntry *entry = PlayerSkins::entryToTick(stored, hue);
        // A null entry is read as an empty name, so the empty rows check that nothing is ticked.
        QCOMPARE(entry ? entry->objectName : QString(), ticked);
    }

    void playerMenuSetsNameAndHue()
    {
        // The menu holds ten entries, the hue variants counted one by one.
        QCOMPARE(PlayerSkins::menu().size(), 10);
        const PlayerSkins::MenuEntry *red = PlayerSkins::entryForTag(2);
        QVERIFY(red);
        QCOMPARE(red->caption, u"Red Crystal"_s);
        QCOMPARE(red->skinName, u"Winter2003 (internal)"_s);
        QCOMPARE(red->hue, 130);
        // An unknown tag gives a null entry rather than a default one.
        QVERIFY(!PlayerSkins::entryForTag(99));
        // Every entry ticks itself when stored back.
        for (const PlayerSkins::MenuEntry &entry : PlayerSkins::menu())
            QCOMPARE(PlayerSkins::entryToTick(entry.skinName, entry.hue), &entry);
    }

    void hueTurnsTheColours()
    {
        const SkinEngine::Colours blue = PlayerSkins::colours(u"Winter2003 (internal)"_s, 0);
        const SkinEngine::Colours red = PlayerSkins::colours(u"Winter2003 (internal)"_s, 130);
        QVERIFY(blue.highlight != red.highlight);
        // The highlight's HSV hue must move by exactly the hue given, modulo 360, with one step
        // allowed for rounding. For example, a blue hue of 213 must come back as (213 + 130) % 360
        // = 343.
        QVERIFY(std::abs((blue.highlight.hsvHue() + 130) % 360 - red.highlight.hsvHue()) <= 1);
        QVERIFY(std::abs(red.highlight.hsvSaturation() - blue.highlight.hsvSaturation()) <= 1);
        QVERIFY(std::abs(red.highlight.value() - blue.highlight.value()) <= 1);
        // Turning back gives the colour again.
        QCOMPARE(SkinEngine::rotateHue(SkinEngine::rotateHue(QColor(0x4f, 0x9c, 0xff), 130), 230),
                 QColor(0x4f, 0x9c, 0xff));
        // A full turn is the same colour; greys stay grey.
        QCOMPARE(SkinEngine::rotateHue(QColor(0x4f, 0x9c, 0xff), 360), QColor(0x4f, 0x9c, 0xff));
        // A grey has no HSV hue, so turning it must leave it unchanged.
        QCOMPARE(SkinEngine::rotateHue(QColor(128, 128, 128), 80), QColor(128, 128, 128));
        // The style sheet carries the turned colours.
        QVERIFY(PlayerSkins::playerSheet(red).contains(red.highlight.name()));
        // The sheet must not hold the unturned highlight as well, so no colour of the base skin
        // leaks through.
        QVERIFY(!PlayerSkins::playerSheet(red).contains(blue.highlight.name()));
        // The seven skins look different.
        QSet<QString> sheets;
        for (const PlayerSkins::MenuEntry &entry : PlayerSkins::menu())
            sheets.insert(PlayerSkins::playerSheet(PlayerSkins::colours(entry.skinName, entry.hue)));
        // Every menu entry must give a distinct sheet, so the hue variants of one skin differ from
        // one another too.
        QCOMPARE(sheets.size(), 10);
    }

    void managerNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("ticked");
        // Each row maps a stored name to the manager's menu caption; an empty caption means no
        // entry.
        QTest::newRow("Snow Leopard") << u"Snow Leopard (internal)"_s << u"SnowLeopard"_s;
        QTest::newRow("Notes Wood") << u"Notes Wood (internal)"_s << u"NotesWood"_s;
        // The older spelling without a space also maps to the NotesWood caption.
        QTest::newRow("NotesWood, as older files spell it") << u"NotesWood (internal)"_s << u"NotesWood"_s;
        QTest::newRow("Opus") << u"Opus (internal)"_s << u"Opus"_s;
        QTest::newRow("BlueIce") << u"BlueIce (internal)"_s << u"BlueIce"_s;
        // The caption's spelling is not accepted as a stored name, since captions and stored names
        // differ.
        QTest::newRow("the menu caption is not a name") << u"SnowLeopard (internal)"_s << QString();
        QTest::newRow("a player skin") << u"Golden (internal)"_s << QString();
        QTest::newRow("without the ending") << u"Opus"_s << QString();
    }

    void managerNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, ticked);
        // The function returns an empty string for a name that no manager skin stores.
        QCOMPARE(Skins::menuNameFor(stored), ticked);
    }

    void managerMenu()
    {
        QStringList captions, names;
        for (const Skins::Skin &skin : Skins::all()) {
            captions.append(skin.menuName);
            names.append(skin.skinName);
        }
        // The captions come in the order of Skins::all(), which is the menu order.
        QCOMPARE(captions,
                 (QStringList{u"Opus"_s, u"SnowLeopard"_s, u"NotesWood"_s, u"Nautilus"_s, u"Wood"_s, u"BlueIce"_s}));
        // The stored names keep spaces that the captions drop.
        QCOMPARE(names[1], u"Snow Leopard (internal)"_s);
        QCOMPARE(names[2], u"Notes Wood (internal)"_s);
        // An unknown name draws the built-in look.
        QCOMPARE(Skins::styleSheetFor(u"Nothing (internal)"_s), Skins::styleSheetFor(Skins::BuiltInSkin));
        QVERIFY(Skins::styleSheetFor(u"Wood (internal)"_s) != Skins::styleSheetFor(Skins::BuiltInSkin));
    }
};

QTEST_MAIN(TestPlayerSkins)
#include "tst_playerskins.moc"
