// The chart pages in the room's window, on a library of the test run's
// engine: each reached from the HOME page by its key (the key map's
// defaults, from a file written before the chart functions) and by its
// button, its list in the chart's order, and Enter queuing the highlighted
// song; on "Top songs" this room's own list beside the venue's.
#include "PlayerFixture.h"
#include "player/core/ChartList.h"
#include "player/core/PlayOutbox.h"
#include "player/core/PlayQueue.h"
#include "player/core/SongListModel.h"
#include "player/ui/ChartButtons.h"
#include "player/ui/ChartPage.h"
#include "player/ui/HomePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ChartList::Page)

namespace {
QStringList queuedNames(const TFormMain &window)
{
    QStringList names;
    for (const QueueEntry &entry : window.playQueue()->entries())
        names.append(entry.songName);
    return names;
}

QStringList namesOf(const SongListModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->row(row)->songName);
    return names;
}

// Tonight's plays: 9 sung three times here, 12 four times elsewhere, 4 twice
// here; the curated flags on a few songs.
void fillCharts(const TFormMain &window)
{
    const Database &library = *window.session().data().library();
    const QString here = window.session().room().current();
    const QString now = PlayOutbox::timeText(QDateTime::currentDateTime());
    const auto sing = [&](const QString &room, int serial, int times) {
        for (int i = 0; i < times; ++i)
            library.exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                         u"values (?, ?, ?, 'x.mpg', ?, 100)"_s,
                         {PlayOutbox::newRecordId(), room, serial, now});
    };
    sing(here, 9, 3);
    sing(u"Elsewhere"_s, 12, 4);
    sing(here, 4, 2);
    library.exec(u"update vcdgqb set newsong = ? where serial in (3, 15)"_s, {true});
    library.exec(u"update vcdgqb set lovesong = ? where serial in (8, 12)"_s, {true});
    library.exec(u"update vcdgqb set disco = ? where serial in (6, 10)"_s, {true});
}
} // namespace

class TestPlayerCharts : public QObject
{
    Q_OBJECT

private slots:
    void pageByKeyQueuesASong_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<ChartList::Page>("page");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("roomList");
        QTest::newRow("5: top songs") << u"5"_s << ChartList::Page::Top << u"Top songs of the last 30 days"_s
                                      << QStringList{u"我爱你"_s, u"Wanted"_s, u"Oak Tree"_s}
                                      << QStringList{u"Wanted"_s, u"Oak Tree"_s};
        QTest::newRow("6: new songs") << u"6"_s << ChartList::Page::New << u"New songs"_s
                                      << QStringList{u"O'Brien's Lament"_s, u"晴天"_s} << QStringList();
        QTest::newRow("7: love songs") << u"7"_s << ChartList::Page::Love << u"Love songs"_s
                                       << QStringList{u"Danny Boy"_s, u"我爱你"_s} << QStringList();
        QTest::newRow("8: disco") << u"8"_s << ChartList::Page::Disco << u"Disco"_s
                                  << QStringList{u"晚安你好"_s, u"Wandering Star"_s} << QStringList();
    }

    void pageByKeyQueuesASong()
    {
        QFETCH(QString, key);
        QFETCH(ChartList::Page, page);
        QFETCH(QString, heading);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, roomList);
        PlayerFixture venue;
        auto window = venue.openWindow();
        fillCharts(*window);
        ChartPage *charts = window->chartPage();

        Remote::type(*window, key);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QVERIFY(charts->isVisible());
        QCOMPARE(charts->page(), page);
        QCOMPARE(charts->Label_Chart->text(), heading);
        QCOMPARE(namesOf(charts->songModel()), listed);
        QCOMPARE(charts->Grid_ChartRoom->isVisible(), !roomList.isEmpty());
        QCOMPARE(namesOf(charts->roomModel()), roomList);
        QCOMPARE(window->focusWidget(), charts->Grid_Chart);

        // Enter queues the highlighted song; Down then Enter the next one.
        Remote::enter(*window);
        QCOMPARE(queuedNames(*window), listed.mid(0, 1));
        Remote::key(*window, Qt::Key_Down);
        Remote::enter(*window);
        QCOMPARE(queuedNames(*window), listed.mid(0, 2));
        if (!roomList.isEmpty()) {
            // Right: this room's list, whose Enter queues its own first song.
            Remote::key(*window, Qt::Key_Right);
            QCOMPARE(window->focusWidget(), charts->Grid_ChartRoom);
            Remote::enter(*window);
            QCOMPARE(queuedNames(*window), listed.mid(0, 2) << roomList.first());
            Remote::key(*window, Qt::Key_Left);
            QCOMPARE(window->focusWidget(), charts->Grid_Chart);
        }

        // PLAY LIST and BACK return to the page, the keys on its list; BACK
        // again goes HOME.
        Remote::key(*window, Qt::Key_F12);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePlayList));
        Remote::key(*window, Qt::Key_Escape);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QVERIFY(charts->isVisible());
        QCOMPARE(window->focusWidget(), charts->Grid_Chart);
        Remote::key(*window, Qt::Key_Escape);
        QCOMPARE(window->currentPage(), int(TFormMain::PageDefault));
        QCOMPARE(window->focusWidget(), window->homePage()->Edit_main);

        // The page's button on the HOME page opens it too, and another pad
        // hides it.
        ChartButtons *buttons = window->chartButtons();
        QCOMPARE(buttons->ButtonChart[int(page)]->text(), key);
        QCOMPARE(buttons->captions[int(page)]->text(), ChartList::caption(page));
        buttons->ButtonChart[int(page)]->click();
        QVERIFY(charts->isVisible());
        QCOMPARE(namesOf(charts->songModel()), listed);
        Remote::key(*window, Qt::Key_F11);
        Remote::type(*window, u"1"_s);
        QVERIFY(!charts->isVisible());
    }
};

QTEST_MAIN(TestPlayerCharts)
#include "tst_playercharts.moc"
