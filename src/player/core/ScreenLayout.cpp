/*
 * Computes the pixel rectangles and font sizes of the player's screens from the real screen size
 * by scaling design coordinates. Most lengths go through scaleV, which scales by screen height
 * against DesignHeight; a few column widths go through scaleW, which scales by width against
 * DesignWidth. Both round half to even in 64-bit integers. compute fills a fresh layout from the
 * frame down through each page, placing later rectangles from earlier ones, so the order of its
 * steps matters.
 */
#include "player/core/ScreenLayout.h"

#include <algorithm>
#include <cmath>

// Moves the sign to the numerator, then corrects C++'s truncating quotient so that the remainder
// lies in 0..denominator-1. For 5/2 the quotient is 2 with remainder 1, a tie with an even
// quotient, so 2; 7/2 rounds 3 up to 4; for -5/2 the quotient -2 and remainder -1 become -3 and 1,
// a tie with an odd quotient, so -2.
int ScreenLayout::roundHalfEven(qint64 numerator, qint64 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient % 2 != 0)))
        ++quotient;
    return int(quotient);
}

// A half-pixel design value such as 40.5 becomes 81 halves, so the product stays integral; on a
// screen exactly DesignHeight tall, v(40.5) gives 40, the even neighbour.
int ScreenLayout::scaleV(double designValue) const
{
    // Design values are whole or half pixels: work in halves to stay exact.
    const qint64 halves = qint64(std::llround(designValue * 2));
    return roundHalfEven(qint64(screen.height()) * halves, qint64(DesignHeight) * 2);
}

// Scales a column width by screen width over DesignWidth, with the same rounding.
int ScreenLayout::scaleW(int designColumn) const
{
    return roundHalfEven(qint64(screen.width()) * designColumn, DesignWidth);
}

ScreenLayout ScreenLayout::compute(QSize screenSize)
{
    ScreenLayout l;
    l.screen = screenSize;
    // The lambda scales through l, so it must follow the assignment of screen; before that, scaleV
    // would read an invalid size.
    const auto v = [&l](double d) { return l.scaleV(d); };
    const int W = screenSize.width();
    const int H = screenSize.height();

    // Frame: title bar, bottom bar, and the notebook between them.
    const int titleH = v(34);
    const int barH = v(90);
    l.titleBar = QRect(0, 0, W, titleH);
    l.bottomBar = QRect(0, H - barH, W, barH);
    l.page = QRect(0, titleH, W, H - titleH - barH);
    const int pageW = l.page.width();
    const int pageH = l.page.height();

    const int buttonH = v(90 - 8);
    const int buttonW = v(10 + 90 - 8);
    for (int i = 0; i < 8; ++i)
        l.bottomButtons[i] = QRect(i * buttonW, (barH - buttonH) / 2, buttonW, buttonH);
    // The video panel keeps a 16:9 shape at the bar's height, at the right edge: a bar 90 pixels
    // high gives a panel 160 wide.
    const int videoW = roundHalfEven(qint64(barH) * 16, 9);
    l.videoPanel = QRect(W - videoW, 0, videoW, barH);
    const int volumeW = l.scaleW(150);
    const int volumeH = v(45);
    const int backRight = 8 * buttonW;
    // Centres the volume bar in the gap between the last bottom button and the video panel, v(10)
    // below the bar's vertical centre.
    l.volumeBar = QRect(backRight + (l.videoPanel.left() - backRight - volumeW) / 2, (barH - volumeH) / 2 + v(10),
                        volumeW, volumeH);

    // Home page.
    const int homeW = v(153);
    const int homeH = v(113);
    const int homeTop = (pageH - homeH) / 2 - v(113);
    const int homeGap = v(64);
    // The middle home button is centred across the page and raised v(113) above the vertical
    // centre; the other two are copies shifted one button width plus a gap to either side.
    const QRect two((pageW - homeW) / 2, homeTop, homeW, homeH);
    l.homeButtons = {two.translated(-(homeW + homeGap), 0), two, two.translated(homeW + homeGap, 0)};
    const int captionH = v(33);
    for (int i = 0; i < 3; ++i) {
        const QRect &b = l.homeButtons[i];
        // Each caption is v(60) wider than its button and centred under it, starting v(26) below,
        // since a QRect's bottom() is its last row.
        l.homeCaptions[i] = QRect(b.left() - v(30), b.bottom() + 1 + v(26), homeW + v(60), captionH);
    }
    const int headingW = v(297);
    l.homeHeading = QRect((pageW - headingW) / 2, two.top() - v(33) - captionH, headingW, captionH);
    const int servicesH = v(73);
    l.servicesButton = QRect(pageW - videoW, pageH - servicesH, videoW, servicesH);

    // Code pad: a block of five digit widths, display on top, two rows of digits.
    const int digit = v(81);
    l.codeBlock = QRect((pageW - 5 * digit) / 2, v(64), 5 * digit, v(345));
    l.codeTyped = QRect(0, 0, 5 * digit, v(70));
    l.codeSongName = QRect(0, l.codeTyped.bottom() + 1, 5 * digit, v(64));
    l.codeSpacer = QRect(0, l.codeSongName.bottom() + 1, 5 * digit, v(40));
    // The ten digits fill the block's bottom two rows, five per row: digit 7 goes to column 2
    // (counting from 0) of the second row.
    const int digitsTop = l.codeBlock.height() - 2 * digit;
    for (int i = 0; i < 10; ++i)
        l.codeDigits[i] = QRect((i % 5) * digit, digitsTop + (i / 5) * digit, digit, digit);
    const int sideW = v(97);
    const int sideTop = l.codeBlock.top() + (l.codeBlock.height() - digit) / 2;
    l.codeClear = QRect(l.codeBlock.left() - v(16) - sideW, sideTop, sideW, digit);
    l.codeEnter = QRect(l.codeBlock.right() + 1 + v(16), sideTop, sideW, digit);
    // The hint is two captions tall, reaches one side-button width past the block on each side,
    // and ends v(100) below the block.
    l.codeHint = QRect(l.codeBlock.left() - sideW, l.codeBlock.bottom() + 1 + v(100) - 2 * captionH,
                       l.codeBlock.width() + 2 * sideW, 2 * captionH);

    // Name pad: search line of eight letter widths, the remote box, four letter rows.
    const int letter = v(81);
    const int lineH = v(41);
    const int lineW = 8 * letter;
    l.nameSearchLine = QRect((pageW - lineW) / 2, v(64), lineW, lineH);
    l.nameEdit = QRect(l.nameSearchLine.left() + letter, l.nameSearchLine.top(), 4 * letter, lineH);
    l.nameEnter = QRect(l.nameEdit.right() + 1 + v(8), l.nameSearchLine.top(), 2 * letter, lineH);
    l.nameRemoteBox = QRect(l.nameEdit.left(), l.nameSearchLine.bottom() + 1 + v(16), 2 * letter, lineH);
    const int rowH = v(73);
    const int rowsTop = l.nameRemoteBox.bottom() + 1 + v(24);
    // Letters run in rows of eight; the last, index 25, lands at column 1 of the fourth row, so
    // Space and Clear follow it on that row.
    for (int i = 0; i < 26; ++i)
        l.nameLetters[i] = QRect(l.nameSearchLine.left() + (i % 8) * letter, rowsTop + (i / 8) * rowH, letter, rowH);
    l.nameSpace = QRect(l.nameLetters[25].right() + 1, l.nameLetters[25].top(), 2 * letter, rowH);
    l.nameClear = l.nameSpace.translated(2 * letter, 0);

    // Artist page: four photo pairs in a 2 x 2 block, letter rows and search below.
    const int pairW = v(430);
    const int pairH = v(241);
    const int nameH = v(30);
    const int letterRowH = v(41);
    const int blockH = 2 * pairH;
    const int blockTop = (pageH - blockH - 2 * letterRowH) / 2;
    l.artistBlock = QRect(pageW / 2 - pairW, blockTop, 2 * pairW, blockH);
    l.artistPageLine = QRect(l.artistBlock.left(), blockTop - captionH, l.artistBlock.width(), captionH);
    const int photoW = pairW / 2;
    const int inset = v(6);
    // Eight cells in two rows of four, each half a pair wide, so four cells span the block's 2 *
    // pairW; slot 5 is column 1 of row 1. Each photo is inset v(6) and leaves the name strip at
    // the cell's foot.
    for (int slot = 0; slot < 8; ++slot) {
        const int column = slot % 4;
        const int row = slot / 4;
        const QRect cell(l.artistBlock.left() + column * photoW, blockTop + row * pairH, photoW, pairH);
        l.artistPhotos[slot] =
            QRect(cell.left() + inset, cell.top() + inset, cell.width() - 2 * inset, cell.height() - nameH - 2 * inset);
        l.artistNames[slot] = QRect(cell.left(), cell.bottom() + 1 - nameH - inset / 2, cell.width(), nameH);
    }
    const int letterW = v(49);
    const int filterW = v(72);
    const int rowsW = 13 * letterW + 3 * filterW;
    const int rowLeft = (pageW - rowsW) / 2;
    const int lettersTop = l.artistBlock.bottom() + 1 + v(8);
    for (int i = 0; i < 26; ++i)
        l.artistLetters[i] =
            QRect(rowLeft + (i % 13) * letterW, lettersTop + (i / 13) * letterRowH, letterW, letterRowH);
    const int filtersLeft = rowLeft + 13 * letterW;
    // The filters fill three columns right of the letters: Female, Group and Page Up on the first
    // row, Male, All and Page Down on the second.
    l.artistFemale = QRect(filtersLeft, lettersTop, filterW, letterRowH);
    l.artistGroup = l.artistFemale.translated(filterW, 0);
    l.artistPageUp = l.artistGroup.translated(filterW, 0);
    l.artistMale = l.artistFemale.translated(0, letterRowH);
    l.artistAll = l.artistMale.translated(filterW, 0);
    l.artistPageDown = l.artistAll.translated(filterW, 0);
    const int searchTop = lettersTop + 2 * letterRowH + v(8);
    l.artistSearch = QRect((pageW - 5 * letterW) / 2, searchTop, 3 * letterW, v(28));
    l.artistClear = QRect(l.artistSearch.right() + 1 + v(4), searchTop, 2 * letterW, v(28));

    // Song-list page: the song grid takes half the width; the selected songs the right.
    const int headerH = v(41);
    const int listBarH = v(41 + 7);
    const int gridsH = pageH - headerH - listBarH;
    l.songGrid = QRect(0, headerH, W / 2, gridsH);
    l.songCodeColumn = l.scaleW(100);
    l.songNameColumn = l.songGrid.width() - l.songCodeColumn - 40;
    // The selected grid is scaleW(200) narrower than the song grid and flush with the right edge;
    // the middle column fills the space between the two.
    const int selectedW = l.songGrid.width() - l.scaleW(200);
    l.selectedGrid = QRect(pageW - selectedW, headerH, selectedW, gridsH);
    l.middleColumn = QRect(l.songGrid.right() + 1, headerH, l.selectedGrid.left() - l.songGrid.right() - 1, gridsH);
    l.selectedNoColumn = l.scaleW(80);
    l.selectedNameColumn = selectedW - l.selectedNoColumn - 40;
    l.listHeader = QRect(0, 0, l.songGrid.width() + l.middleColumn.width(), headerH);
    const int pagingW = v(113);
    const int pagingLeft = v(20);
    l.pageUpButton = QRect(pagingLeft, l.middleColumn.height() / 2, pagingW, lineH);
    l.pageDownButton = QRect(pagingLeft, l.pageUpButton.bottom() + 1 + v(32), pagingW, lineH);
    l.listBottomBar = QRect(0, pageH - listBarH, pageW, listBarH);
    l.artistLine = QRect(v(8), v(4), v(433), listBarH - v(8));
    const int removeW = v(113);
    l.removeButton = QRect(l.selectedGrid.left() + (selectedW - removeW) / 2, v(1), removeW, listBarH - v(2));

    // Play-list page: the grid over a bar of save/load and move buttons.
    const int playBarH = v(65);
    l.playGrid = QRect(0, 0, pageW, pageH - playBarH);
    l.playNoColumn = l.scaleW(100);
    l.playArtistColumn = l.scaleW(280);
    l.playNameColumn = pageW - l.playNoColumn - l.playArtistColumn - 40;
    l.playBar = QRect(0, pageH - playBarH, pageW, playBarH);
    const int saveW = v(97);
    l.saveButton = QRect(0, 0, saveW, playBarH);
    l.loadButton = QRect(saveW, 0, saveW, playBarH);
    // The move buttons start at the x of bottom-bar button 6 (counting from 0) and follow one
    // button width apart: Top, Up, Next, Bottom.
    l.topButton = QRect(6 * buttonW, 0, buttonW, playBarH);
    l.upButton = l.topButton.translated(buttonW, 0);
    l.nextButton = l.upButton.translated(buttonW, 0);
    l.bottomButton = l.nextButton.translated(buttonW, 0);
    l.saveLoadPanel = QRect(l.topButton.left() - v(10), 0, 5 * buttonW, playBarH);
    const int promptH = v(25);
    const int codeH = v(32);
    const int pairTop = (playBarH - promptH - codeH) / 2;
    l.saveLoadPrompt = QRect(v(8), pairTop, v(321), promptH);
    l.saveLoadCode = QRect(v(8), pairTop + promptH, v(201), codeH);
    const int confirmW = v(113);
    const int confirmH = v(49);
    // Confirm sits v(100) right of the code field, unless that would leave it closer than v(10) to
    // the panel's right edge, in which case it is pulled left.
    const int confirmLeft = std::min(l.saveLoadCode.right() + 1 + v(100), l.saveLoadPanel.width() - v(10) - confirmW);
    l.saveLoadConfirm = QRect(confirmLeft, (playBarH - confirmH) / 2, confirmW, confirmH);

    // Services page: the tab control on the right, leaving three bottom-button widths.
    l.servicesTabs = QRect(3 * buttonW, 0, W - 3 * buttonW, pageH);
    // Runs after servicesTabs is set, because the services layout scales with the tab control's
    // width.
    l.placeServices(l.servicesTabs.width());
    l.messageWindow = QSize(v(589), v(239));

    // Fonts: readable from a sofa, in proportion to the screen height.
    l.titleFontPx = v(22);
    l.buttonFontPx = v(17);
    l.padFontPx = v(22);
    l.bigFontPx = v(44);
    l.gridFontPx = v(24);
    l.gridRowPx = v(40);
    return l;
}

void ScreenLayout::placeServices(int tabsWidth)
{
    const auto v = [this](double d) { return scaleV(d); };
    const int gap = v(10);

    // Wine Call: the chooser over the order list, "Del" and the quantities beside it.
    const int listLeft = roundHalfEven(qint64(tabsWidth) * 60, 688);
    // The order list's left edge and width are fixed fractions of the tab width: a tab control
    // 1376 wide gives 120 and 706.
    const int listW = roundHalfEven(qint64(tabsWidth) * 353, 688);
    drinksChooser = QRect(listLeft, v(64), listW, v(48));
    drinksStatus = QRect(listLeft, drinksChooser.top() - v(32), listW + v(100), v(32));
    orderList = QRect(listLeft, drinksChooser.bottom() + 1 + v(16), listW, v(337));
    const QSize sideButton(v(57), v(89));
    deleteButton =
        QRect(QPoint(orderList.right() + 1 + gap, orderList.top() + (orderList.height() - sideButton.height()) / 2),
              sideButton);
    const int quantityW = v(121);
    quantityList = QRect(deleteButton.right() + 1 + gap, orderList.top(), quantityW, orderList.height());
    quantityCaption = QRect(quantityList.left(), quantityList.top() - v(67), quantityW, v(67));
    plusButton = QRect(QPoint(quantityList.right() + 1 + gap, deleteButton.top()), sideButton);
    minusButton = plusButton.translated(0, sideButton.height());
    const QSize send(v(169), v(41));
    drinksSend =
        QRect(QPoint(orderList.left() + (orderList.width() - send.width()) / 2, orderList.bottom() + 1 + v(38)), send);

    // Call Service Desk: "Information:" beside the chooser and the message box under it.
    informationLabel = QRect(v(16), 0, v(161), v(41));
    callChooser = QRect(informationLabel.right() + 1 + gap, v(80), v(465), v(40));
    callStatus = QRect(callChooser.left(), callChooser.top() - v(32), callChooser.width() + v(100), v(32));
    messageBox = callChooser.translated(0, callChooser.height() + v(26));
    // The label's top of 0 was provisional; this moves it level with the message box, so it must
    // follow the box's placement.
    informationLabel.moveTop(messageBox.top());
    callSend = QRect(
        QPoint(messageBox.left() + (messageBox.width() - send.width()) / 2, messageBox.bottom() + 1 + v(64)), send);
}
