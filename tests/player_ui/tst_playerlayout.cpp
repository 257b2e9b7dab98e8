// The player's layout as a function of the screen size.
#include "player/core/ScreenLayout.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every check here runs ScreenLayout::compute on a size and reads rectangles back, with no window.
// The screens are the design 1280x800, two others with fixed expected values, hand-worked rows for
// two of them, and 1366x768 checked only by relations.
class TestPlayerLayout : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover both sides of a half and ties that go to the even neighbour (2.5 gives 2, 3.5
    // gives 4). Two rows are values the layout itself produces: 1080 x 153 / 800 = 206.55 gives
    // 207, and 43.2 gives 43. A negative tie, -2.5, is expected at the even -2, not at -3.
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

    // roundHalfEven takes a numerator and a denominator as qint64 and returns an int, so the
    // caller never builds the fraction as a floating-point value.
    void roundsHalfToEven()
    {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(int, rounded);
        QCOMPARE(ScreenLayout::roundHalfEven(numerator, denominator), rounded);
    }

    // Heights and the two button sizes scale by screen height / 800. The song code column and
    // volume width scale by width / 1280. The song grid is half the width. For 1920x1080 the
    // factor is 1.35, so the artist pair's 430 becomes 580.5, which rounds half to even to 580.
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

    // Besides the tabled values, the test checks relations that must hold on every screen: the
    // bars and the page stack with no gap, the bottom buttons sit edge to edge, and the home
    // buttons are symmetric.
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
        // QRect::bottom() is top + height - 1, so this puts the bar on the screen's last pixel
        // row.
        QCOMPARE(l.bottomBar.bottom(), screen.height() - 1);
        // The page takes exactly what the two bars leave. For example, 800 - 34 - 90 = 676, the
        // page height the services rows are worked against.
        QCOMPARE(l.page.height(), screen.height() - titleHeight - barHeight);
        QCOMPARE(l.songGrid.width(), songGridWidth);
        // Integer division is used, so on an odd width the extra pixel goes to the right of the
        // grid.
        QCOMPARE(l.songGrid.width(), screen.width() / 2);
        QCOMPARE(l.songCodeColumn, songCodeColumn);
        QCOMPARE(l.volumeBar.width(), volumeWidth);
        QCOMPARE(l.bottomButtons[0].size(), bottomButton);
        // The eight buttons side by side from the left edge.
        for (int i = 1; i < 8; ++i)
            QCOMPARE(l.bottomButtons[i].left(), l.bottomButtons[i - 1].right() + 1);
        // Together with the loop above, this pins all eight buttons: the first starts at x 0 and
        // each later one starts one pixel after its neighbour's right edge.
        QCOMPARE(l.bottomButtons[0].left(), 0);
        // The video panel at the right end, 16:9 of the bar's height.
        QCOMPARE(l.videoPanel.right(), screen.width() - 1);
        // The video panel's width uses the same rounding as the rest. With a 90 high bar, 90 x 16
        // / 9 = 160. With 122, the result is 216.9, which rounds to 217.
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
        // The middle column must start right after the song grid and keep some width, so that the
        // queue grid ending at the screen's edge leaves room between them.
        QVERIFY(l.middleColumn.left() == l.songGrid.right() + 1);
        QVERIFY(l.middleColumn.width() > 0);
        // Nothing of the pads leaves the page.
        const QRect page(QPoint(0, 0), l.page.size());
        // On failure, the message prints the offending rectangle as x,y WxH, because the list
        // itself has no names.
        for (const QRect &r : {l.codeBlock, l.codeClear, l.codeEnter, l.nameSearchLine, l.nameClear, l.artistBlock,
                               l.artistSearch, l.artistPageDown, l.servicesButton})
            QVERIFY2(page.contains(r),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    // The rows measured against the design's rules, worked out by hand for
    // two screens: the services page (tab control, its sheets), the paging
    // buttons of the song list and the artist block.
    void designRows_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("expected");
        // Each row is named by screen and control, such as "1280x800 orderList", so a failing row
        // names itself.
        const auto row = [](QSize screen, const char *control, QRect expected) {
            QTest::addRow("%dx%d %s", screen.width(), screen.height(), control)
                << screen << QString::fromLatin1(control) << expected;
        };
        // 1280 x 800: bottom button 92 wide, page 676 high; tab width 1280 - 3 x 92 = 1004,
        // order list 1004 x 353 / 688 = 515.1 wide at 1004 x 60 / 688 = 87.6.
        const QSize design(1280, 800);
        // The tabs fill the page to its right edge. They start at 1280 - 1004 = 276, which leaves
        // three bottom buttons' width, 3 x 92, to their left.
        row(design, "servicesTabs", QRect(276, 0, 1004, 676));
        row(design, "drinksChooser", QRect(88, 64, 515, 48));
        row(design, "drinksStatus", QRect(88, 32, 615, 32));
        row(design, "orderList", QRect(88, 128, 515, 337));
        // The delete button is scaleV(10) right of the order list: 88 + 515 = 603, plus 10, gives
        // 613. The quantity list follows the same way at 613 + 57 + 10 = 680, and the plus button
        // at 680 + 121 + 10 = 811.
        row(design, "deleteButton", QRect(613, 252, 57, 89));
        row(design, "quantityList", QRect(680, 128, 121, 337));
        row(design, "quantityCaption", QRect(680, 61, 121, 67));
        row(design, "plusButton", QRect(811, 252, 57, 89));
        // Minus is stacked directly under plus: 252 + 89 = 341.
        row(design, "minusButton", QRect(811, 341, 57, 89));
        row(design, "drinksSend", QRect(261, 503, 169, 41));
        row(design, "informationLabel", QRect(16, 146, 161, 41));
        row(design, "callChooser", QRect(187, 80, 465, 40));
        row(design, "callStatus", QRect(187, 48, 565, 32));
        row(design, "messageBox", QRect(187, 146, 465, 40));
        row(design, "callSend", QRect(335, 250, 169, 41));
        row(design, "pageUpButton", QRect(20, 293, 113, 41)); // the column 676 - 41 - 48 high
        // The artist block matches the screens test: 640 - 430 = 210, and it is two pairs wide and
        // high.
        row(design, "artistBlock", QRect(210, 56, 860, 482));
        // 1920 x 1080, x 1.35: bottom button 124, page 1080 - 46 - 122 = 912; tab width
        // 1920 - 372 = 1548, order list 1548 x 353 / 688 = 794.25 wide at 135; 10 -> 13.5 -> 14.
        const QSize full(1920, 1080);
        // On this screen, 372 = 3 x 124 bottom buttons.
        row(full, "servicesTabs", QRect(372, 0, 1548, 912));
        row(full, "drinksChooser", QRect(135, 86, 794, 65));
        row(full, "drinksStatus", QRect(135, 43, 929, 43));
        row(full, "orderList", QRect(135, 173, 794, 455));
        // The same chain uses a 14 pixel gap here: 135 + 794 + 14 = 943, then 943 + 77 + 14 =
        // 1034, then 1034 + 163 + 14 = 1211.
        row(full, "deleteButton", QRect(943, 340, 77, 120));
        row(full, "quantityList", QRect(1034, 173, 163, 455));
        row(full, "quantityCaption", QRect(1034, 83, 163, 90));
        row(full, "plusButton", QRect(1211, 340, 77, 120));
        row(full, "minusButton", QRect(1211, 460, 77, 120));
        row(full, "drinksSend", QRect(418, 679, 228, 55));
        row(full, "informationLabel", QRect(22, 197, 217, 55));
        row(full, "callChooser", QRect(253, 108, 628, 54));
        row(full, "callStatus", QRect(253, 65, 763, 43));
        row(full, "messageBox", QRect(253, 197, 628, 54));
        row(full, "callSend", QRect(453, 337, 228, 55));
        row(full, "pageUpButton", QRect(27, 396, 153, 55)); // the column 912 - 55 - 65 high
        row(full, "artistBlock", QRect(380, 76, 1160, 650));
    }

    void designRows()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, control);
        QFETCH(QRect, expected);
        const ScreenLayout l = ScreenLayout::compute(screen);
        const QHash<QString, QRect> rects{
            {u"servicesTabs"_s, l.servicesTabs},
            {u"drinksChooser"_s, l.drinksChooser},
            {u"drinksStatus"_s, l.drinksStatus},
            {u"orderList"_s, l.orderList},
            {u"deleteButton"_s, l.deleteButton},
            {u"quantityList"_s, l.quantityList},
            {u"quantityCaption"_s, l.quantityCaption},
            {u"plusButton"_s, l.plusButton},
            {u"minusButton"_s, l.minusButton},
            {u"drinksSend"_s, l.drinksSend},
            {u"informationLabel"_s, l.informationLabel},
            {u"callChooser"_s, l.callChooser},
            {u"callStatus"_s, l.callStatus},
            {u"messageBox"_s, l.messageBox},
            {u"callSend"_s, l.callSend},
            {u"pageUpButton"_s, l.pageUpButton},
            {u"artistBlock"_s, l.artistBlock},
        };
        // QHash::value returns an empty QRect for an unknown key, so a misspelt control name must
        // fail here rather than be compared against nothing.
        QVERIFY(rects.contains(control));
        QCOMPARE(rects.value(control), expected);
        if (control == u"pageUpButton"_s) {
            // "Page Dn" under it at the same left, 32 below.
            QCOMPARE(l.pageDownButton.left(), expected.left());
            // On the design screen, the column's button spans 293 to 333, so Page Dn starts at 333
            // + 1 + 32 = 366.
            QCOMPARE(l.pageDownButton.top(), expected.bottom() + 1 + l.scaleV(32));
        }
    }

    // The services page's rules as relations, on a screen nobody worked out by hand.
    void servicesRelations()
    {
        // No row fixes these rectangles. Only relations are checked, so a screen whose factors
        // were never worked by hand still has to keep the design's rules.
        const ScreenLayout l = ScreenLayout::compute(QSize(1366, 768));
        QCOMPARE(l.servicesTabs.right(), l.page.width() - 1);
        // At 768 high, a bottom button is 88 wide, as in the 1024x768 row, so the tabs are 1366 -
        // 264 = 1102 wide.
        QCOMPARE(l.servicesTabs.width(), 1366 - 3 * l.bottomButtons[0].width());
        // Centres may differ by one pixel, because sizes rounded separately can leave an odd
        // remainder on one side.
        QVERIFY(qAbs(l.deleteButton.center().y() - l.orderList.center().y()) <= 1);
        QCOMPARE(l.deleteButton.left(), l.orderList.right() + 1 + l.scaleV(10));
        QCOMPARE(l.quantityList.left(), l.deleteButton.right() + 1 + l.scaleV(10));
        QCOMPARE(l.plusButton.top(), l.deleteButton.top());
        QCOMPARE(l.minusButton.top(), l.plusButton.bottom() + 1);
        QCOMPARE(l.quantityCaption.bottom() + 1, l.quantityList.top());
        QCOMPARE(l.drinksStatus.bottom() + 1, l.drinksChooser.top());
        QCOMPARE(l.callStatus.bottom() + 1, l.callChooser.top());
        QVERIFY(qAbs(l.drinksSend.center().x() - l.orderList.center().x()) <= 1);
        QVERIFY(qAbs(l.callSend.center().x() - l.messageBox.center().x()) <= 1);
        QCOMPARE(l.informationLabel.top(), l.messageBox.top());
        QCOMPARE(l.informationLabel.right() + 1 + l.scaleV(10), l.callChooser.left());
    }
};

QTEST_MAIN(TestPlayerLayout)
#include "tst_playerlayout.moc"
