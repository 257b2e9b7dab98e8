/*
 * Switches the video between its panel and full screen, and keeps the Full Screen / Normal Screen
 * menu ticks matching the video's real state. The menu, double-click and key handlers check that
 * the pipeline is active and that the room is not two-display before calling goFullScreen or
 * goNormal. goNormal emits returnedToPanel only when it actually left full screen. In two-display
 * rooms, startTwoDisplayTimer fires once after the delay to move the video onto the second
 * monitor. With no engine set the pipeline counts as inactive, and before addMenuItems the tick
 * updates are skipped.
 */
#include "player/ui/DisplayModes.h"

#include "player/media/MediaEngine.h"
#include "player/media/VideoBox.h"
#include "player/ui/PlayerUiLog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

DisplayModes::DisplayModes(VideoBox &video, QWidget &window, QObject *parent)
    : QObject(parent)
    , m_video(video)
    , m_window(window)
{
    // Single shot: the move to the second monitor is tried once.
    TimerTwoDisplay.setSingleShot(true);
    TimerTwoDisplay.setInterval(TwoDisplayDelayMs);
    connect(&TimerTwoDisplay, &QTimer::timeout, this, &DisplayModes::TimerTwoDisplayTimer);
}

void DisplayModes::setSettings(bool doubleClickToggles, bool twoDisplay)
{
    m_doubleClickToggles = doubleClickToggles;
    m_twoDisplay = twoDisplay;
}

void DisplayModes::addMenuItems(QMenu &menu)
{
    m_group = new QActionGroup(this);
    m_fullScreenItem = menu.addAction(QStringLiteral("Full Screen"), this, &DisplayModes::Menu_FullscrClick);
    m_fullScreenItem->setObjectName(QStringLiteral("Menu_Fullscr"));
    m_normalScreenItem = menu.addAction(QStringLiteral("Normal Screen"), this, &DisplayModes::Menu_Fullscr_ReClick);
    m_normalScreenItem->setObjectName(QStringLiteral("Menu_Fullscr_Re"));
    for (QAction *item : {m_fullScreenItem, m_normalScreenItem}) {
        item->setCheckable(true);
        m_group->addAction(item);
    }
    // A click on an item ticks it by itself; the handlers decide the tick.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    m_normalScreenItem->setChecked(true);
}

bool DisplayModes::pipelineActive() const
{
    return m_engine && m_engine->isActive();
}

bool DisplayModes::isVideoFullScreen() const
{
    return m_video.isVideoFullScreen();
}

void DisplayModes::goFullScreen()
{
    if (!m_video.isVideoFullScreen()) {
        m_video.showVideoFullScreen();
        // The video window takes the keys while it covers the screen.
        m_video.window()->activateWindow();
    }
    if (m_fullScreenItem)
        m_fullScreenItem->setChecked(true);
}

void DisplayModes::goNormal()
{
    // Read before showInPanel, which changes that state.
    const bool wasFullScreen = m_video.isVideoFullScreen();
    m_video.showInPanel();
    if (m_normalScreenItem)
        m_normalScreenItem->setChecked(true);
    if (wasFullScreen)
        emit returnedToPanel();
}

void DisplayModes::Menu_FullscrClick()
{
    if (pipelineActive() && !m_twoDisplay)
        goFullScreen();
    else
        showTick(); // the click ticked the item; nothing changed
}

void DisplayModes::Menu_Fullscr_ReClick()
{
    if (pipelineActive() && !m_twoDisplay)
        goNormal();
    else
        showTick();
}

void DisplayModes::showTick()
{
    // Re-ticks the item that matches the video's real state, undoing the tick the click made.
    QAction *item = m_video.isVideoFullScreen() ? m_fullScreenItem : m_normalScreenItem;
    if (item)
        item->setChecked(true);
}

void DisplayModes::VideoBoxDblClick()
{
    // A double click needs the venue setting, an active pipeline and a one-display room.
    if (!m_doubleClickToggles || !pipelineActive() || m_twoDisplay)
        return;
    if (m_video.isVideoFullScreen())
        goNormal();
    else
        goFullScreen();
}

void DisplayModes::videoKeyToggle()
{
    // In two-display rooms, or when the video is in its panel, the double-click rules decide.
    if (m_twoDisplay || !m_video.isVideoFullScreen()) {
        VideoBoxDblClick();
        return;
    }
    // The menu puts the video full screen even where the double click may
    // not toggle; a guest with only the remote must still get back.
    goNormal();
}

void DisplayModes::leaveFullScreenAtQueueEnd()
{
    // Two-display rooms keep the video on the second monitor when the queue ends.
    if (m_video.isVideoFullScreen() && !m_twoDisplay)
        goNormal();
}

void DisplayModes::startTwoDisplayTimer()
{
    if (m_twoDisplay)
        TimerTwoDisplay.start();
}

void DisplayModes::TimerTwoDisplayTimer()
{
    // Stopping also cancels a pending run when this is called directly rather than by the timer.
    TimerTwoDisplay.stop();
    if (m_video.showVideoFullScreenOnMonitor(SecondMonitor)) {
        qCInfo(lcPlayerUi) << "video on the second display";
        if (m_fullScreenItem)
            m_fullScreenItem->setChecked(true);
        m_window.activateWindow(); // the selection pages keep the keys
        return;
    }
    // With no second monitor only the warning is emitted; the video stays where it is.
    emit warning(QStringLiteral("Can not detect a second graphic card!"));
}
