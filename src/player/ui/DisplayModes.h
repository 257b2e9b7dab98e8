#pragma once
#include <QObject>
#include <QTimer>

class MediaEngine;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class VideoBox;

// Where the video shows: in its panel of the bottom bar, full screen on the
// monitor that shows it, or full screen on the second monitor for good
// (two-display rooms). The rules:
//  - "Full Screen" and "Normal Screen" of the video's menu work while the
//    pipeline is active, unless the video is on the second display;
//  - a double click (and the full-screen key) toggles only when the venue
//    allows it (FullScreen), under the same two conditions;
//  - two seconds after start a two-display room moves the video to monitor 1
//    (counting from 0) and nothing brings it back; without that monitor one
//    warning, and the video stays in its panel.
// Threading: user-interface thread.
class DisplayModes : public QObject
{
    Q_OBJECT
public:
    static constexpr int TwoDisplayDelayMs = 2000;
    static constexpr int SecondMonitor = 1;

    DisplayModes(VideoBox &video, QWidget &window, QObject *parent = nullptr);

    // The venue's FullScreen and TwoDisplay settings (read at start-up).
    void setSettings(bool doubleClickToggles, bool twoDisplay);
    void setEngine(const MediaEngine *engine) { m_engine = engine; }
    bool twoDisplay() const { return m_twoDisplay; }

    // Adds "Full Screen" and "Normal Screen" (one radio group) to `menu`.
    void addMenuItems(QMenu &menu);
    QAction *fullScreenItem() const { return m_fullScreenItem; }
    QAction *normalScreenItem() const { return m_normalScreenItem; }

    void Menu_FullscrClick();
    void Menu_Fullscr_ReClick();
    void VideoBoxDblClick();
    // The video window's own toggle (Esc and the full-screen key while the
    // video fills the screen): as the double click, but a guest can always
    // leave a full screen the menu opened.
    void videoKeyToggle();
    // The queue ended: a full-screen video returns to its panel (one display).
    void leaveFullScreenAtQueueEnd();
    // Starts TimerTwoDisplay when the room has two displays.
    void startTwoDisplayTimer();
    void TimerTwoDisplayTimer();

    bool isVideoFullScreen() const;
    QTimer TimerTwoDisplay;

signals:
    // The video came back into its panel: the window takes the keys again.
    void returnedToPanel();
    // Something the staff must be told (shown in a message box by the window).
    void warning(const QString &text);

private:
    bool pipelineActive() const;
    void goFullScreen();
    void goNormal();
    void showTick();

    VideoBox &m_video;
    QWidget &m_window;
    const MediaEngine *m_engine = nullptr;
    bool m_doubleClickToggles = false;
    bool m_twoDisplay = false;
    QActionGroup *m_group = nullptr;
    QAction *m_fullScreenItem = nullptr;
    QAction *m_normalScreenItem = nullptr;
};
