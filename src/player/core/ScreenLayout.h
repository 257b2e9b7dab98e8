#pragma once
#include <QRect>
#include <QSize>

#include <array>

// Where every control of the player's window goes, for a window of a given
// size. The window was designed for a 1280 x 800 screen; a design value d
// becomes round(H * d / 800) on a screen H pixels high, and a grid column
// width d becomes round(W * d / 1280) on a screen W pixels wide (halves go
// to the even neighbour). Buttons and panels take their widths from the
// height too, so they keep their shape on wide screens and the spare width
// goes to the grids.
//
// Rectangles of the bars are relative to the bar, those of a page relative
// to the page (the area between the title bar and the bottom bar).
struct ScreenLayout {
    static constexpr int DesignWidth = 1280;
    static constexpr int DesignHeight = 800;

    // Rounds numerator / denominator to the nearest integer, halves to even.
    static int roundHalfEven(qint64 numerator, qint64 denominator);

    static ScreenLayout compute(QSize screen);
    // The services page's sheets for a tab control `tabsWidth` pixels wide:
    // the order list's width and left edge are shares of it.
    void placeServices(int tabsWidth);

    QSize screen;
    int scaleV(double designValue) const; // a size or vertical value from the 800-pixel design
    int scaleW(int designColumn) const;   // a grid column width from the 1280-pixel design

    // Window frame.
    QRect titleBar;
    QRect bottomBar;
    QRect page;                         // the notebook, in window coordinates
    std::array<QRect, 8> bottomButtons; // PLAY, PAUSE, REPEAT, NEXT, AUDIO, PLAY LIST, HOME, BACK
    QRect volumeBar;
    QRect videoPanel;

    // Home page.
    std::array<QRect, 3> homeButtons; // "1", "2", "3"
    std::array<QRect, 3> homeCaptions;
    QRect homeHeading;    // "SELECT SONG BY:"
    QRect servicesButton; // "4"

    // Code pad.
    QRect codeBlock; // display labels and digits
    QRect codeTyped; // the code typed so far
    QRect codeSongName;
    QRect codeSpacer;
    std::array<QRect, 10> codeDigits; // "1" .. "9", "0" (in block coordinates)
    QRect codeClear;
    QRect codeEnter;
    QRect codeHint;

    // Name pad.
    QRect nameSearchLine;
    QRect nameEdit;
    QRect nameEnter;
    QRect nameRemoteBox;
    std::array<QRect, 26> nameLetters;
    QRect nameSpace;
    QRect nameClear;

    // Artist page.
    QRect artistPageLine; // "Page" and the number
    QRect artistBlock;
    std::array<QRect, 8> artistPhotos; // slot 1..8, in page coordinates
    std::array<QRect, 8> artistNames;
    std::array<QRect, 26> artistLetters; // A..M on the first row, N..Z on the second
    QRect artistFemale, artistGroup, artistPageUp;
    QRect artistMale, artistAll, artistPageDown;
    QRect artistSearch;
    QRect artistClear;

    // Song-list page.
    QRect listHeader; // LABMC
    QRect songGrid;
    int songCodeColumn = 0;
    int songNameColumn = 0;
    QRect middleColumn;
    QRect pageUpButton, pageDownButton; // in middle-column coordinates
    QRect selectedGrid;
    int selectedNoColumn = 0;
    int selectedNameColumn = 0;
    QRect listBottomBar;
    QRect artistLine;   // in bottom-bar coordinates
    QRect removeButton; // in bottom-bar coordinates

    // Play-list page.
    QRect playGrid;
    int playNoColumn = 0;
    int playArtistColumn = 0;
    int playNameColumn = 0;
    QRect playBar;
    QRect saveButton, loadButton, topButton, upButton, nextButton, bottomButton; // in bar coordinates
    QRect saveLoadPanel;                                                         // in bar coordinates
    QRect saveLoadPrompt, saveLoadCode, saveLoadConfirm;                         // in panel coordinates

    // Services page: the tab control in page coordinates, the rest in the
    // coordinates of its tab's sheet.
    QRect servicesTabs;
    QRect drinksChooser;
    QRect drinksStatus; // the chosen drink, then whether the order went
    QRect orderList;
    QRect deleteButton;
    QRect quantityCaption;
    QRect quantityList;
    QRect plusButton, minusButton;
    QRect drinksSend;
    QRect informationLabel;
    QRect callChooser;
    QRect callStatus;
    QRect messageBox;
    QRect callSend;
    // The desk message window's client area (589 x 239 on the design screen).
    QSize messageWindow;

    // Fonts, pixel sizes.
    int titleFontPx = 0;
    int buttonFontPx = 0;
    int padFontPx = 0;
    int bigFontPx = 0;
    int gridFontPx = 0;
    int gridRowPx = 0;
};
