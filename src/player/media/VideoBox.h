#pragma once
#include "player/media/ColourControls.h"
#include "player/media/MediaEngine.h"
#include "player/media/ScreenSaverInhibitor.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QScreen;

// The video window: shows the pipeline's video in a native child window (its
// id is handed to the pipeline before anything plays), letter-boxed on black.
// It goes full screen on its own or a given monitor in a frameless window that
// stays on top, and back into the panel it came from; the native window keeps
// its id across both moves. The mouse cursor hides after 3 s without
// movement, and the screen saver is kept away while video plays.
// Threading: user-interface thread.
class VideoBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CursorHideMs = 3000;

    explicit VideoBox(QWidget *parent = nullptr);
    ~VideoBox() override;

    void setEngine(MediaEngine *engine);
    MediaEngine *engine() const { return m_engine; }

    bool isVideoFullScreen() const { return m_fullScreenWindow != nullptr; }
    // Full screen on `screen`, or on the monitor that shows the box when null.
    void showVideoFullScreen(QScreen *screen = nullptr);
    // Full screen on monitor `index` of the system's list; false when there is none.
    bool showVideoFullScreenOnMonitor(int index);
    // Back into the panel the box was in before going full screen.
    void showInPanel();

    ColourControls colourControls() const { return m_colour; }
    void setColourControls(const ColourControls &controls);

    bool isCursorHidden() const { return m_cursorHidden; }
    bool isScreenSaverInhibited() const { return m_screenSaver.isInhibited(); }
    // The native window the video is drawn into.
    QWidget *videoSurface() const { return m_surface; }

signals:
    void doubleClicked();
    void fullScreenChanged(bool fullScreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onStateChanged(MediaEngine::State state);
    void showCursorAgain();
    void hideCursor();

    QPointer<MediaEngine> m_engine;
    QWidget *m_surface;
    QTimer m_cursorTimer;
    bool m_cursorHidden = false;
    ScreenSaverInhibitor m_screenSaver;
    ColourControls m_colour;

    // Where the box goes back to after full screen.
    QPointer<QWidget> m_panel;
    int m_panelLayoutIndex = -1;
    QRect m_panelGeometry;
    QWidget *m_fullScreenWindow = nullptr;
};
