/*
 * Builds one numbered button and one caption per chart page inside a strip on the home page, then
 * places them in a centred row sized from the screen layout. The constructor makes the widgets and
 * wires each click to emit chosen with that button's page. applyLayout must run afterwards to give
 * them geometry and fonts, and can run again whenever the layout changes.
 */
#include "player/ui/ChartButtons.h"

#include "player/core/ScreenLayout.h"

#include <QLabel>
#include <QPushButton>

ChartButtons::ChartButtons(QWidget *homePage)
    : QWidget(homePage)
{
    setObjectName(QStringLiteral("Panel_ChartButtons"));
    for (int i = 0; i < ChartList::PageCount; ++i) {
        const auto page = ChartList::Page(i);
        // Button i shows i + 5, so index 0 is "5"; its object name uses the same number.
        ButtonChart[i] = new QPushButton(QString::number(i + 5), this);
        ButtonChart[i]->setObjectName(QStringLiteral("ButtonChart%1").arg(i + 5));
        ButtonChart[i]->setProperty("homeButton", true);
        ButtonChart[i]->setFocusPolicy(Qt::NoFocus);
        captions[i] = new QLabel(ChartList::caption(page), this);
        captions[i]->setAlignment(Qt::AlignCenter);
        captions[i]->setProperty("caption", true);
        // The page is captured by value, so each button reports its own page.
        connect(ButtonChart[i], &QPushButton::clicked, this, [this, page] { emit chosen(page); });
    }
}

void ChartButtons::applyLayout(const ScreenLayout &l)
{
    // A row of smaller buttons centred under the captions of "1" to "3".
    const QRect &first = l.homeButtons[0];
    // The buttons are two thirds of a home button: a 300 by 240 home button gives 200 by 160.
    const int w = first.width() * 2 / 3;
    const int h = first.height() * 2 / 3;
    const int gap = l.scaleV(72);
    // Example with four pages, w 200 and gap 72: 4*200 + 3*72 = 1016 pixels, and left centres that
    // row in the page width.
    const int rowWidth = ChartList::PageCount * w + (ChartList::PageCount - 1) * gap;
    const int left = (l.page.width() - rowWidth) / 2;
    const int top = l.homeCaptions[0].bottom() + l.scaleV(56);
    const int captionH = l.homeCaptions[0].height();
    // The strip spans the page width and is tall enough for a button, the margin and a caption;
    // the children's coordinates start at 0 inside it.
    setGeometry(0, top, l.page.width(), h + l.scaleV(12) + captionH);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.bigFontPx);
    buttonFont.setBold(true);
    QFont captionFont = font();
    captionFont.setPixelSize(l.buttonFontPx);
    for (int i = 0; i < ChartList::PageCount; ++i) {
        const QRect button(left + i * (w + gap), 0, w, h);
        ButtonChart[i]->setGeometry(button);
        ButtonChart[i]->setFont(buttonFont);
        // Each caption is one gap wider than its button, half a gap on either side, so
        // neighbouring captions meet without overlapping; it starts one pixel under the button
        // plus a scaled margin.
        captions[i]->setGeometry(button.left() - gap / 2, button.bottom() + 1 + l.scaleV(12), w + gap, captionH);
        captions[i]->setFont(captionFont);
    }
}
