/*
 * Builds the bottom bar's buttons, volume slider and video panel with its video box, then places
 * them from a ScreenLayout. The eight main buttons take the layout's bottom button rectangles by
 * index, in the order buttons() returns them, so that order has to match the layout's. The two key
 * buttons have no rectangle of their own and are fitted into the gap between the last main button
 * and the volume bar. The widgets are public for the window to wire up; the bar connects no
 * signals itself.
 */
#include "player/ui/BottomBar.h"

#include "player/core/ScreenLayout.h"
#include "player/media/VideoBox.h"

#include <QPushButton>
#include <QSlider>

#include <algorithm>

BottomBar::BottomBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelBottom"));
    // Lets a style sheet paint this plain QWidget subclass's background.
    setAttribute(Qt::WA_StyledBackground);
    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Btn_Play = button(QStringLiteral("PLAY"), QStringLiteral("Btn_Play"));
    Btn_stop = button(QStringLiteral("PAUSE"), QStringLiteral("Btn_stop"));
    Btn_RePlay = button(QStringLiteral("REPEAT"), QStringLiteral("Btn_RePlay"));
    Btn_NextPlay = button(QStringLiteral("NEXT"), QStringLiteral("Btn_NextPlay"));
    Btn_Channel = button(QStringLiteral("AUDIO"), QStringLiteral("Btn_Channel"));
    Btn_List = button(QStringLiteral("PLAY\nLIST"), QStringLiteral("Btn_List"));
    Btn_Main = button(QStringLiteral("HOME"), QStringLiteral("Btn_Main"));
    Btn_FH = button(QStringLiteral("BACK"), QStringLiteral("Btn_FH"));
    Btn_KeyDown = button(QStringLiteral("KEY\n\u2212"), QStringLiteral("Btn_KeyDown"));
    Btn_KeyUp = button(QStringLiteral("KEY\n+"), QStringLiteral("Btn_KeyUp"));
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider runs from 0 to VolumeMax, 65535, and each arrow or page step moves it by 1000.
    TrackBar1->setRange(0, VolumeMax);
    TrackBar1->setSingleStep(1000);
    TrackBar1->setPageStep(1000);
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    Panel_Video = new QWidget(this);
    Panel_Video->setObjectName(QStringLiteral("Panel_Video"));
    Panel_Video->setAttribute(Qt::WA_StyledBackground);
    // A child of the video panel, so its geometry in applyLayout is relative to the panel.
    videoBox = new VideoBox(Panel_Video);
    videoBox->setObjectName(QStringLiteral("VideoBox"));
}

std::array<QPushButton *, 8> BottomBar::buttons() const
{
    // The order is the index into the layout's bottomButtons, and BACK has to stay last because
    // applyLayout places the key buttons after the last entry.
    return {Btn_Play, Btn_stop, Btn_RePlay, Btn_NextPlay, Btn_Channel, Btn_List, Btn_Main, Btn_FH};
}

void BottomBar::applyLayout(const ScreenLayout &l)
{
    setGeometry(l.bottomBar);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    const auto all = buttons();
    for (size_t i = 0; i < all.size(); ++i) {
        // Two pixels come off the left and right of each rectangle, keeping the full height.
        all[i]->setGeometry(l.bottomButtons[i].adjusted(2, 0, -2, 0));
        all[i]->setFont(buttonFont);
    }
    TrackBar1->setGeometry(l.volumeBar);
    // The key buttons share the room between BACK and the volume bar.
    const QRect back = l.bottomButtons[all.size() - 1];
    // E.g. BACK ending at x 700 and the volume bar starting at 801 leave 100 px; each key button
    // is 100 / 2 - 4 = 46 px wide, the first at 703 and the second at 751. With too small a gap
    // the width is still 1.
    const int room = l.volumeBar.left() - back.right() - 1;
    const int keyW = std::max(room / 2 - 4, 1);
    QFont keyFont = buttonFont;
    // Key captions use three quarters of the button font, never less than 8 px.
    keyFont.setPixelSize(std::max(l.buttonFontPx * 3 / 4, 8));
    Btn_KeyDown->setGeometry(QRect(back.right() + 3, back.top(), keyW, back.height()));
    Btn_KeyUp->setGeometry(QRect(back.right() + 3 + keyW + 2, back.top(), keyW, back.height()));
    Btn_KeyDown->setFont(keyFont);
    Btn_KeyUp->setFont(keyFont);
    Panel_Video->setGeometry(l.videoPanel);
    // Fills the panel less 2 px on every side.
    videoBox->setGeometry(QRect(QPoint(0, 0), l.videoPanel.size()).adjusted(2, 2, -2, -2));
}
