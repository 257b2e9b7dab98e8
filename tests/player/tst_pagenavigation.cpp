// The window's page navigation: HOME, BACK, PLAY LIST and the pads, as a
// remote presses them, and BACK's count on the home page that asks to quit.
#include "player/core/PageNavigation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Step = PageNavigation::Step;

class TestPageNavigation : public QObject
{
    Q_OBJECT

private slots:
    // Each press runs on the page the step before it showed; the table gives
    // the page the last step shows (-1: it stays), whether it asks to quit,
    // and the level and page before the list afterwards.
    void presses_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("beforeList");

        // NoPage marks that no page is remembered before the play list.
        const int none = PageNavigation::NoPage;
        // The level column traces BACK at home: 255 after one press, 254 after two, and the third
        // asks to quit and leaves 0.
        QTest::newRow("BACK once at home stays") << QStringList{u"back"_s} << -1 << false << 255 << none;
        QTest::newRow("BACK twice at home stays") << QStringList{u"back"_s, u"back"_s} << -1 << false << 254 << none;
        QTest::newRow("BACK three times at home asks to quit")
            << QStringList{u"back"_s, u"back"_s, u"back"_s} << -1 << true << 0 << none;
        // HOME resets the count, so the BACK after it reads 255 again.
        QTest::newRow("HOME between starts the count again")
            << QStringList{u"back"_s, u"back"_s, u"home"_s, u"back"_s} << -1 << false << 255 << none;
        QTest::newRow("BACK on a pad goes home")
            << QStringList{u"pad"_s, u"back"_s} << int(PageNavigation::Home) << false << 0 << none;
        // Opening the song list from a pad leaves level 2 once BACK has returned to the pad.
        QTest::newRow("BACK on a pad's song list goes to the pad")
            << QStringList{u"pad"_s, u"search"_s, u"back"_s} << int(PageNavigation::Pads) << false << 2 << none;
        QTest::newRow("then BACK goes home") << QStringList{u"pad"_s, u"search"_s, u"back"_s, u"back"_s}
                                             << int(PageNavigation::Home) << false << 0 << none;
        // PLAY LIST stores the page shown when it was pressed. BACK returns to that page and
        // forgets it.
        QTest::newRow("PLAY LIST remembers the page")
            << QStringList{u"pad"_s, u"list"_s} << int(PageNavigation::PlayList) << false << 2
            << int(PageNavigation::Pads);
        QTest::newRow("BACK on the play list returns there")
            << QStringList{u"pad"_s, u"list"_s, u"back"_s} << int(PageNavigation::Pads) << false << 2 << none;
        // A second PLAY LIST while the list is shown keeps the song list as the page to return to.
        QTest::newRow("PLAY LIST twice keeps the first page")
            << QStringList{u"search"_s, u"list"_s, u"list"_s, u"back"_s} << int(PageNavigation::SongList) << false << 0
            << none;
        // BACK from the play list lands on home without counting, so the next BACK is the first of
        // the three and reads 255.
        QTest::newRow("BACK on the play list does not count at home")
            << QStringList{u"list"_s, u"back"_s, u"back"_s} << -1 << false << 255 << none;
        QTest::newRow("HOME forgets the page before the list")
            << QStringList{u"pad"_s, u"list"_s, u"home"_s} << int(PageNavigation::Home) << false << 0 << none;
    }

    // shown follows the page the last step moved to and starts at Home. A step with page -1 leaves
    // it unchanged, and an unknown press fails the row.
    void presses()
    {
        QFETCH(QStringList, presses);
        QFETCH(int, page);
        QFETCH(bool, quit);
        QFETCH(int, level);
        QFETCH(int, beforeList);

        PageNavigation navigation;
        int shown = PageNavigation::Home;
        Step step;
        for (const QString &press : presses) {
            if (press == u"home")
                step = navigation.home();
            else if (press == u"pad")
                step = navigation.openPad();
            else if (press == u"search")
                step = navigation.songListFromPad();
            else if (press == u"list")
                step = navigation.playList(shown);
            else if (press == u"back")
                step = navigation.back(shown);
            else
                QFAIL(qPrintable(press));
            if (step.page >= 0)
                shown = step.page;
        }
        // Only the last step's result is compared, along with the state left afterwards.
        QCOMPARE(step.page, page);
        QCOMPARE(step.askToQuit, quit);
        QCOMPARE(navigation.level(), level);
        QCOMPARE(navigation.pageBeforeList(), beforeList);
    }

    // HOME and BACK to the home page empty the HOME field; the others leave it.
    void homeFieldEmpties()
    {
        PageNavigation navigation;
        QVERIFY(navigation.home().clearHome);
        QVERIFY(!navigation.openPad().clearHome);
        // BACK from a pad goes home, so it clears the field; BACK on home only counts toward
        // quitting.
        QVERIFY(navigation.back(PageNavigation::Pads).clearHome);
        QVERIFY(!navigation.back(PageNavigation::Home).clearHome);
        // A pad is opened first so the play list has a page to remember and BACK a page to return
        // to.
        navigation.openPad();
        QVERIFY(!navigation.playList(PageNavigation::Pads).clearHome);
        QVERIFY(!navigation.back(PageNavigation::PlayList).clearHome);
    }
};

// No application object is created; the navigation needs none.
QTEST_APPLESS_MAIN(TestPageNavigation)
#include "tst_pagenavigation.moc"
