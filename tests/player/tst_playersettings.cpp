// The settings the player reads at start-up, on the engine of this run.
#include "player/core/PlayerSettings.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPlayerSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each update has no where clause, so it sets every row of its table. The venue name carries
    // quotes and Chinese characters that must come through unchanged.
    void readsVenueNameAndSettingsRow()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"update dwxxb set dwname = ?"_s, {u"Star 'KTV' 星光"_s});
        db.exec(u"update systemset set delbs = ?, useremote = ?, hidedesk = ?, fullscreen = ?, showvol = ?, "
                u"money = ?, twodisplay = ?"_s,
                {false, true, true, false, true, u"RMB"_s, true});
        PlayerSettings settings;
        PlayerSettings::load(db, settings);
        // The title is the venue name followed by 16 spaces.
        QCOMPARE(settings.titleBase, u"Star 'KTV' 星光"_s + QString(16, u' '));
        QCOMPARE(settings.delbs, false);
        QCOMPARE(settings.useRemote, true);
        QCOMPARE(settings.hideDesk, true);
        QCOMPARE(settings.fullScreen, false);
        QCOMPARE(settings.showVol, true);
        QCOMPARE(settings.money, u"RMB"_s);
        QCOMPARE(settings.twoDisplay, true);
    }

    // With both tables emptied, load leaves every field as it was at construction.
    void withoutRowsTheInitialValuesStayAndTheTitleIsBlanks()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"delete from systemset"_s);
        db.exec(u"delete from dwxxb"_s);
        PlayerSettings settings;
        PlayerSettings::load(db, settings);
        // The venue's name is empty without its row; the 16 blanks follow it all the same.
        QCOMPARE(settings.titleBase, QString(16, u' '));
        // Every flag stays false, and the currency stays empty.
        QVERIFY(!settings.delbs && !settings.useRemote && !settings.fullScreen && !settings.showVol
                && !settings.twoDisplay && !settings.hideDesk);
        QCOMPARE(settings.money, QString());
    }
};

QTEST_GUILESS_MAIN(TestPlayerSettings)
#include "tst_playersettings.moc"
