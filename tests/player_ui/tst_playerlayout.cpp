// The player's layout as a function of the screen size.
#include "player/ui/ScreenLayout.h"

#include <QtTest>

class TestPlayerLayout : public QObject
{
    Q_OBJECT

private slots:
    void roundsHalfToEven_data()
    {
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<int>("rounded");
        QTest::newRow("below half") << qint64(1499) << qint64(1000) << 1;
        QTest::newRow("above half") << qint64(1501) << qint64(1000) << 2;
        QTest::newRow("half to even, down") << qint64(5) << qint64(2) << 2;
        QTest::newRow("half to even, up") << qint64(7) << qint64(2) << 4;
        QTest::newRow("1080 x 153 / 800") << qint64(1080 * 153) << qint64(800) << 207;
        QTest::newRow("768 x 45 / 800 (43.2)") << qint64(768 * 45) << qint64(800) << 43;
        QTest::newRow("negative half") << qint64(-5) << qint64(2) << -2;
    }

    void roundsHalfToEven()
    {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(int, rounded);
        QCOMPARE(ScreenLayout::roundHalfEven(numerator, denominator), rounded);
    }

    void screens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("homeButton");
        QTest::addColumn<int>("titleHeight");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("songGridWidth");
        QTest::addColumn<int>("songCodeColumn");
        QTest::addColumn<int>("volumeWidth");
        QTest::addColumn<QSize>("bottomButton");
        QTest::addColumn<QSize>("artistPair");
        QTest::newRow("design 1280x800") << QSize(1280, 800) << QSize(153, 113) << 34 << 90 << 640 << 100 << 150
                                         << QSize(92, 82) << QSize(430, 241);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(207, 153) << 46 << 122 << 960 << 150 << 225
                                   << QSize(124, 111) << QSize(580, 325);
        // 768 / 800: 153 -> 146.88, 113 -> 108.48, 34 -> 32.64, 90 -> 86.4;
        // columns by 1024 / 1280: 100 -> 80, 150 -> 120.
        QTest::newRow("1024x768") << QSize(1024, 768) << QSize(147, 108) << 33 << 86 << 512 << 80 << 120
                                  << QSize(88, 79) << QSize(413, 231);
    }

    void screens()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, homeButton);
        QFETCH(int, titleHeight);
        QFETCH(int, barHeight);
        QFETCH(int, songGridWidth);
        QFETCH(int, songCodeColumn);
        QFETCH(int, volumeWidth);
        QFETCH(QSize, bottomButton);
        QFETCH(QSize, artistPair);
        const ScreenLayout l = ScreenLayout::compute(screen);

        for (const QRect &button : l.homeButtons)
            QCOMPARE(button.size(), homeButton);
        QCOMPARE(l.titleBar.height(), titleHeight);
        QCOMPARE(l.bottomBar.height(), barHeight);
        QCOMPARE(l.bottomBar.bottom(), screen.height() - 1);
        QCOMPARE(l.page.height(), screen.height() - titleHeight - barHeight);
        QCOMPARE(l.songGrid.width(), songGridWidth);
        QCOMPARE(l.songGrid.width(), screen.width() / 2);
        QCOMPARE(l.songCodeColumn, songCodeColumn);
        QCOMPARE(l.volumeBar.width(), volumeWidth);
        QCOMPARE(l.bottomButtons[0].size(), bottomButton);
        // The eight buttons side by side from the left edge.
        for (int i = 1; i < 8; ++i)
            QCOMPARE(l.bottomButtons[i].left(), l.bottomButtons[i - 1].right() + 1);
        QCOMPARE(l.bottomButtons[0].left(), 0);
        // The video panel at the right end, 16:9 of the bar's height.
        QCOMPARE(l.videoPanel.right(), screen.width() - 1);
        QCOMPARE(l.videoPanel.width(), ScreenLayout::roundHalfEven(qint64(barHeight) * 16, 9));
        // Home button "2" centred, "1" and "3" at equal distances.
        QCOMPARE(l.homeButtons[1].center().x(), (screen.width() - 1) / 2);
        QCOMPARE(l.homeButtons[1].left() - l.homeButtons[0].right(),
                 l.homeButtons[2].left() - l.homeButtons[1].right());
        // The artist block: its left edge at half the page width minus one pair.
        QCOMPARE(l.artistBlock.left(), screen.width() / 2 - artistPair.width());
        QCOMPARE(l.artistBlock.size(), QSize(2 * artistPair.width(), 2 * artistPair.height()));
        // The queue grid beside the song grid, both fitting the page.
        QCOMPARE(l.selectedGrid.right(), screen.width() - 1);
        QVERIFY(l.middleColumn.left() == l.songGrid.right() + 1);
        QVERIFY(l.middleColumn.width() > 0);
        // Nothing of the pads leaves the page.
        const QRect page(QPoint(0, 0), l.page.size());
        for (const QRect &r : {l.codeBlock, l.codeClear, l.codeEnter, l.nameSearchLine, l.nameClear, l.artistBlock,
                               l.artistSearch, l.artistPageDown, l.servicesButton})
            QVERIFY2(page.contains(r),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }
};

QTEST_MAIN(TestPlayerLayout)
#include "tst_playerlayout.moc"
